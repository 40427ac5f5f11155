// 64 generated 12-megapixel JPEGs through the decoding job (header read,
// decode, grid thumbnail, list icon, database row, full picture kept) on the
// worker, while the UI thread draws the grid at the frame loop's boosted
// rate, against the floor measured in
// the same run: a bare IMG_Load and scaled blit of each file on one thread
// (the lower of a run before and one after).
// Also the UI thread's frame time while the worker runs, beside an idle one.
#include <SDL2/SDL_image.h>
#include <stdio.h>

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "benchsetup.h"
#include "mediaview/browser.h"
#include "mediaview/thumbdb.h"
#include "mediaview/thumbs.h"
#include "panora/surface.h"
#include "quiet.h"

namespace {

constexpr int kFiles = 64;
constexpr int kW = 4000, kH = 3000;
// The frame loop's period while it is boosted (30 frames a second).
constexpr int kFramePeriodMs = 33;

std::vector<std::string> sPaths;

// One picture with detail everywhere (gradients and a fine pattern), so
// that it decodes at a camera picture's cost, saved under 64 names.
bool makeFiles() {
    SDL_Surface* picture = create_surface(kW, kH);
    if (!picture)
        return false;
    auto* px = static_cast<Uint32*>(picture->pixels);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            Uint32 r = (x * 255 / kW) ^ ((x * y) & 0x1f), g = (y * 255 / kH) ^ ((x + y) & 0x3f),
                   b = ((x ^ y) & 0xff);
            px[y * kW + x] = 0xff000000u | r << 16 | g << 8 | b;
        }
    std::string first = benchsetup::base() + "/DSC_0000.jpg";
    bool saved = IMG_SaveJPG(picture, first.c_str(), 90) == 0;
    SDL_FreeSurface(picture);
    if (!saved)
        return false;
    sPaths.push_back(first);
    for (int i = 1; i < kFiles; ++i) {
        char name[32];
        snprintf(name, sizeof name, "/DSC_%04d.jpg", i);
        std::string path = benchsetup::base() + name;
        std::error_code error;
        std::filesystem::copy_file(first, path, error);
        sPaths.push_back(path);
    }
    return true;
}

double floorMs() {
    double t0 = benchsetup::nowMs();
    for (const std::string& path : sPaths) {
        SDL_Surface* picture = IMG_Load(path.c_str());
        SDL_Surface* thumb = create_surface(200, 150);
        SDL_Rect whole = {0, 0, 200, 150};
        SDL_BlitScaled(picture, nullptr, thumb, &whole);
        SDL_FreeSurface(thumb);
        SDL_FreeSurface(picture);
    }
    return benchsetup::nowMs() - t0;
}

bool workerIdle() {
    std::lock_guard<std::mutex> lock(gBGWorkingListMutex);
    return gBGWorkingList.empty();
}

double mean(const std::vector<double>& v) {
    return v.empty() ? 0 : std::accumulate(v.begin(), v.end(), 0.0) / v.size();
}

}  // namespace

int main() {
    double pipeline = 0, bare = 0;
    int stored = 0;
    std::vector<double> busyFrames, idleFrames;
    {
        QuietOutput quiet;
        if (!benchsetup::start("thumbdecode_bench"))
            return 1;
        if (!makeFiles()) {
            benchsetup::stop();
            return 1;
        }
        auto* window = new PhotoBrowserWindow(nullptr);
        window->init();
        benchsetup::listed(*window, kFiles);
        bare = floorMs();
        resetMediaCaches();
        double t0 = benchsetup::nowMs();
        for (std::string& path : sPaths) retrieveSurface(path);
        benchsetup::framesUntil(workerIdle, &busyFrames, kFramePeriodMs);
        pipeline = benchsetup::nowMs() - t0;
        for (std::string& path : sPaths) stored += getCount(gThumbDB, path) == 1;
        int idle = 0;
        benchsetup::framesUntil([&] { return ++idle >= 60; }, &idleFrames, kFramePeriodMs);
        // The floor again, after: the lower of the two counts.
        bare = std::min(bare, floorMs());
        delete window;
        benchsetup::stop();
    }
    printf("decoding job, 64 JPEGs of 12 megapixels: %.1f ms each (%.2f pictures/s)\n", pipeline / kFiles,
           kFiles * 1000.0 / pipeline);
    printf("rows stored: %d of %d\n", stored, kFiles);
    printf("floor, bare IMG_Load and scaled blit: %.1f ms each\n", bare / kFiles);
    printf("ratio %.2f (target at most 1.5)\n", bare > 0 ? pipeline / bare : 0.0);
    printf("UI frame while the worker runs: %.1f ms mean, %.1f ms longest (%zu frames); idle: %.1f ms mean\n",
           mean(busyFrames), busyFrames.empty() ? 0 : *std::max_element(busyFrames.begin(), busyFrames.end()),
           busyFrames.size(), mean(idleFrames));
    return 0;
}
