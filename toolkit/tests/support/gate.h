// A gate a thread waits at until the test opens it; the test can see that a
// thread has come to it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

class Gate {
public:
    void open() {
        std::lock_guard<std::mutex> lock(mMutex);
        mOpen = true;
        mChanged.notify_all();
    }
    // Comes to the gate and waits (generously) for it to open; false when
    // it stays shut.
    bool pass(std::chrono::seconds patience = std::chrono::seconds(60)) {
        std::unique_lock<std::mutex> lock(mMutex);
        mReached = true;
        return mChanged.wait_for(lock, patience, [&] { return mOpen; });
    }
    // Whether a thread has come to the gate.
    bool reached() {
        std::lock_guard<std::mutex> lock(mMutex);
        return mReached;
    }

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    bool mOpen = false;
    bool mReached = false;
};
