// Auto-repeat of the held direction: the tables of press times and repeat
// counts per key code, and the thread "repeatkey" that posts the held
// direction again as an SDL user event whose code is the key. A program's
// input reader starts a repeat with update() and clears it with reset();
// the frame loop runs the thread while it runs.
#ifndef PANORA_KEYREPEAT_H
#define PANORA_KEYREPEAT_H

#include <SDL2/SDL.h>
#include <statora/keycodes.h>

#include <atomic>
#include <cstdint>

#include "panora/export.h"

class PANORA_API KeyRepeat {
public:
    // Which pad button event clears the repeat (see button()).
    enum class ClearOn { ButtonRelease, ButtonPress };

    // Before the first repeat a key is held more than kFirstDelayMs, then
    // more than kNextDelayMs between repeats; the thread looks every
    // kWakeMs (or when reset), so a held direction first repeats 500 to
    // 600 ms after the press and then about every 100 ms.
    static constexpr int kFirstDelayMs = 500;
    static constexpr int kNextDelayMs = 30;
    static constexpr int kWakeMs = 100;

    // tone: called on the repeat thread after a pass that posted a repeat
    // (the program decides whether and what it plays); may be null.
    KeyRepeat(ClearOn clearOn, void (*tone)());
    // Stops the thread when it still runs.
    ~KeyRepeat();
    KeyRepeat(const KeyRepeat&) = delete;
    KeyRepeat& operator=(const KeyRepeat&) = delete;

    // Clears both tables without the lock: only while the thread is not
    // running. Logs "clear repeat time".
    void clearTables();
    // Creates the lock and the condition and starts the thread; false (with
    // a log line) when one of them cannot be made.
    bool start();
    // Ends and joins the thread, then destroys the lock and the condition.
    void stop();

    // The key was pressed now: its repeat starts. Every other key's repeat
    // ends, so only the direction last pressed repeats.
    void update(int key);
    // Clears every repeat and wakes the thread.
    void reset();
    // A pad button went down (pressed) or up: clears the repeat when this
    // program clears it on that edge.
    void button(bool pressed);

    // One look at the tables at time now: posts the repeats that are due and
    // returns how many were posted. The thread's work, callable from tests.
    int pass(uint64_t now);
    // Press time (0: not held) and repeats sent of a key code.
    int64_t pressedTime(int key);
    int pressedCount(int key);
    // Passes the thread has finished since it started.
    unsigned passes() const { return mPasses.load(); }

    // Body of the thread; self is the KeyRepeat.
    static int threadMain(void* self);

private:
    int passLocked(uint64_t now);

    ClearOn mClearOn;
    void (*mTone)();
    int64_t mPressedTime[KEY_CODE_COUNT] = {};
    int32_t mPressedCount[KEY_CODE_COUNT] = {};
    SDL_mutex* mLock = nullptr;
    SDL_cond* mCond = nullptr;
    bool mRun = false;
    SDL_Thread* mThread = nullptr;
    std::atomic<unsigned> mPasses{0};
};

#endif
