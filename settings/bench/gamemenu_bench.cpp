// The in-game menu's frame time: main-view frames (the selection moving) and
// save-view frames with three thumbnails (loaded once, on the first frame),
// drawn into the 1280x720 surface, in CPU time of the menu's thread from one
// presented frame to the next (the pad is the fake one, which answers at
// once). The floor, measured in the same run, is the least any frame costs:
// copying the snapshot and the mask into the surface. The menu runs in the
// test sandbox (its skin, font and settings under private folders).
#include <SDL2/SDL_image.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "statora/gamemenu.h"
#include "testsupport/sandbox.h"

namespace {

constexpr int kFrames = 200;  // of each view
constexpr double kTargetMs = 4.0;
const std::string kRes = "/usr/kavlon/res";

double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

SDL_Surface* solid(int w, int h, Uint32 argb) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, argb);
    return s;
}

// A picture with detail, so the scaling and blits do real work.
SDL_Surface* gradient(int w, int h, Uint32 tint) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y) {
        Uint32* row = reinterpret_cast<Uint32*>(static_cast<char*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x)
            row[x] = 0xFF000000 | tint | static_cast<Uint32>((x * 255 / w) << 8) | (y * 255 / h);
    }
    return s;
}

void save(SDL_Surface* image, const std::string& path) {
    sandbox::makeDirs(path.substr(0, path.rfind('/')));
    IMG_SavePNG(image, path.c_str());
    SDL_FreeSurface(image);
}

void makeDevice() {
    save(solid(560, 600, 0xE0203040), kRes + "/skin/menu-bg.png");
    save(solid(600, 434, 0xFF405060), kRes + "/skin/bg-record-n.png");
    save(solid(600, 434, 0x40E0A020), kRes + "/skin/bg-record-f.png");
    save(solid(520, 56, 0xFF2060C0), kRes + "/skin/menu-list-sel.png");
    save(solid(24, 24, 0xFFC0C0C0), kRes + "/skin/ic-right-arrow-f.png");
    save(solid(1280, 720, 0x80000000), kRes + "/skin/background-mask.png");
    sandbox::writeFile(kRes + "/regular.ttf",
                       sandbox::readFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    sandbox::writeFile("/mnt/UDISK/system.json", R"({"vol": 10, "language": "en.lang"})");
    for (int slot = 0; slot < 3; ++slot)
        save(gradient(560, 315, static_cast<Uint32>(0x40 * (slot + 1)) << 16),
             "/mnt/SDCARD/Saves/thumb" + std::to_string(slot) + ".png");
}

std::vector<double> sFrameMs;
double sLast = 0;

void present(SDL_Surface*) {
    double now = threadCpuMs();
    if (sLast > 0)
        sFrameMs.push_back(now - sLast);
    sLast = now;
}

int savedSlots(int count, int* slots) {
    int n = std::min(count, 3);
    for (int i = 0; i < n; ++i) slots[i] = i;
    return n;
}
char* thumbPath(int slot) {
    return strdup(("/mnt/SDCARD/Saves/thumb" + std::to_string(slot) + ".png").c_str());
}
int slotResult(int) {
    return 0;
}
void noExit() {}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Copying the snapshot and blending the mask: the least a frame costs.
double floorMs(SDL_Surface* screen, SDL_Surface* snapshot) {
    SDL_Surface* mask = IMG_Load((kRes + "/skin/background-mask.png").c_str());
    SDL_Surface* argbMask = SDL_ConvertSurfaceFormat(mask, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_SetSurfaceBlendMode(snapshot, SDL_BLENDMODE_NONE);
    std::vector<double> ms;
    for (int i = 0; i < kFrames; ++i) {
        double start = threadCpuMs();
        SDL_BlitSurface(snapshot, nullptr, screen, nullptr);
        SDL_BlitSurface(argbMask, nullptr, screen, nullptr);
        ms.push_back(threadCpuMs() - start);
    }
    SDL_FreeSurface(argbMask);
    SDL_FreeSurface(mask);
    return median(ms);
}

}  // namespace

int main() {
    std::string why;
    if (!sandbox::enter(&why)) {
        printf("gamemenu_bench skipped: %s\n", why.c_str());
        return 0;
    }
    makeDevice();
    // The pad: up and down in the main view, then into the save view and
    // right through the three slots, then out.
    std::string script = "device event0\n";
    for (int i = 0; i < kFrames; ++i) script += i % 2 ? "abs event0 17 -1\n" : "abs event0 17 1\n";
    script += "abs event0 17 1\nkey event0 305 1\n";  // to "Save", into its view
    for (int i = 0; i < kFrames; ++i) script += "abs event0 16 1\n";
    script += "key event0 304 1\nkey event0 304 1\n";
    sandbox::writeFile("/tmp/bench.pad", script);
    setenv("KAVLON_EVDEV", "fake:/tmp/bench.pad", 1);

    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* snapshot = gradient(1280, 720, 0x400000);
    GameMenuInfo info = {savedSlots, thumbPath, slotResult, slotResult, noExit, nullptr, nullptr, 3};
    // The menu's log goes nowhere while it is measured.
    fflush(stdout);
    int out = dup(STDOUT_FILENO);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    close(null);
    int result = ShowMenu(&info, screen, snapshot, "bench", present);
    fflush(stdout);
    dup2(out, STDOUT_FILENO);
    close(out);
    if (result != SHOW_MENU_RESUME) {
        fprintf(stderr, "gamemenu_bench: the menu did not run (%d)\n", result);
        return 1;
    }
    double floor = floorMs(screen, snapshot);
    SDL_FreeSurface(snapshot);
    SDL_FreeSurface(screen);

    // Frames 1 .. kFrames + 1 follow the main view's keys, the next opens
    // the save view (and loads the thumbnails), the kFrames after it move
    // there.
    const size_t first = kFrames + 2;
    if (sFrameMs.size() < first + kFrames) {
        fprintf(stderr, "gamemenu_bench: the menu drew %zu frames, not %zu\n", sFrameMs.size(),
                first + kFrames);
        return 1;
    }
    std::vector<double> main(sFrameMs.begin(), sFrameMs.begin() + kFrames);
    std::vector<double> saveView(sFrameMs.begin() + first, sFrameMs.begin() + first + kFrames);
    printf("in-game menu frames, 1280x720, CPU time a frame (median of %d), software blits\n", kFrames);
    printf("  %-40s %7.3f ms\n", "floor (snapshot copy and mask)", floor);
    for (auto [name, frames] :
         {std::pair{"main view", &main}, std::pair{"save view, three thumbnails", &saveView}}) {
        double ms = median(*frames);
        printf("  %-40s %7.3f ms  %6.2f x floor  (target %.0f ms: %s)\n", name, ms, ms / floor, kTargetMs,
               ms < kTargetMs ? "within" : "OVER");
    }
    return 0;
}
