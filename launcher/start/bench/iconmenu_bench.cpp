// One icon-menu frame as the emulator grid shows it, over the built-in
// theme: the background, the navigation bar with its status icons, the
// status bar with its hints and clock, and a 2 x 4 grid with labels over 50
// entries, caches warm, drawn and presented on the software renderer with
// the dummy video driver. CPU time per frame over 500 frames, beside a bare
// frame (clear, one full-screen copy, present) measured in the same run;
// the two take turns in rounds so a change of the host's load falls on both.
#include <stdio.h>
#include <unistd.h>

#include <string>

#include <panora/screen.h>
#include <statora/keycodes.h>

#include "../../shell/bench/benchscreen.h"
#include "cputime.h"
#include "portico/bars.h"
#include "portico/iconmenu.h"
#include "portico/lang.h"
#include "portico/theme.h"
#include "quiet.h"
#include "testsupport/sandbox.h"

namespace {

constexpr int kEntries = 50;
constexpr int kRounds = 5;
constexpr int kRoundFrames = 100;
constexpr int kFrames = kRounds * kRoundFrames;
const char* const kKinds[] = {"games", "app", "best", "favorites", "netplay", "ports", "recent", "settings"};

void bareFrame() {
    SDL_RenderClear(gRenderer);
    background->render(nullptr, nullptr);
    ScreenUpdateAndFlip();
}

void menuFrame(IconMenu& menu) {
    SDL_RenderClear(gRenderer);
    draw_back("Games", 1, "", "", "");
    menu.draw();
    ScreenUpdateAndFlip();
}

}  // namespace

int main() {
    if (!openBenchScreen("iconmenu_bench"))
        return 1;
    if (!enterLauncherFolders("iconmenu_bench", PORTICO_RES_DIR))
        return 1;
    double bare = 0, menuMs = 0;
    bool loaded = false;
    {
        QuietOutput quiet;
        setSystemLanguage("en.lang");
        initLang();
        init_def_skin(gDefaultTheme);
        loaded = init_skin(gDefaultTheme) && background;
        if (loaded) {
            IconMenu menu(2, 4);
            layoutEmulatorGrid(menu);
            for (int i = 0; i < kEntries; ++i) {
                std::string kind = kKinds[i % 8];
                std::string f = "skin/nav-icon-" + kind + "-f.png", n = "skin/nav-icon-" + kind + "-n.png";
                menu.insertItem(new IconMenuItem((kind + " " + std::to_string(i)).c_str(), nullptr, f.c_str(),
                                                 n.c_str(), nullptr, main_nav_bg2, main_nav_nbg2,
                                                 main_nav_bg2, 23, nullptr));
            }
            menu.handleKey(KEY_RIGHT);
            menuFrame(menu);  // caches warm
            bareFrame();
            for (int r = 0; r < kRounds; ++r) {
                double t0 = processCpuMs();
                for (int i = 0; i < kRoundFrames; ++i) bareFrame();
                double t1 = processCpuMs();
                for (int i = 0; i < kRoundFrames; ++i) menuFrame(menu);
                double t2 = processCpuMs();
                bare += t1 - t0;
                menuMs += t2 - t1;
            }
            bare /= kFrames;
            menuMs /= kFrames;
        }
        uninit_skin();
    }
    if (!loaded) {
        fprintf(stderr, "iconmenu_bench: the built-in theme did not load from %s\n", PORTICO_RES_DIR);
        return 1;
    }
    printf("bare frame (clear, one full-screen copy, present): %.3f ms CPU\n", bare);
    printf(
        "icon menu frame (background, both bars, 2 x 4 grid with labels over %d entries): %.3f ms CPU "
        "(target under 4 ms), ratio %.2f (target at most 4.0)\n",
        kEntries, menuMs, bare > 0 ? menuMs / bare : 0.0);
    ScreenUninit();
    TTF_Quit();
    SDL_Quit();
    return 0;
}
