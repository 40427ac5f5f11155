// Launching: the launcher runs no game itself. A launch writes one shell
// line into the command script and returns 62, so the frame loop saves the
// window stack and ends; the start scripts run the command and start the
// launcher again. The actions of game, folder, application and port rows.
#pragma once

#include <stddef.h>

#include <string>

#include <SDL2/SDL_rect.h>
#include <panora/action.h>

#include "portico/games/catalogue.h"

// The command script; the launcher never deletes it.
inline constexpr const char* kCommandScript = "/tmp/cmd_to_run.sh";
// The longest command line the start scripts take, in bytes.
inline constexpr size_t kCommandMax = 2047;
// Where the swap in use is listed (a fixture in tests).
extern const char* gSwapsFile;

// The text as exactly one single-quoted shell word: a quote inside becomes
// a closing quote, a backslash-escaped quote and an opening quote. Every
// outside value in the command script goes through this.
std::string shellWord(const std::string& text);
// Whether a command line fits the start scripts' line.
bool commandFits(const std::string& line);
// Writes command into the command script. The result of closing it, or 0
// when it does not open.
int handlecmd_plain(const char* command);
// "chmod a+x PROGRAM; [NET_PARAM=...] PROGRAM ROM": a configured emulator's
// line; host when joining a netplay game, netplay when hosting one.
std::string emulatorCommand(const std::string& program, const std::string& rompath, const char* host,
                            int netplay);
// "cd FOLDER; chmod a+x ./SCRIPT; ./SCRIPT": an application's line.
std::string appCommand(const std::string& folder, const std::string& script);
// The key layout for a game: button_config and the rotation flag, from the
// key map setting.
void setupKeymap();
// Writes the netplay host file for a game this device hosts. 0, or -1 when
// no wlan0 address is found or a file does not open.
int createHostFile(const char* label, const char* rompath, const char* imgpath, int gametype,
                   const char* gamelabel);
// The game's picture under /mnt/SDCARD/Imgs when it exists, else fallback.
std::string makeThumbPath(std::string& rompath, std::string& fallback);

// Launches a ROM with a built-in system (type 5 to 15); the three texts
// dress the loading screen. 62.
int defemu_loadrom_internal(const char* label, const char* rompath, const char* imgpath, int type,
                            const char* host, std::string background, std::string themecolor,
                            std::string effectsh);
// Launches a ROM with a configured emulator; host is the host address when
// joining a netplay game, else null; launchIndex -1 is the emulator's own
// launch, else an entry of its launchlist. 62; -1 when the command line
// would be too long (nothing written or recorded).
int emu_loadrom_internal(const char* label, EmuItem* emu, const char* rompath, const char* imgpath, int type,
                         const char* host, int launchIndex);
// Launches an application or port (type 3 or 47) and records it in the
// recent list. 62; -1 when the app's launch holds no folder or the line
// would be too long.
int loadapp_internal(AppItem* app, int type);

// Where the launch-list popup stands for count choices: at most 8 rows of
// 60 pixels, centred, and its panel picture for that many rows.
struct LaunchListGeometry {
    SDL_Rect rect;
    int rows;
    std::string background;
};
LaunchListGeometry launchListGeometry(int count);

// The action of a game row or a game-folder row (owned by its row). It is
// also what a favourites or recent row of a game carries: its type,
// emulator, picture path and ROM path are what the favourites file keeps.
class EmuAction : public Action {
public:
    // A null text gives "". type becomes the action's mWinType.
    EmuAction(EmuItem* emu, const char* label, const char* rompath, const char* imgpath, int type,
              bool gameFlag, int folderType, int launchIndex);

    // Launches the game (62), or opens the folder.
    int dowork(void* row) override;
    // The launch-list popup, pushed on the window stack (0).
    int dowork2(void* row) override;
    // The game detail window.
    int showdetail(void* row, int index) override;
    // True for a game (folder type 0): it has the row menu.
    bool showmenu() override;
    // An application's or port's (type 3 or 47) emulator item's icon
    // picture (icontop, else icon; "" without an item); any other row's
    // picture path.
    std::string imagePath() override;

    EmuItem* mEmu;  // not owned
    std::string mImgPath;
    std::string mRomPath;
    std::string mLabel;
    bool mGameFlag;
    int mFolderType;          // 0 for a game, the folder row's type otherwise
    std::string mFolderName;  // the sub-folder a folder row opens
    int mLaunchIndex;
};

// The action of an application or port row (type 3 or 47).
class AppAction : public Action {
public:
    AppAction(int type, AppItem* app) : Action(type), mApp(app) {}

    // loadapp_internal(app, type).
    int dowork(void* row) override;
    // Applications have no detail page: -1.
    int showdetail(void* row, int index) override;
    bool showmenu() override;
    // The application's icon picture: icontop, else icon; "" without one.
    std::string imagePath() override;

    AppItem* mApp;  // not owned
};
