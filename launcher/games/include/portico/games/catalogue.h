// The emulator and app catalogue, read from the config.json folders, and the
// recent-games list. The lists are filled and emptied on the UI thread only;
// windows and actions keep plain pointers into them, so whoever reloads them
// rebuilds the windows that hold such pointers.
#pragma once

#include <list>
#include <string>
#include <vector>

struct cJSON;

// One more launch program an emulator offers.
struct LaunchItem {
    std::string name;    // the text of the choice
    std::string launch;  // resolved like EmuItem::launch
};

// One emulator (a configured one, or one of the "Best" collection).
struct EmuItem {
    std::string label;       // shown; the lists are sorted by it
    std::string icon;        // poster picture, "" when absent
    std::string icontop;     // icon picture, "" when absent
    std::string launch;      // the launch program or script
    std::string rompath;     // the ROM folder
    std::string imgpath;     // the folder of game pictures
    std::string gamelist;    // a gamelist XML file, "" when absent
    std::string background;  // the look of this emulator's windows
    std::string themecolor;  // six hexadecimal digits, "" when absent
    std::string effectsh;    // the LED effect command of its windows
    std::string folder;      // the catalogue folder it was found in
    int useswap = 1;
    int shortname = 0;                 // 1: file names are short codes with display names
    int hidebios = 0;                  // 1: "[BIOS]" files stay out of the ROM scan
    int romsnum = 0;                   // games in its ROM database
    int show = 1;                      // 1 shown on the home tabs, 0 hidden
    std::vector<std::string> extlist;  // game extensions, without the dot
    std::vector<LaunchItem> launchlist;
};

// One application or port.
struct AppItem {
    std::string label;
    std::string icontop;
    std::string icon;
    std::string launch;
    std::string folder;
    std::string description;  // also a favourite's sub-label
    std::string package;      // the store's package name
    std::string background;
    std::string themecolor;
    std::string effectsh;
    int show = 1;
};

// One recently played game (or application).
struct RecentItem {
    std::string label;
    std::string launch;   // empty for built-in systems' games
    std::string rompath;  // empty for applications
    std::string imgpath;  // empty for applications
    int type = 0;         // the window type of the launch
};

// The objects of the app icon list: the shutdown deletes them.
class AppIcon {
public:
    virtual ~AppIcon() = default;
};

extern std::vector<EmuItem> gEmuList;      // configured emulators, by label
extern std::vector<EmuItem> gBestEmuList;  // the "Best" collection, by label
extern std::vector<AppItem> gPortList;     // ports, in reading order
extern std::vector<AppItem> gAppList;      // applications, in reading order
// The ten built-in systems in window-type order (5 arcade ... 14 PS); the
// catalogue adds none, so every lookup in it finds nothing.
extern std::vector<EmuItem> gBuiltInEmuList;
extern std::list<RecentItem> gRecentList;  // most recent first
extern std::vector<AppIcon*> gAppIconList;

// Reads the recent-games file and every catalogue folder into the lists.
void loadEmusApps();
// Empties the recent list and the four catalogue lists; every pointer into
// them becomes invalid.
void clearEmusApps();
// The folder parser for applications (loadListFromDir): one AppItem per
// valid config.json appended to list (a std::vector<AppItem>).
void handleAppItemList(void* list, const char* dir, const char* sub, cJSON* config);
// The folder parser for emulators: one EmuItem per valid config.json put
// into list (a std::vector<EmuItem>) at its label's place; an earlier one
// with the same launch goes.
void handleEmuItemList(void* list, const char* dir, const char* sub, cJSON* config);
// Reads folder's show.json, then every sub-folder's config.json into list as
// applications. 0.
int loadAppListFromDir(std::vector<AppItem>& list, const char* dir);
// The index of the first entry whose launch begins text, or -1.
int findAppIdx(const std::vector<AppItem>& list, const char* text);

// The CPU's current and highest frequency in MHz; 0 when unreadable or
// when the first line is not a number.
float getCpuSpeed();
float getCpuMaxSpeed();
