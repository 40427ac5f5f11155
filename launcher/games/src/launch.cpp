// Launching: the command script, the key layout, the netplay host file and
// the three launches (configured emulator, built-in system, application).
#include "portico/games/launch.h"

#include <cjson/cJSON.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include <panora/screen.h>
#include <panora/surface.h>
#include <panora/text.h>
#include <statora/keyshm.h>
#include <statora/logger.h>
#include <statora/process.h>

#include "portico/bars.h"
#include "portico/drawing.h"
#include "portico/games/favourites.h"
#include "portico/games/recent.h"
#include "portico/games/romfiles.h"
#include "portico/lang.h"
#include "portico/theme.h"

const char* gSwapsFile = "/proc/swaps";

namespace {

constexpr const char* kButtonConfig = "/sys/module/gpio_keys_polled/parameters/button_config";
constexpr const char* kRotateFlag = "/var/padrelay/rotate_270";
constexpr const char* kWlanStatus = "/tmp/wlan0_status";
constexpr const char* kHostFile = "/tmp/host_msg";
constexpr const char* kRetroarch = "/usr/kavlon/bin/retroarch";

// The systems with a ROM folder of their own, by type 5 to 15.
constexpr const char* kSystemHomes[] = {
    "/mnt/SDCARD/Roms/ARCADE/", "/mnt/SDCARD/Roms/NEOGEO/", "/mnt/SDCARD/Roms/FC/",   "/mnt/SDCARD/Roms/SFC/",
    "/mnt/SDCARD/Roms/GB/",     "/mnt/SDCARD/Roms/MD/",     "/mnt/SDCARD/Roms/GBA/",  "/mnt/SDCARD/Roms/MS/",
    "/mnt/SDCARD/Roms/PCE/",    "/mnt/SDCARD/Roms/PS",      "/mnt/SDCARD/Roms/OTHER",
};

const char* coreOf(int type) {
    switch (type) {
        case 5:
            return "/usr/kavlon/bin/fbalpha2012_libretro.so";
        case 6:
            return "/usr/kavlon/bin/fbalpha2012_neogeo_libretro.so";
        case 7:
            return "/usr/kavlon/bin/fceumm_libretro.so";
        default:
            return nullptr;
    }
}

// Writes the line when it fits the start script's line; an over-long line is
// refused (a stale script removed), since a cut one could leave a quote open
// or name another program.
bool writeCommand(const std::string& line, const char* what) {
    if (!commandFits(line)) {
        tprintf("%s refused: command of %zu bytes is too long\n", what, line.size());
        unlink(kCommandScript);
        return false;
    }
    tprintf("%s %s\n", what, line.c_str());
    handlecmd_plain(line.c_str());
    return true;
}

// The built-in systems' run: retroarch with its core and the ROM.
std::string retroarchLine(const std::string& home, const char* host, int netplay, const char* core,
                          const char* rompath) {
    std::string line = "cd /usr/kavlon/bin/;";
    if (!home.empty())
        line += " HOME=" + shellWord(home);
    line += " ";
    line += kRetroarch;
    if (host)
        line += " -C " + shellWord(host);
    else if (netplay)
        line += " -H";
    line += " -L ";
    line += core;
    line += " " + shellWord(rompath);
    return line;
}

bool swapActive() {
    FILE* file = fopen(gSwapsFile, "r");
    if (!file)
        return false;
    char line[256];
    int size = 0;
    bool read = false;
    if (fgets(line, sizeof line, file) && fgets(line, sizeof line, file)) {
        char name[256];
        if (sscanf(line, "%255s %*s %d %*d %*d", name, &size) == 2) {
            tprintf("swap file %s\n", name);
            read = true;
        }
    }
    fclose(file);
    return read && size >= 1;
}

void drawLoadingScreen(const std::string& background, const std::string& themecolor,
                       const std::string& effectsh) {
    draw_back_internal(background, themecolor, effectsh);
    if (gListFontLarge)
        DrawString(gListFontLarge, SDL_Rect{0, 70, 1280, 580}, getLangStr(75), gListColorTxt, 0, false,
                   false);
    ScreenUpdateAndFlip();
}

// The path relative to the card, as the announcing program wants it.
std::string cardRelative(const std::string& path) {
    const size_t at = path.find("/mnt/SDCARD");
    if (at != std::string::npos)
        return at + 12 <= path.size() ? path.substr(at + 12) : "";
    return path.size() > 11 ? path.substr(11) : "";
}

}  // namespace

