#include "panora/windowcore.h"

#include <SDL2/SDL.h>
#include <cjson/cJSON.h>
#include <errno.h>
#include <string.h>

#include <algorithm>

#include <statora/logger.h>
#include <statora/system_state.h>

#include "panora/clock.h"
#include "panora/keyrepeat.h"
#include "panora/screen.h"

WindowCore::~WindowCore() = default;

void WindowCore::enterAnim() {}

void WindowCore::exitAnim() {}

bool WindowStack::holds(const WindowCore* window) const {
    for (size_t i = 0; i < size(); ++i)
        if (at(i) == window)
            return true;
    return false;
}

void freeWindowStack(WindowStack& stack, const char* (*titleText)(int)) {
    tprintf("%ld window to free\n", static_cast<long>(stack.size()));
    while (WindowCore* window = stack.popTop()) {
        tprintf("free window:");
        tprintf("title %s, type %d\n", titleText ? titleText(window->title) : "", window->type);
        window->quit();
        delete window;
    }
}

void releaseQueuedWindows(WindowStack& stack) {
    while (WindowCore* window = stack.takeQueued()) {
        window->quit();
        delete window;
    }
}

int saveWindowStackState(const WindowStack& stack, const char* path) {
    if (stack.empty())
        return 0;
    tprintf("%d wins need to be saved\n", static_cast<int>(stack.size()));
    cJSON* root = cJSON_CreateObject();
    cJSON* list = root ? cJSON_AddArrayToObject(root, "list") : nullptr;
    bool built = list != nullptr;
    for (size_t i = 0; built && i < stack.size(); ++i) {
        WindowCore* window = stack.at(i);
        tprintf("save state for window %p\n", static_cast<void*>(window));
        cJSON* obj = cJSON_CreateObject();
        built = obj && cJSON_AddNumberToObject(obj, "title", window->title) &&
                cJSON_AddNumberToObject(obj, "type", window->type);
        if (obj && !cJSON_AddItemToArray(list, obj)) {
            cJSON_Delete(obj);
            built = false;
        }
        if (built)
            window->saveState(obj);
    }
    char* text = built ? cJSON_Print(root) : nullptr;
    cJSON_Delete(root);
    if (!text) {
        tprintf("window state for %s cannot be built, the file is kept\n", path);
        return -1;
    }
    tprintf("save %s\n", text);
    int result = statora::replaceFile(path, text);
    if (result != 0)
        tprintf("save %s fail: %s\n", path, strerror(errno));
    cJSON_free(text);
    return result;
}

FramePacer::FramePacer(int normalPeriodMs, int boostPeriodMs)
    : mNormalPeriod(normalPeriodMs), mBoostPeriod(boostPeriodMs) {}

FramePacer::~FramePacer() = default;

void FramePacer::setPeriods(int normalPeriodMs, int boostPeriodMs) {
    mNormalPeriod = normalPeriodMs;
    mBoostPeriod = boostPeriodMs;
}

void FramePacer::touchBoost(int ms) {
    if (ms <= 0)
        mBoostRemaining = 0;
    else if (ms > mBoostRemaining)
        mBoostRemaining = ms;
}

unsigned FramePacer::frameRest(uint64_t t0, uint64_t now) {
    bool boosted = mBoostRemaining > 0;
    int period = std::max(boosted ? mBoostPeriod : mNormalPeriod, 0);
    // A clock read before t0 (one set back) counts as no time spent, so the
    // rest never exceeds one period.
    uint64_t spent = now > t0 ? now - t0 : 0;
    unsigned rest = spent < static_cast<uint64_t>(period) ? static_cast<unsigned>(period - spent) : 0;
    if (boosted)
        mBoostRemaining = std::max(mBoostRemaining - period, 0);
    return rest;
}

FrameLoop::FrameLoop(const StackCodeRow* rows, size_t count, const char* (*titleText)(int), KeyRepeat& repeat,
                     FramePacer& pacer, FrameLoopHooks hooks)
    : mRows(rows), mCount(count), mTitleText(titleText), mRepeat(repeat), mPacer(pacer), mHooks(hooks) {}

