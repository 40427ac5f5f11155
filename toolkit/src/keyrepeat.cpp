#include "panora/keyrepeat.h"

#include <statora/logger.h>

#include "panora/clock.h"
#include "panora/inputcore.h"
#include "sdl_lock.h"

namespace {

bool validKey(int key) {
    return key >= 0 && key < KEY_CODE_COUNT;
}

}  // namespace

KeyRepeat::KeyRepeat(ClearOn clearOn, void (*tone)()) : mClearOn(clearOn), mTone(tone) {}

KeyRepeat::~KeyRepeat() {
    stop();
}

void KeyRepeat::clearTables() {
    for (int key = 0; key < KEY_CODE_COUNT; ++key) {
        mPressedTime[key] = 0;
        mPressedCount[key] = 0;
    }
    tprintf("clear repeat time\n");
}

bool KeyRepeat::start() {
    if (mThread)
        return true;
    mLock = SDL_CreateMutex();
    mCond = SDL_CreateCond();
    if (!mLock || !mCond) {
        tprintf("repeat key: SDL mutex/cond fail : %s\n", SDL_GetError());
        stop();
        return false;
    }
    mRun = true;
    tprintf("init check_repeat_thread\n");
    mThread = SDL_CreateThread(threadMain, "repeatkey", this);
    if (!mThread) {
        tprintf("repeat key: SDL_CreateThread fail : %s\n", SDL_GetError());
        stop();
        return false;
    }
    return true;
}

void KeyRepeat::stop() {
    {
        SdlLock lock(mLock);
        mRun = false;
        if (mCond)
            SDL_CondSignal(mCond);
    }
    if (mThread) {
        SDL_WaitThread(mThread, nullptr);
        mThread = nullptr;
        tprintf("deinit check_repeat_thread\n");
    }
    if (mLock)
        SDL_DestroyMutex(mLock);
    if (mCond)
        SDL_DestroyCond(mCond);
    mLock = nullptr;
    mCond = nullptr;
}

void KeyRepeat::update(int key) {
    if (!validKey(key))
        return;
    int64_t now = static_cast<int64_t>(panoraClockMs());
    {
        SdlLock lock(mLock);
        for (int other = 0; other < KEY_CODE_COUNT; ++other) {
            if (other == key)
                continue;
            mPressedTime[other] = 0;
            mPressedCount[other] = 0;
        }
        mPressedTime[key] = now;
    }
    tprintf("set repeat time %ld\n", static_cast<long>(now));
}

void KeyRepeat::reset() {
    {
        SdlLock lock(mLock);
        for (int key = 0; key < KEY_CODE_COUNT; ++key) {
            mPressedTime[key] = 0;
            mPressedCount[key] = 0;
        }
        if (mCond)
            SDL_CondSignal(mCond);
    }
    tprintf("clear repeat time\n");
}

void KeyRepeat::button(bool pressed) {
    if (pressed == (mClearOn == ClearOn::ButtonPress))
        reset();
}

int KeyRepeat::pass(uint64_t now) {
    int posted;
    {
        SdlLock lock(mLock);
        posted = passLocked(now);
    }
    if (posted > 0 && mTone)
        mTone();
    return posted;
}

int KeyRepeat::passLocked(uint64_t now) {
    int posted = 0;
    int64_t at = static_cast<int64_t>(now);
    for (int key = KEY_UP; key <= KEY_RIGHT; ++key) {
        if (mPressedTime[key] == 0)
            continue;
        int64_t held = at - mPressedTime[key];
        int64_t limit = mPressedCount[key] == 0 ? kFirstDelayMs : kNextDelayMs;
        if (held <= limit)
            continue;
        pushUserEvent(key);
        ++mPressedCount[key];
        tprintf("%ld send repeat key %d, count %d, diff %ld\n", static_cast<long>(at), key,
                mPressedCount[key], static_cast<long>(held));
        mPressedTime[key] = at;
        ++posted;
    }
    return posted;
}

int64_t KeyRepeat::pressedTime(int key) {
    if (!validKey(key))
        return 0;
    SdlLock lock(mLock);
    return mPressedTime[key];
}

int KeyRepeat::pressedCount(int key) {
    if (!validKey(key))
        return 0;
    SdlLock lock(mLock);
    return mPressedCount[key];
}

int KeyRepeat::threadMain(void* arg) {
    auto* self = static_cast<KeyRepeat*>(arg);
    if (!self)
        return 0;
    for (;;) {
        int posted;
        {
            SdlLock lock(self->mLock);
            if (self->mRun && self->mCond)
                SDL_CondWaitTimeout(self->mCond, self->mLock, kWakeMs);
            if (!self->mRun || !self->mCond)
                return 0;
            posted = self->passLocked(panoraClockMs());
        }
        self->mPasses.fetch_add(1);
        if (posted > 0 && self->mTone)
            self->mTone();
    }
}
