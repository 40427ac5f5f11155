// The simulated device's check of the system page's work: the theme list
// applies the sample card's first theme (the list, drawn in it, is saved as
// theme.png and the hand-over file is printed), the hotspot page saves a
// name and a passphrase into "/etc/wifi/hostapd.conf" and turns the access
// point on (the radio tools are the session's recording stand-ins; the page
// is saved as hotspot.png), then the factory reset runs ("reboot" is a
// stand-in too) and the games of the card are counted before and after it.
// Exits 1 when a step did not do what it should.
//
// Run from the launcher's bin folder, so that "../res/" is its theme.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>
#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include <panora/hooks.h>
#include <panora/screen.h>
#include <statora/keyshm.h>

#include "portico/games/catalogue.h"
#include "portico/games/favourites.h"
#include "portico/lang.h"
#include "portico/system/hostapd.h"
#include "portico/system/hotspot.h"
#include "portico/system/sysactions.h"
#include "portico/system/themes.h"
#include "portico/theme.h"
#include "portico/window.h"
#include "simscreen.h"

namespace {

void note(const char* format, const std::string& text = "") {
    printf("systemsim: ");
    printf(format, text.c_str());
    printf("\n");
    fflush(stdout);
}

void saveFrame(ListMenu& menu, const std::string& path) {
    const bool saved = simscreen::saveFrame(
        [&] {
            if (background)
                background->render(nullptr, nullptr);
            menu.draw();
        },
        path);
    if (saved)
        note("saved %s", path);
}

std::string readText(const char* path) {
    std::string text;
    if (FILE* file = fopen(path, "r")) {
        char buffer[512];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
        fclose(file);
    }
    return text;
}

int checkTheme(const std::string& folder) {
    loadThemes();
    if (gThemeList.empty()) {
        note("no theme on the card");
        return 1;
    }
    const ThemeItem wanted = gThemeList.front();
    {
        ThemeMenu menu;
        while (menu.getCurrentPos() != 1) menu.moveForward();
        menu.select();
    }
    if (!gThemePath || wanted.path != gThemePath) {
        note("the theme %s was not applied", wanted.name);
        return 1;
    }
    note("theme now %s", gThemePath);
    note("hand-over to the display daemon: %s", readText(portico::kOsdThemeHandOver));
    ThemeMenu shown;
    saveFrame(shown, folder + "/theme.png");
    return 0;
}

int checkHotspot(const std::string& folder) {
    int failures = 0;
    HotspotMenu menu;
    char name[] = "Kavlon Sim AP";
    char passphrase[] = "sim-pass-42";
    HotspotWriteAction(portico::kHostapdConf, "ssid").dowork(name);
    HotspotWriteAction(portico::kHostapdConf, "wpa_passphrase").dowork(passphrase);
    if (getkeyvalue(portico::kHostapdConf, "ssid") != name ||
        getkeyvalue(portico::kHostapdConf, "wpa_passphrase") != passphrase) {
        note("hostapd.conf was not edited");
        ++failures;
    }
    note("hotspot name now: %s", getkeyvalue(portico::kHostapdConf, "ssid"));
    menu.select();  // the switch row: access-point mode
    if (GetKeyShm(&gShmInfo, MONITOR_HOSTAP_SWITCH) != 1) {
        note("the hotspot switch did not turn on");
        ++failures;
    }
    saveFrame(menu, folder + "/hotspot.png");
    return failures;
}

int countGames() {
    int games = 0;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator("/mnt/SDCARD/Roms", error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        // The favourites and the recent list beside the ROM folders are no
        // games (the reset clears them).
        const bool list = it->path() == kFavouritesFile || it->path() == kRecentListFile;
        if (it->is_regular_file() && !list && name.find("_cache") == std::string::npos && name[0] != '.')
            ++games;
    }
    return games;
}

int checkFactoryReset() {
    loadEmusApps();
    const int before = countGames();
    removeuserdata(nullptr);
    const int after = countGames();
    note("games on the card before the reset: %s", std::to_string(before));
    note("games on the card after the reset: %s", std::to_string(after));
    note("hotspot name after the reset: %s", getkeyvalue(portico::kHostapdConf, "ssid"));
    return before == after && before > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : ".";
    if (!simscreen::open("systemsim"))
        return 2;
    std::vector<KavlosWindow*> stack;
    gWinList = &stack;
    int failures = checkTheme(folder);
    failures += checkHotspot(folder);
    failures += checkFactoryReset();
    freeWindows(stack);
    gWinList = nullptr;
    simscreen::close();
    return failures ? 1 : 0;
}
