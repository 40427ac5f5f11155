// A grid page of 32 pictures that all have their thumbnail rows in the
// database, from the page's first draw until every cell shows its
// thumbnail: the counts on the UI thread, the database jobs on the worker,
// the textures made as the frames come. The floor, measured in the same run,
// is the bare work of it on one thread: 32 row reads, each wrapped and
// uploaded as a texture. The median of a few rounds.
#include <stdio.h>

#include <string>
#include <vector>

#include "benchsetup.h"
#include "mediaview/browser.h"
#include "mediaview/thumbdb.h"
#include "mediaview/thumbs.h"
#include "panora/surface.h"
#include "quiet.h"

namespace {

constexpr int kCells = 32;
constexpr int kRounds = 7;
constexpr int kThumbW = 200, kThumbH = 150;

std::vector<std::string> sPaths;

// The rows as a 4000 x 3000 picture's grid thumbnails: 200 x 150 pixels.
void makeRows() {
    std::vector<unsigned char> pixels(kThumbW * kThumbH * 4);
    for (int i = 0; i < kCells; ++i) {
        char name[32];
        snprintf(name, sizeof name, "/IMG_%04d.jpg", i);
        std::string path = benchsetup::base() + name;
        if (FILE* file = fopen(path.c_str(), "w"))
            fclose(file);
        for (size_t p = 0; p < pixels.size(); ++p) pixels[p] = static_cast<unsigned char>(p * 7 + i * 13);
        writeToDB(gThumbDB, path, pixels.data(), static_cast<int>(pixels.size()), kThumbW, kThumbH);
        sPaths.push_back(path);
    }
}

bool pageShown() {
    for (const std::string& path : sPaths)
        if (!gPhotoThumbCache.get(path))
            return false;
    return true;
}

double floorMs() {
    double t0 = benchsetup::nowMs();
    for (std::string& path : sPaths) {
        void* data = nullptr;
        int size = 0, w = 0, h = 0;
        readFromDB(gThumbDB, path, data, size, w, h);
        SDL_Surface* wrap =
            SDL_CreateRGBSurfaceFrom(data, w, h, 32, w * 4, 0xff0000, 0xff00, 0xff, 0xff000000);
        delete CreateSurface(wrap);
        SDL_FreeSurface(wrap);
        free(data);
    }
    return benchsetup::nowMs() - t0;
}

}  // namespace

int main() {
    std::vector<double> page, bare;
    {
        QuietOutput quiet;
        if (!benchsetup::start("thumbpage_bench"))
            return 1;
        makeRows();
        auto* window = new PhotoBrowserWindow(nullptr);
        window->init();
        benchsetup::listed(*window, kCells);
        for (int round = 0; round < kRounds; ++round) {
            resetMediaCaches();
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
            page.push_back(benchsetup::framesUntil(pageShown));
            bare.push_back(floorMs());
        }
        delete window;
        benchsetup::stop();
    }
    double pageMs = benchsetup::median(page), floor = benchsetup::median(bare);
    printf("32-cell page from its rows, first draw to every thumbnail shown: %.1f ms (target under 100 ms)\n",
           pageMs);
    printf("floor, 32 bare row reads and texture uploads: %.1f ms\n", floor);
    printf("ratio %.2f\n", floor > 0 ? pageMs / floor : 0.0);
    return 0;
}
