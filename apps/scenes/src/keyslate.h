// keyslate: the checklist of scene scripts, installing the chosen ones into
// the scene folder, and the scene switch and rumble handled around it.
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <SDL2/SDL_ttf.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The key codes every program numbers keys with.
#include "statora/keycodes.h"

namespace keyslate {

// Results of handle_event.
enum { EVENT_IGNORED = 0, EVENT_LEAVE = 1, EVENT_REDRAW = 2 };

inline constexpr const char* kSceneDir = "/usr/kavlon/scene";
inline constexpr const char* kSceneScript = "/usr/kavlon/bin/scene.sh";
inline constexpr const char* kDipGpio = "/sys/class/gpio/gpio243/value";
inline constexpr const char* kRumbleGpio = "/sys/class/gpio/gpio227/value";
inline constexpr const char* kScriptList = "scripts.json";
inline constexpr const char* kFontFile = "DingTalkJinBuTi-Regular.ttf";
inline constexpr int kScreenWidth = 1280;
inline constexpr int kScreenHeight = 720;
inline constexpr int kVisibleRows = 4;
inline constexpr int kListTop = 276;
inline constexpr int kRowPitch = 98;  // row height 90 and 8 between rows
inline constexpr int kRowHeight = 90;
inline constexpr int kAxisGateMs = 150;

// One row of the checklist.
struct MenuItem {
    std::string name;
    std::string launch;  // a plain file name in the working folder and the scene folder
    bool selected = false;
};

// The checklist with the pictures and fonts it is drawn with; releases what
// it loaded when it ends.
struct MenuData {
    int selection = -1;  // visible row of the cursor, 0..3
    int startpos = -1;   // entry shown in the first visible row
    std::vector<MenuItem> items;
    SDL_Surface* background = nullptr;
    SDL_Surface* fnkeybg = nullptr;
    SDL_Surface* listbg = nullptr;
    SDL_Surface* listselbg = nullptr;
    SDL_Surface* checkbg = nullptr;
    SDL_Surface* uncheckbg = nullptr;
    SDL_Surface* btnb = nullptr;
    SDL_Surface* btna = nullptr;
    TTF_Font* titlefont = nullptr;
    TTF_Font* listfont = nullptr;
    TTF_Font* statfont = nullptr;

    MenuData() = default;
    ~MenuData();
    MenuData(const MenuData&) = delete;
    MenuData& operator=(const MenuData&) = delete;
};

// Program-wide state.
extern Mix_Chunk* gKeyChunk;  // the key tone, null without one
extern bool s_exit;           // the list is being closed
extern int s_dip_value;       // last scene switch value read, -1 before the first

// --- Keys (keys.cpp) ---

// The stick gate: at most one axis movement per kAxisGateMs.
struct AxisGate {
    bool passedOnce = false;
    uint64_t lastMs = 0;
};
// The key code of one event at monotonic time `nowMs` (0 for events that
// give none). Joystick buttons act on release.
int mapEvent(const SDL_Event& event, AxisGate& gate, uint64_t nowMs);
// Waits for the next event, plays the key tone for a hat press or a
// joystick button press, and returns its key code.
int wait_event();
// Starts the program's stick gate afresh.
void resetAxisGate();

// --- Scene list and scene folder (scripts.cpp) ---

// A name that stays inside the folder it is joined to: not empty, no "/",
// not "." or "..".
bool isPlainFileName(const std::string& name);
// The rows of "./scripts.json", an array of objects: those whose "name" and
// "launch" (localised keys) are strings, launch a plain file name; none when
// the file cannot be read or is not such an array.
std::vector<MenuItem> loadItems();
// Marks the rows whose launch starts with the name of a script installed
// in the scene folder.
void checkScriptsInSystem(MenuData& menu);
// Installs every checked row's script into the scene folder and removes the
// unchecked ones found there.
void copyScriptsToSystem(const MenuData& menu);
// Copies `source` over `target` through a temporary file beside the target
// that gets the source's permission bits; the target stays whole when
// anything fails. 0, or -1 with errno set.
int installFile(const std::string& source, const std::string& target);

// --- Switch, rumble and the scene script (device.cpp) ---

// The decimal integer at the start of the file's first 4 bytes (`fallback`
// when there is none), or -1 when the file cannot be opened.
int file2int(const char* path, int fallback);
// Replaces the file's content with `text`: 0, or -1.
int write2File(const char* path, const char* text);
void kavlon_do_rumble_gpio(int strength);
void kavlon_rumble_short();
// Runs the scene script with the one argument and waits for it: its exit
// status, or -1 when it could not be run.
int runSceneScript(const char* argument);
void scene_disable_all();
// Applies the scene switch when its value changed since the last call.
void kavlon_check_dip();

// --- Drawing and the list (menu.cpp) ---

using Presenter = std::function<void(SDL_Surface*)>;

// Whether B confirms and A goes back (the live settings record).
bool bConfirm();
// Draws text blended into the box: align 0 left, 1 centred, other values
// right, vertically centred. The text width, or 0 when it cannot be drawn.
int draw_menu_string(SDL_Surface* screen, TTF_Font* font, SDL_Rect box, const char* text, SDL_Color colour,
                     int align);
void draw_menu(SDL_Surface* screen, MenuData& menu);
// Reads one key: EVENT_LEAVE, EVENT_REDRAW or EVENT_IGNORED.
int handle_event(MenuData& menu);
// Loads the pictures and fonts from the working folder: false (with a line
// on standard error) at the first that fails.
bool loadSkin(MenuData& menu);
// The whole list: shown, driven by keys until it is left, then the scripts
// are installed and removed.
void ShowWindow(SDL_Surface* screen, const Presenter& present);

// --- The program (app.cpp) ---

extern SDL_Window* gWindow;
extern SDL_Renderer* gRenderer;
extern SDL_Texture* gTexture;

// Reads only "language" of the settings document into the settings store.
void loadSystemLanguage();
// Shows the surface in the window.
void drawFrame(SDL_Surface* screen);
// The program from start to end; `present` shows each frame of the list.
// 0, or -1 when SDL or audio cannot be started.
int run(const Presenter& present = drawFrame);

}  // namespace keyslate
