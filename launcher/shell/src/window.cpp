#include "portico/window.h"

#include <cjson/cJSON.h>
#include <errno.h>
#include <string.h>

#include <iterator>

#include <panora/clock.h>
#include <statora/flagfile.h>
#include <statora/logger.h>
#include <statora/system_state.h>

#include "portico/events.h"
#include "portico/games/catalogue.h"
#include "portico/games/romdb.h"
#include "portico/input.h"
#include "portico/lang.h"

std::vector<KavlosWindow*>* gWinList = nullptr;
std::vector<KavlosWindow*> gPopupList;
std::vector<RomWinIdx> gRomIdxs;
std::atomic<bool> sPoweroffdialogshow{false};

namespace portico {

namespace {

constexpr const char* kCloseLog = "a is %d, popup current window\n";

constexpr StackCodeRow kLauncherCodes[] = {
    {STACK_CLOSE, StackAction::CloseUnlessLast, kCloseLog},
    {STACK_QUIT_WHEN_IDLE, StackAction::LeaveWhenIdle, nullptr},
    {STACK_QUIT, StackAction::Leave, "a is %d, quit portico\n"},
    {STACK_CLOSE_TOP, StackAction::Close, kCloseLog},
    {EVENT_REFRESH, StackAction::Redraw, "a is %d, refresh\n"},
};

bool isMount(int code) {
    return code == EVENT_SDCARD_MOUNTED || code == EVENT_EXTUDISK_MOUNTED;
}

bool isStorageCode(int code) {
    return isMount(code) || code == EVENT_SDCARD_UMOUNTED || code == EVENT_EXTUDISK_UMOUNTED;
}

void reloadCatalogue() {
    clearEmusApps();
    loadEmusApps();
    read_roms_num(gEmuList);
    read_roms_num(gBestEmuList);
}

void release(KavlosWindow* window) {
    window->quit();
    delete window;
}

// A storage card came or went: the catalogue is reloaded or emptied, so no
// window but the home and tab windows (which rebuild what they show) may
// keep pointers into it. Those two stand at the bottom of the stack.
void storageEvent(int code) {
    std::vector<KavlosWindow*>& windows = *gWinList;
    for (size_t i = windows.size(); i-- > 0;) {
        KavlosWindow* window = windows[i];
        if (window->type == 0 || window->type == 48)
            continue;
        windows.erase(windows.begin() + static_cast<std::ptrdiff_t>(i));
        release(window);
    }

    LoopHooks& hooks = loopHooks();
    KavlosWindow* main = hooks.mainWindow ? hooks.mainWindow() : nullptr;
    if (!main) {
        // No tab window: the home window alone, if any, shows the
        // catalogue, and it reads the lists as they are.
        if (isMount(code))
            reloadCatalogue();
        else
            clearEmusApps();
    } else if (!isMount(code)) {
        if (hooks.handleSdcard)
            hooks.handleSdcard(main, code);
    } else {
        tprintf("sdcard/udisk mounted evt=%d, refresh content\n", code);
        reloadCatalogue();
        if (hooks.rebuildTabs)
            hooks.rebuildTabs(main);
    }

    if (windows.size() == 2) {
        KavlosWindow* upper = windows[1];
        tprintf("handle tab window sdcard event %d\n", upper->type);
        if (upper->type == 0 && hooks.handleSdcard)
            hooks.handleSdcard(upper, code);
    } else if (windows.size() == 1 && isMount(code)) {
        tprintf("handle home window sdcard event %d\n", windows[0]->type);
        if (main && hooks.handleSdcard)
            hooks.handleSdcard(main, code);
    }
}

StackAction otherCode(WindowStack& stack, int code) {
    if (code == STACK_BACK_HOME) {
        // The top window goes back to its owner (gMainWindow holds the tab
        // window); the last window stays, or the launcher would end with a
        // window nobody deletes.
        return gEnableHomeWindow && stack.size() >= 2 ? StackAction::Remove : StackAction::None;
    }
    if (isStorageCode(code) && gWinList)
        storageEvent(code);
    return StackAction::None;
}

void powerOffWatch(WindowStack& stack) {
    if (!statora::flagExists(kPowerOffFlag) || !loopHooks().powerOffProgress)
        return;
    // Drawn without a snapshot of the screen behind it: no init().
    if (KavlosWindow* dialog = loopHooks().powerOffProgress()) {
        stack.push(dialog);
        sPoweroffdialogshow = true;
    }
}

// Floating windows are never saved: a restored stack has no class for them.
class SavedWindows : public WindowStack {
public:
    explicit SavedWindows(const std::vector<KavlosWindow*>& windows) {
        for (KavlosWindow* window : windows)
            if (window->type >= 0)
                mWindows.push_back(window);
    }
    size_t size() const override { return mWindows.size(); }
    WindowCore* at(size_t index) const override { return mWindows[index]; }
    void push(WindowCore*) override {}
    WindowCore* popTop() override { return nullptr; }
    size_t queued() const override { return 0; }
    WindowCore* takeQueued() override { return nullptr; }

private:
    std::vector<KavlosWindow*> mWindows;
};

// Leaving with 62 from a dialog over a dialog: the loop released the top
// one; every floating window left on top goes the same way before the rest
// is saved (a floating window anywhere else is not saved either).
void atEnd(WindowStack& stack, int lastCode) {
    if (lastCode == STACK_QUIT) {
        while (!stack.empty() && stack.top()->type < 0) release(stack.popTop());
    }
    if (gWinList)
        saveWindowState(*gWinList);
    saveRomIdxs();
}

FrameLoop& launcherLoop() {
    FrameLoopHooks hooks;
    hooks.beforeFrame = powerOffWatch;
    hooks.otherCode = otherCode;
    hooks.atEnd = atEnd;
    static FrameLoop sLoop(kLauncherCodes, std::size(kLauncherCodes), getLangStr, launcherKeyRepeat(),
                           launcherPacer(), hooks);
    return sLoop;
}

}  // namespace

LoopHooks& loopHooks() {
    static LoopHooks sHooks;
    return sHooks;
}

FramePacer& launcherPacer() {
    static FramePacer sPacer(kFramePeriodMs, kBoostFramePeriodMs);
    return sPacer;
}

int saveRomIdxs(const char* path) {
    tprintf("%d idxs need to be saved\n", static_cast<int>(gRomIdxs.size()));
    cJSON* root = cJSON_CreateObject();
    cJSON* list = root ? cJSON_AddArrayToObject(root, "list") : nullptr;
    bool built = list != nullptr;
    for (size_t i = 0; built && i < gRomIdxs.size(); ++i) {
        const RomWinIdx& idx = gRomIdxs[i];
        cJSON* obj = cJSON_CreateObject();
        built = obj && cJSON_AddItemToArray(list, obj);
        if (!built) {
            cJSON_Delete(obj);
            break;
        }
        built = cJSON_AddStringToObject(obj, "rompath", idx.rompath.c_str()) &&
                cJSON_AddNumberToObject(obj, "pos", idx.pos) &&
                cJSON_AddNumberToObject(obj, "start", idx.start) &&
                cJSON_AddNumberToObject(obj, "end", idx.end);
    }
    char* text = built ? cJSON_Print(root) : nullptr;
    cJSON_Delete(root);
    if (!text) {
        tprintf("list positions for %s cannot be built, the file is kept\n", path);
        return -1;
    }
    int result = statora::replaceFile(path, text);
    if (result != 0)
        tprintf("save %s fail: %s\n", path, strerror(errno));
    else
        tprintf("save %s\n", text);
    cJSON_free(text);
    return result;
}

int saveWindowState(const std::vector<KavlosWindow*>& windows, const char* path) {
    SavedWindows saved(windows);
    return saveWindowStackState(saved, path);
}

}  // namespace portico

void runWindows(std::vector<KavlosWindow*>& windows) {
    gWinList = &windows;
    VectorWindowStack<KavlosWindow> stack(windows, &gPopupList);
    portico::launcherLoop().run(stack);
}

void freeWindows(std::vector<KavlosWindow*>& windows) {
    VectorWindowStack<KavlosWindow> stack(windows);
    freeWindowStack(stack, getLangStr);
}

void clearPopupList() {
    std::vector<KavlosWindow*> none;
    VectorWindowStack<KavlosWindow> queue(none, &gPopupList);
    releaseQueuedWindows(queue);
}

void touchBoostFps(int ms) {
    if (ms > 0)
        portico::launcherPacer().touchBoost(ms);
}