std::string shellWord(const std::string& text) {
    std::string word = "'";
    for (char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

bool commandFits(const std::string& line) {
    return line.size() <= kCommandMax;
}

int handlecmd_plain(const char* command) {
    FILE* file = fopen(kCommandScript, "w+");
    if (!file)
        return 0;
    fputs(command, file);
    return fclose(file);
}

void setupKeymap() {
    const int keymap = GetKeyShm(&gShmInfo, MONITOR_KEYMAP);
    const char* text = keymap == 1 ? "B,Y,A,X,L,R" : "A,B,X,Y,L,R";
    if (FILE* file = fopen(kButtonConfig, "w")) {
        tprintf("setup_keymap %d %s\n", keymap, text);
        fwrite(text, 1, strlen(text) + 1, file);
        fclose(file);
    }
    if (keymap == 1) {
        if (FILE* flag = fopen(kRotateFlag, "w"))
            fclose(flag);
    } else {
        unlink(kRotateFlag);
    }
}

std::string emulatorCommand(const std::string& program, const std::string& rompath, const char* host,
                            int netplay) {
    std::string line = "chmod a+x " + shellWord(program) + "; ";
    if (host)
        line += "NET_PARAM=" + shellWord(std::string("-C ") + host) + " ";
    else if (netplay)
        line += "NET_PARAM=-H ";
    return line + shellWord(program) + " " + shellWord(rompath);
}

std::string appCommand(const std::string& folder, const std::string& script) {
    const std::string run = shellWord("./" + script);
    return "cd " + shellWord(folder) + "; chmod a+x " + run + "; " + run;
}

int emu_loadrom_internal(const char* label, EmuItem* emu, const char* rompath, const char* imgpath, int type,
                         const char* host, int launchIndex) {
    if (!emu)
        return -1;
    const int netplay = GetKeyShm(&gShmInfo, MONITOR_NETPLAY_MODE);
    const std::string& program = launchIndex >= 0 && launchIndex < static_cast<int>(emu->launchlist.size())
                                     ? emu->launchlist[launchIndex].launch
                                     : emu->launch;
    const std::string line =
        emulatorCommand(program, rompath ? rompath : "", host, netplay > 0 ? netplay : 0);
    if (!writeCommand(line, "Load rom"))
        return -1;
    setupKeymap();
    add2RecentList(label, emu->launch.c_str(), rompath, imgpath, type, true);
    if (netplay > 0 && !host)
        createHostFile(label, rompath, imgpath, type, emu->label.c_str());
    return 62;
}

int defemu_loadrom_internal(const char* label, const char* rompath, const char* imgpath, int type,
                            const char* host, std::string background, std::string themecolor,
                            std::string effectsh) {
    const std::string rom = rompath ? rompath : "";
    std::string home;
    if (sdcardOfOtherPlatform()) {
        const size_t slash = rom.rfind('/');
        if (slash != std::string::npos)
            home = rom.substr(0, slash);
        if (type == 6 && !home.empty()) {
            const std::string bios = home + "/neogeo.zip";
            struct stat info;
            if (stat(bios.c_str(), &info) != 0 && stat("/mnt/P2EXT/system/neogeo.zip", &info) == 0) {
                std::ifstream in("/mnt/P2EXT/system/neogeo.zip", std::ios::binary);
                std::ofstream out(bios, std::ios::binary);
                out << in.rdbuf();
            }
        }
    } else if (type >= 5 && type <= 15) {
        home = kSystemHomes[type - 5];
    }
    const int netplay = GetKeyShm(&gShmInfo, MONITOR_NETPLAY_MODE) > 0;

    auto launchWithCore = [&](const char* system, const char* what) {
        const std::string line = retroarchLine(home, host, netplay, coreOf(type), rom.c_str());
        if (!writeCommand(line, what))
            return false;
        if (!host && netplay)
            createHostFile(label, rompath, nullptr, type, system);
        return true;
    };

    if (type == 6) {
        const size_t slash = rom.rfind('/');
        const std::string name = slash == std::string::npos ? rom : rom.substr(slash + 1);
        if (name.find(".zip") == std::string::npos) {
            tprintf("unspoort name %s\n", rom.c_str());
        } else {
            drawLoadingScreen(background, themecolor, effectsh);
            if (!launchWithCore("NEOGEO", "Load arcade rom"))
                return -1;
        }
    } else {
        const bool draw = (type == 5 || type == 14) ? swapActive() : true;
        if (draw)
            drawLoadingScreen(background, themecolor, effectsh);
        if (type == 7 && !launchWithCore("FC", "Load nes rom"))
            return -1;
        if (type == 5 && !launchWithCore("ARCADE", "Load arcade rom"))
            return -1;
    }
    setupKeymap();
    add2RecentList(label, "", rompath, imgpath, type, true);
    return 62;
}

int loadapp_internal(AppItem* app, int type) {
    if (!app)
        return -1;
    const size_t slash = app->launch.rfind('/');
    if (slash == std::string::npos)
        return -1;
    const std::string line = appCommand(app->launch.substr(0, slash), app->launch.substr(slash + 1));
    if (!writeCommand(line, "Load app"))
        return -1;
    gRecentListChanged = 1;
    if (gRecentList.size() >= 20)
        gRecentList.pop_back();
    gRecentList.push_front(RecentItem{app->label, app->launch, "", "", type});
    tprintf("Add2RecentList %s %s %d\n", app->label.c_str(), "(null)", type);
    return 62;
}

int createHostFile(const char* label, const char* rompath, const char* imgpath, int gametype,
                   const char* gamelabel) {
    // The status file is kept, as the announcing side reads it too.
    std::string status;
    const int result = statora::runProgramReadLines({"ip", "addr", "show", "wlan0"},
                                                    statora::ProgramOptions{.nullInput = true},
                                                    [&](const std::string& line) { status += line + "\n"; });
    if (FILE* out = fopen(kWlanStatus, "w")) {
        fputs(status.c_str(), out);
        fclose(out);
    }
    if (result != 0)
        return -1;
    std::string address;
    {
        std::ifstream in(kWlanStatus);
        std::string line;
        while (std::getline(in, line)) {
            if (line.size() > 127)
                line.resize(127);
            const size_t inet = line.find("inet ");
            if (inet == std::string::npos)
                continue;
            const size_t slash = line.find('/', inet + 5);
            if (slash != std::string::npos)
                address = line.substr(inet + 5, slash - inet - 5);
        }
    }
    if (address.empty())
        return -1;
    FILE* file = fopen(kHostFile, "w+");
    if (!file)
        return -1;
    std::string rom = rompath ? rompath : "";
    std::string fallback = "skin/ic-game-580.png";
    const std::string icon = imgpath && *imgpath ? std::string(imgpath) : makeThumbPath(rom, fallback);
    cJSON* obj = cJSON_CreateObject();
    cJSON_AddStringToObject(obj, "label", label ? label : "");
    cJSON_AddStringToObject(obj, "iconpath", cardRelative(icon).c_str());
    cJSON_AddStringToObject(obj, "rompath", cardRelative(rom).c_str());
    cJSON_AddStringToObject(obj, "hostip", address.c_str());
    cJSON_AddNumberToObject(obj, "gametype", gametype);
    cJSON_AddStringToObject(obj, "gamelabel", gamelabel ? gamelabel : "");
    if (char* text = cJSON_PrintUnformatted(obj)) {
        fputs(text, file);
        cJSON_free(text);
    }
    cJSON_Delete(obj);
    fclose(file);
    return 0;
}

std::string makeThumbPath(std::string& rompath, std::string& fallback) {
    const size_t dot = rompath.rfind('.');
    if (dot == std::string::npos)
        return fallback;
    std::string path = rompath.substr(0, dot) + ".png";
    const size_t roms = path.find("/mnt/SDCARD/Roms");
    if (roms != std::string::npos)
        path = "/mnt/SDCARD/Imgs" + path.substr(roms + strlen("/mnt/SDCARD/Roms"));
    struct stat info;
    if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        return path;
    return fallback;
}
