#include "panora/window.h"

#include <iterator>

#include <statora/logger.h>

#include "panora/lang.h"
#include "toolkit.h"

std::vector<KavlonWindow*>* gWinList = nullptr;
std::vector<KavlonWindow*> gPopupList;

namespace {

constexpr const char* kCloseLog = "a is %d, popup current window\n";
constexpr const char* kLeaveLog = "a is %d, leave the windows\n";

constexpr StackCodeRow kToolkitCodes[] = {
    {STACK_CLOSE, StackAction::CloseUnlessLast, kCloseLog}, {STACK_QUIT, StackAction::Leave, kLeaveLog},
    {STACK_LEAVE, StackAction::Leave, kLeaveLog},           {STACK_CLOSE_LAST, StackAction::Close, kCloseLog},
    {STACK_REDRAW, StackAction::Redraw, nullptr},
};

constexpr int kDefaultFps = 10;
constexpr int kDefaultBoostFps = 30;
constexpr int kLowestFps = 5;  // this or less means the default

FramePacer& toolkitPacer() {
    static FramePacer sPacer(1000 / kDefaultFps, 1000 / kDefaultBoostFps);
    return sPacer;
}

}  // namespace

FrameLoop& toolkitLoop() {
    static FrameLoop sLoop(kToolkitCodes, std::size(kToolkitCodes), getLangStr, panoraKeyRepeat(),
                           toolkitPacer());
    return sLoop;
}

KavlonWindow::KavlonWindow(int title, int type) : WindowCore(title, type) {}

KavlonWindow::~KavlonWindow() = default;

const char* KavlonWindow::getTitle() {
    return getLangStr(title);
}

void KavlonWindow::dump() {
    tprintf("title %s, type %d\n", getLangStr(title), type);
}

void runWindows(std::vector<KavlonWindow*>& windows) {
    gWinList = &windows;
    VectorWindowStack<KavlonWindow> stack(windows, &gPopupList);
    toolkitLoop().run(stack);
}

void freeWindows(std::vector<KavlonWindow*>& windows) {
    VectorWindowStack<KavlonWindow> stack(windows);
    freeWindowStack(stack, getLangStr);
}

void add2PopupList(KavlonWindow* win) {
    std::vector<KavlonWindow*> waiting;
    waiting.swap(gPopupList);
    for (KavlonWindow* queued : waiting) {
        if (queued == win)
            continue;  // queued twice: kept, not released
        queued->quit();
        delete queued;
    }
    if (win)
        gPopupList.push_back(win);
}

void setKavlonWindowFps(int fps, int boostFps) {
    if (fps <= kLowestFps)
        fps = kDefaultFps;
    if (boostFps <= kLowestFps)
        boostFps = kDefaultBoostFps;
    toolkitPacer().setPeriods(1000 / fps, 1000 / boostFps);
}

void touchBoostFps(int ms) {
    toolkitPacer().touchBoost(ms);
}

void saveWindowsState(std::vector<KavlonWindow*>& windows, const char* path) {
    VectorWindowStack<KavlonWindow> stack(windows);
    saveWindowStackState(stack, path);
}