const StackCodeRow* FrameLoop::find(int code) const {
    for (size_t i = 0; i < mCount; ++i)
        if (mRows[i].code == code)
            return &mRows[i];
    return nullptr;
}

StackAction FrameLoop::actionOf(WindowStack& stack, int code, const char** log) {
    *log = nullptr;
    if (const StackCodeRow* row = find(code)) {
        *log = row->log;
        return row->action;
    }
    return mHooks.otherCode ? mHooks.otherCode(stack, code) : StackAction::None;
}

void FrameLoop::closeTop(WindowStack& stack, int code, const char* log) {
    WindowCore* window = stack.top();
    if (!window)
        return;
    window->exitAnim();
    window->quit();
    stack.popTop();
    delete window;
    if (log)
        tprintf(log, code);
}

namespace {

bool eventWaiting() {
    SDL_PumpEvents();
    SDL_Event event;
    return SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
}

// Leaving with a floating window on top releases it first, without its exit
// animation.
void releaseFloatingTop(WindowStack& stack) {
    WindowCore* top = stack.top();
    if (!top || top->type >= 0)
        return;
    top->quit();
    stack.popTop();
    delete top;
}

}  // namespace

void FrameLoop::run(WindowStack& stack) {
    tprintf("runWindows\n");
    mRepeat.clearTables();
    mRepeat.start();
    int (*present)() = mHooks.present ? mHooks.present : ScreenUpdateAndFlip;

    int code = 0;
    bool leaving = false;
    bool leaveWhenIdle = false;
    while (!leaving && !stack.empty()) {
        uint64_t t0 = panoraClockMs();
        if (mHooks.beforeFrame) {
            mHooks.beforeFrame(stack);
            if (stack.empty())
                break;
        }
        WindowCore* window = stack.top();
        window->refresh();
        window->enterAnim();
        window->draw();
        present();

        // A queued popup is pushed and drawn in a frame of its own before it
        // gets any input.
        if (WindowCore* popup = stack.takeQueued()) {
            popup->init();
            tprintf("add popup window\n");
            stack.push(popup);
            releaseQueuedWindows(stack);
            continue;
        }

        code = window->eventHandling();
        for (;;) {
            const char* log = nullptr;
            StackAction action = actionOf(stack, code, &log);
            bool frameDone = false;
            switch (action) {
                case StackAction::CloseUnlessLast:
                    if (stack.size() >= 2) {
                        closeTop(stack, code, log);
                        frameDone = true;
                    }
                    break;
                case StackAction::Close:
                    closeTop(stack, code, log);
                    frameDone = true;
                    break;
                case StackAction::Leave:
                    releaseFloatingTop(stack);
                    if (log)
                        tprintf(log, code);
                    leaving = true;
                    break;
                case StackAction::LeaveWhenIdle:
                    leaveWhenIdle = true;
                    break;
                case StackAction::Redraw:
                case StackAction::Remove:
                    if (action == StackAction::Remove)
                        stack.popTop();
                    if (log)
                        tprintf(log, code);
                    frameDone = true;
                    break;
                case StackAction::None:
                    break;
            }
            if (!leaving && mLeaveRequested) {
                tprintf("quit event, leave the windows\n");
                releaseFloatingTop(stack);
                leaving = true;
            }
            if (leaving)
                break;
            bool waiting = eventWaiting();
            if (leaveWhenIdle && !waiting) {
                leaving = true;
                break;
            }
            // The window that handled the code takes the waiting input, as
            // long as it is still on the stack.
            if (frameDone || !waiting || !stack.holds(window))
                break;
            code = window->eventHandling();
        }
        if (!leaving) {
            unsigned rest = mPacer.frameRest(t0, panoraClockMs());
            if (rest > 0)
                panoraSleepMs(rest);
        }
    }

    if (mHooks.atEnd)
        mHooks.atEnd(stack, code);
    freeWindowStack(stack, mTitleText);
    releaseQueuedWindows(stack);
    mLeaveRequested = false;
    mRepeat.stop();
}
