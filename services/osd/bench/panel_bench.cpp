// One frame of a full panel: 32 1x1 widgets (toggles, sliders and static
// tiles with status texts, their icons, bars and the focus frame) drawn by
// osd_render into a memory canvas. The floor, measured in the same run, is
// what every frame must do first: one copy of the 1280x720 background
// canvas into the panel canvas. CPU time of the process per frame, the best
// of a few runs.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>
#include <stdio.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>

#include "panel.h"
#include "resources.h"
#include "statora/logger.h"
#include "testsupport/sandbox.h"
#include "widgets.h"

namespace {

constexpr int kFrames = 100;
constexpr int kRounds = 15;
constexpr const char* kDir = "/tmp/panel-bench";
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

double cpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Milliseconds per call of each, the best of the rounds; the two are
// measured in turns, so that both see the same load of the machine.
std::pair<double, double> perFrame(const std::function<void()>& a, const std::function<void()>& b) {
    double bestA = 1e30, bestB = 1e30;
    for (int round = 0; round < kRounds; ++round) {
        for (auto [frame, best] : {std::pair{&a, &bestA}, std::pair{&b, &bestB}}) {
            const double start = cpuMs();
            for (int i = 0; i < kFrames; ++i) (*frame)();
            *best = std::min(*best, (cpuMs() - start) / kFrames);
        }
    }
    return {bestA, bestB};
}

void picture(const std::string& name, int w, int h, Uint32 argb) {
    SDL_Surface* p = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(p, nullptr, argb);
    // A soft edge, so that blending has work to do.
    SDL_Rect inner{2, 2, w - 4, h - 4};
    SDL_FillRect(p, &inner, argb | 0xFF000000u);
    IMG_SavePNG(p, (std::string(kDir) + "/" + name).c_str());
    SDL_FreeSurface(p);
}

bool makeResources() {
    sandbox::makeDirs(kDir);
    std::ifstream font(kFont, std::ios::binary);
    std::stringstream bytes;
    bytes << font.rdbuf();
    if (bytes.str().empty())
        return false;
    sandbox::writeFile(std::string(kDir) + "/regular.ttf", bytes.str());
    picture("bg.png", 1280, 720, 0xFF101820);
    for (int gw = 1; gw <= 4; ++gw) {
        for (int gh = 1; gh <= 2; ++gh) {
            const std::string name = "block" + std::to_string(gw) + "x" + std::to_string(gh);
            picture(name + ".png", gw * 140 - 20, gh * 140 - 20, 0x80283848);
            picture(name + "_sel.png", gw * 140 - 20, gh * 140 - 20, 0x40F0C000);
        }
    }
    for (const char* name :
         {"progress_bg.png", "progress_bg_sel.png", "progress_fg.png", "progress_fg_sel.png"})
        picture(name, 400, 30, 0xC02080F0);
    picture("on.png", 64, 64, 0xC020C020);
    picture("off.png", 64, 64, 0xC0C02020);
    picture("level.png", 40, 40, 0xC02020C0);
    return chdir(kDir) == 0;
}

}  // namespace

int main() {
    std::string why;
    if (!sandbox::enter(&why)) {
        fprintf(stderr, "panel_bench: no sandbox: %s\n", why.c_str());
        return 1;
    }
    initLogger(1);  // the panel's log lines go to a system log the sandbox has not
    if (SDL_Init(0) != 0 || TTF_Init() != 0 || !makeResources()) {
        fprintf(stderr, "panel_bench: no SDL, font or pictures\n");
        return 1;
    }
    using namespace veilpane;
    const char* const kinds[] = {"toggle", "slider", "static"};
    for (int i = 0; i < kGridCells; ++i) {
        const std::string name = "w" + std::to_string(i), kind = kinds[i % 3];
        const std::string icons =
            kind == "slider" ? R"("icon0":"level.png")" : R"("icon0":"off.png","icon1":"on.png")";
        const std::string document = "{\"type\":\"" + kind + "\",\"package\":\"" + name +
                                     "\",\"gridwidth\":1,\"gridheight\":1," + icons + "}";
        OsdWidget* w = osd_layout_add_package(document.c_str(), kDir);
        osd_layout_show_package(name.c_str());
        const std::string value = kind == "toggle"   ? std::to_string(i % 2)
                                  : kind == "slider" ? std::to_string(i * 3) + "/100"
                                                     : "Item " + std::to_string(i);
        snprintf(w->value, sizeof w->value, "%s", value.c_str());
    }
    osd_layout_relayout();
    osd_ui_load_res("");
    osd_ui_load_widget_res();
    SDL_Surface* canvas = osd_make_canvas(nullptr);
    SDL_Surface* background = osd_make_canvas(nullptr);
    osd_compose_bg(background);
    osd_render(canvas, background);  // the texts rendered once, as after the first frame

    const auto [floor, frame] = perFrame(
        [&] {
            SDL_SetSurfaceBlendMode(background, SDL_BLENDMODE_NONE);
            SDL_BlitSurface(background, nullptr, canvas, nullptr);
        },
        [&] { osd_render(canvas, background); });
    printf("panel frame, 32 widgets: %.3f ms; one background copy (floor): %.3f ms; ratio %.2f (target 4)\n",
           frame, floor, frame / floor);

    SDL_FreeSurface(canvas);
    SDL_FreeSurface(background);
    osd_close_widgets();
    osd_ui_free_res();
    TTF_Quit();
    SDL_Quit();
    return 0;
}
