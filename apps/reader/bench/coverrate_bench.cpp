// 50 generated PDFs (A4 pages with text) through the cover job on the
// worker (first page at 32 dpi, grid thumbnail, list icon, database row),
// against the floor measured in the same run: a bare loop of the first page
// rendered at 32 dpi and its scaled copy on one thread. Three rounds, each
// a floor and the jobs (their rows removed first); the best of each counts,
// so that a busy machine's bursts weigh less.
#include <SDL2/SDL.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "docdecode.h"
#include "documents.h"
#include "mediaview/thumbdb.h"
#include "mediaview/thumbs.h"
#include "pagewick.h"
#include "quiet.h"

namespace {

constexpr int kFiles = 50;
constexpr int kRounds = 3;

double nowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool makeFiles(const std::string& base, std::vector<std::string>& paths) {
    for (int i = 0; i < kFiles; ++i) {
        std::vector<documents::Page> pages(3, documents::a4(0xF0E8D8u ^ static_cast<unsigned>(i * 0x010203)));
        for (int line = 0; line < 24; ++line)
            pages[0].lines.push_back("Book " + std::to_string(i) + ", line " + std::to_string(line) +
                                     ": the quick brown fox jumps over the lazy dog");
        std::string path = base + "/book" + std::to_string(i) + ".pdf";
        if (!documents::writePdf(path, pages))
            return false;
        paths.push_back(path);
    }
    return true;
}

double floorMs(const std::vector<std::string>& paths) {
    double t0 = nowMs();
    for (const std::string& path : paths) {
        SDL_Surface* page = doc_decode_page_standalone(path.c_str(), 0, 32);
        if (!page)
            continue;
        SDL_Point size = thumbSize(page->w, page->h, bookProfile().gridThumb);
        SDL_FreeSurface(scaledCopy(page, size.x, size.y));
        SDL_FreeSurface(page);
    }
    return nowMs() - t0;
}

bool workerIdle() {
    std::lock_guard<std::mutex> lock(gBGWorkingListMutex);
    return gBGWorkingList.empty();
}

}  // namespace

int main() {
    char folder[] = "/tmp/coverrate_bench.XXXXXX";
    if (!mkdtemp(folder)) {
        perror("coverrate_bench: mkdtemp");
        return 1;
    }
    std::string base = folder;
    std::vector<std::string> paths;
    double pipeline = 0, bare = 0;
    int stored = 0;
    bool made = false;
    {
        QuietOutput quiet;
        setMediaProfile(bookProfile());
        made = makeFiles(base, paths) && doc_init_context() == 0 && openThumbDB(base) == 0;
        if (made) {
            gBGWorker = new BGWorkThread(100);
            bare = pipeline = 1e30;
            for (int round = 0; round < kRounds; ++round) {
                bare = std::min(bare, floorMs(paths));
                resetMediaCaches();
                for (std::string& path : paths) removeFileFromDB(gThumbDB, path);
                double t0 = nowMs();
                for (std::string& path : paths) retrieveSurface(path);
                while (!workerIdle()) SDL_Delay(1);
                pipeline = std::min(pipeline, nowMs() - t0);
            }
            for (std::string& path : paths) stored += getCount(gThumbDB, path) == 1;
            delete gBGWorker;
            gBGWorker = nullptr;
        }
        closeThumbDB();
        resetMediaCaches();
        doc_term_context();
    }
    std::error_code error;
    std::filesystem::remove_all(base, error);
    if (!made) {
        fprintf(stderr, "coverrate_bench: the documents, the context or the database could not be made\n");
        return 1;
    }
    printf("cover job, %d PDFs (A4, text): %.2f ms each (%.1f covers/s)\n", kFiles, pipeline / kFiles,
           kFiles * 1000.0 / pipeline);
    printf("rows stored: %d of %d\n", stored, kFiles);
    printf("floor, bare first page at 32 dpi and scaled copy: %.2f ms each\n", bare / kFiles);
    printf("ratio %.2f (target at most 1.5)\n", bare > 0 ? pipeline / bare : 0.0);
    return 0;
}
