// R pressed on the tab window: the switch to the next tab, the new tab's
// first frame and its present, on the software renderer with the dummy
// video driver over the built-in theme. Games holds 50 emulators as the
// carousel (style 0), Apps 50 applications as the 2 x 4 grid (style 1).
// A first visit finds the carousel's scaled pictures not yet made (the tabs
// are built anew before it); a later visit finds them cached. CPU time per
// press beside a plain frame of the same window on the same tab (draw and
// present, no key), measured in the same run.
#include <stdio.h>
#include <unistd.h>

#include <string>

#include <panora/screen.h>
#include <statora/keycodes.h>
#include <statora/keyshm.h>
#include <statora/system_state.h>

#include "benchscreen.h"
#include "cputime.h"
#include "portico/events.h"
#include "portico/games/catalogue.h"
#include "portico/lang.h"
#include "portico/settings.h"
#include "portico/tabwindow.h"
#include "portico/theme.h"
#include "quiet.h"

namespace {

constexpr int kEntries = 50;
constexpr int kFirstVisits = 20;
constexpr int kLaterVisits = 100;
constexpr int kPlainFrames = 100;

void fillCatalogue() {
    const std::string skin = std::string(PORTICO_RES_DIR) + "/skin/";
    const char* kinds[] = {"games", "app", "best", "favorites", "netplay", "ports", "recent", "settings"};
    for (int i = 0; i < kEntries; ++i) {
        std::string picture = skin + "nav-icon-" + kinds[i % 8] + "-f.png";
        EmuItem emu;
        emu.label = "Emulator " + std::to_string(i);
        emu.icontop = picture;
        emu.romsnum = i;
        emu.folder = "/mnt/SDCARD/Emus";
        gEmuList.push_back(emu);
        AppItem app;
        app.label = "Application " + std::to_string(i);
        app.icontop = picture;
        app.folder = "/mnt/SDCARD/Apps";
        gAppList.push_back(app);
    }
}

void frame(TabMenuWindow& window) {
    SDL_RenderClear(gRenderer);
    window.draw();
    ScreenUpdateAndFlip();
}

// One R press as the frame loop hands it over, then the frame.
void press(TabMenuWindow& window) {
    portico::postEvent(KEY_HOTKEY2);
    window.eventHandling();
    frame(window);
}

struct Figures {
    double plain = 0, first = 0, later = 0;
};

// Tabs Favorites (no list: the bar has the focus), Games, Apps, Settings;
// from tab `from` R goes to `to`.
Figures measure(int style, int from, int to) {
    SetKeyShm(&gShmInfo, MONITOR_MENULIST_STYLE_L1, style);
    TabMenuWindow window;
    window.init();
    Figures f;
    for (int i = 0; i < kFirstVisits; ++i) {
        window.deinitTab();
        window.initTab();
        window.initTabIdxByContentStr(from, from == TAB_FAVORITES);
        frame(window);
        double t0 = processCpuMs();
        press(window);
        f.first += processCpuMs() - t0;
    }
    for (int i = 0; i < kLaterVisits; ++i) {
        window.initTabIdxByContentStr(from, from == TAB_FAVORITES);
        frame(window);
        double t0 = processCpuMs();
        press(window);
        f.later += processCpuMs() - t0;
    }
    window.initTabIdxByContentStr(to, false);
    frame(window);
    double t0 = processCpuMs();
    for (int i = 0; i < kPlainFrames; ++i) frame(window);
    f.plain = (processCpuMs() - t0) / kPlainFrames;
    f.first /= kFirstVisits;
    f.later /= kLaterVisits;
    window.quit();
    return f;
}

void report(const char* what, const Figures& f) {
    printf(
        "%s: plain frame %.3f ms CPU; first visit %.3f ms, ratio %.2f (target at most 3.0); "
        "later visit %.3f ms, ratio %.2f (target at most 1.5)\n",
        what, f.plain, f.first, f.plain > 0 ? f.first / f.plain : 0.0, f.later,
        f.plain > 0 ? f.later / f.plain : 0.0);
}

}  // namespace

int main() {
    if (!openBenchScreen("tabswitch_bench"))
        return 1;
    if (!enterLauncherFolders("tabswitch_bench", PORTICO_RES_DIR))
        return 1;
    if (InitKeyShm(&gShmInfo) < 0) {
        fprintf(stderr, "tabswitch_bench: no settings record\n");
        return 1;
    }
    Figures carousel, grid;
    bool loaded = false;
    {
        QuietOutput quiet;
        setSystemLanguage("en.lang");
        initLang();
        init_def_skin(gDefaultTheme);
        loaded = init_skin(gDefaultTheme) && background;
        if (loaded) {
            gEnableFavoriteTab = 1;
            gEnableRetroGameTab = 1;
            gEnableAppsTab = 1;
            gEnableRecentPlayedTab = gEnableBestsTab = gEnablePortsTab = gEnableNetPlayTab = 0;
            fillCatalogue();
            carousel = measure(0, TAB_FAVORITES, TAB_GAMES);
            grid = measure(1, TAB_GAMES, TAB_APPS);
        }
        uninit_skin();
    }
    if (!loaded) {
        fprintf(stderr, "tabswitch_bench: the built-in theme did not load from %s\n", PORTICO_RES_DIR);
        return 1;
    }
    report("R to Games, 50 emulators as the carousel", carousel);
    report("R to Apps, 50 applications as the grid", grid);
    UninitKeyShm(&gShmInfo);
    ScreenUninit();
    TTF_Quit();
    SDL_Quit();
    return 0;
}
