// The launcher's window stack and its frame loop: the toolkit's loop
// (panora/windowcore.h) run with the launcher's codes, its fixed pacing and
// its three duties: the power daemon's power-off flag at the start of each
// frame, the storage events that windows hand back, and on the way out the
// window state file and the list position file, which the next start reads
// back.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include <panora/windowcore.h>

// The launcher's window base: the toolkit's window core (a title id, a type
// and the operations the loop calls). Type 0 is the home screen's tab
// window, 48 the home window; negative types are floating windows (dialogs
// and popups). The title text is getLangStr(title).
using KavlosWindow = WindowCore;

// What a window opened from an icon takes from the item: its title text,
// its argument and its look (background, LED colour, LED effect). The menu
// window implements it; a window built without it gets its type and title
// id only.
class IconTargetWindow {
public:
    virtual ~IconTargetWindow() = default;
    virtual void setTitleText(const std::string& title) = 0;
    virtual void setArg(void* arg) = 0;
    virtual void setLook(const std::string& bgimage, const std::string& themecolor,
                         const std::string& effectsh) = 0;
};

// The stack runWindows runs (set by it); windows and actions push new windows
// through it.
extern std::vector<KavlosWindow*>* gWinList;
// Windows to push before the next input: the loop shows the newest and
// releases the others.
extern std::vector<KavlosWindow*> gPopupList;

namespace portico {
// Pushes window on top of gWinList; without a stack the window is deleted.
inline void pushWindow(KavlosWindow* window) {
    if (gWinList)
        gWinList->push_back(window);
    else
        delete window;
}
}  // namespace portico

// The list position of one ROM folder's list, as restorePos takes it.
struct RomWinIdx {
    std::string rompath;
    int pos = 0;
    int start = 0;
    int end = 0;
};
// Filled by the start-up from the list position file and by the menu
// windows; written back when the loop ends.
extern std::vector<RomWinIdx> gRomIdxs;

// A power-off dialog is on the stack: set by the loop and the power key,
// cleared by the power-off action (on the progress dialog's thread) and by
// its cancel.
extern std::atomic<bool> sPoweroffdialogshow;

namespace portico {

// The window state file: {"list": [{"title", "type", the window's own
// keys}, ...]}, bottom first.
inline constexpr const char* kWindowStateFile = "/tmp/state.json";
// The list position file: {"list": [{"rompath", "pos", "start", "end"},
// ...]} in the order of gRomIdxs.
inline constexpr const char* kListPositionFile = "/mnt/romwinidx.json";
// While this flag exists the power daemon powers the device off.
inline constexpr const char* kPowerOffFlag = "/tmp/poweroff_flag";

// The frame period, and the one while a boost runs (touchBoostFps).
inline constexpr int kFramePeriodMs = 100;
inline constexpr int kBoostFramePeriodMs = 33;

// What the parts of the launcher built elsewhere give the loop. Each is
// null until the part that owns it sets it at start-up.
struct LoopHooks {
    // The progress dialog shown while the power-off flag exists (pushed
    // without init()).
    KavlosWindow* (*powerOffProgress)() = nullptr;
    // The dialog the held power key opens (init()ed before the push).
    KavlosWindow* (*powerOffDialog)() = nullptr;
    // The home screen's tab window (null while there is none).
    KavlosWindow* (*mainWindow)() = nullptr;
    // The tab window's own handling of a storage code (44, 45, 48, 49).
    void (*handleSdcard)(KavlosWindow* tab, int code) = nullptr;
    // Deletes every tab content of the tab window, empties its tab list and
    // builds the tabs again (after the catalogue was reloaded).
    void (*rebuildTabs)(KavlosWindow* tab) = nullptr;
};
// The hooks in use; each part sets its own members at start-up.
LoopHooks& loopHooks();

// The loop's pacing (its boost is s_bootFpsTimeout).
FramePacer& launcherPacer();

// Writes the list position file from gRomIdxs (also when it is empty). 0, or
// -1 with a log line, the old file kept.
int saveRomIdxs(const char* path = kListPositionFile);
// Writes the window state file from the windows of the stack, bottom first;
// floating windows are never saved. An empty stack leaves the file as it is.
int saveWindowState(const std::vector<KavlosWindow*>& windows, const char* path = kWindowStateFile);

}  // namespace portico

// Runs the frame loop over windows until the stack is empty or a window asks
// to leave; then saves the state files and releases every window.
void runWindows(std::vector<KavlosWindow*>& windows);
// Removes, quit()s and deletes every window, from the top down, logging each.
void freeWindows(std::vector<KavlosWindow*>& windows);
// quit()s and deletes every queued popup and empties gPopupList.
void clearPopupList();
// Frames are paced at the boost period for the next ms milliseconds of
// frames, when that is longer than what remains.
void touchBoostFps(int ms);
