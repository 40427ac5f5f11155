#include "panora/bgworker.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <sys/prctl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gate.h"

namespace {

// What the jobs did, in order, as "work J1", "notify J1", "delete J1".
class Journal {
public:
    void add(const std::string& line) {
        std::lock_guard<std::mutex> l(mMutex);
        mLines.push_back(line);
        mChanged.notify_all();
    }
    std::vector<std::string> lines() {
        std::lock_guard<std::mutex> l(mMutex);
        return mLines;
    }
    // Waits (generously) until `line` has been recorded.
    bool waitFor(const std::string& line) {
        std::unique_lock<std::mutex> l(mMutex);
        return mChanged.wait_for(l, std::chrono::seconds(20), [&] {
            for (const auto& s : mLines)
                if (s == line)
                    return true;
            return false;
        });
    }

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::vector<std::string> mLines;
};

class Job : public BGWorker {
public:
    Job(std::string name, Journal& journal, Gate* gate = nullptr)
        : mName(std::move(name)), mJournal(journal), mGate(gate) {}
    ~Job() override { mJournal.add("delete " + mName); }
    void work() override {
        char thread[16] = {};
        prctl(PR_GET_NAME, thread);
        mJournal.add("work " + mName + " on " + thread);
        if (mGate)
            mGate->pass();
    }
    void notify() override { mJournal.add("notify " + mName); }

private:
    std::string mName;
    Journal& mJournal;
    Gate* mGate;
};

// Run when a BGWorkThread's destructor has stopped the thread and starts to
// wait for it (set by a test, else null).
std::function<void()> sOnJoin;

bool onWorkerThread() {
    char thread[16] = {};
    prctl(PR_GET_NAME, thread);
    return strcmp(thread, "bgworker") == 0;
}

// Holds the worker thread at a chosen point until a test lets it go on.
struct Stop {
    Gate arrived, go;
    void arrive() {
        arrived.open();
        go.pass();
    }
};

// Set by a test: the worker thread waits for a job (sIdle), or is held at
// its next mutex lock (sHoldAtLock, used once).
std::atomic<Stop*> sIdle{nullptr};
std::atomic<Stop*> sHoldAtLock{nullptr};

}  // namespace

// The library's locks and waits land here, on every thread; only the worker
// thread is ever held.
extern "C" int SDL_LockMutex(SDL_mutex* mutex) {
    using Lock = int (*)(SDL_mutex*);
    static Lock real = reinterpret_cast<Lock>(dlsym(RTLD_NEXT, "SDL_LockMutex"));
    if (sHoldAtLock.load() && onWorkerThread()) {
        if (Stop* stop = sHoldAtLock.exchange(nullptr))
            stop->arrive();
    }
    return real(mutex);
}

extern "C" int SDL_CondWait(SDL_cond* cond, SDL_mutex* mutex) {
    using Wait = int (*)(SDL_cond*, SDL_mutex*);
    static Wait real = reinterpret_cast<Wait>(dlsym(RTLD_NEXT, "SDL_CondWait"));
    if (sIdle.load() && onWorkerThread()) {
        // The mutex is held until the wait begins, so a job added after
        // this is seen by the wait.
        if (Stop* idle = sIdle.exchange(nullptr))
            idle->arrive();
    }
    return real(cond, mutex);
}

// The destructor's wait for the worker thread; the library's call lands here.
extern "C" void SDL_WaitThread(SDL_Thread* thread, int* status) {
    using Wait = void (*)(SDL_Thread*, int*);
    static Wait real = reinterpret_cast<Wait>(dlsym(RTLD_NEXT, "SDL_WaitThread"));
    if (sOnJoin)
        sOnJoin();
    real(thread, status);
}

namespace {

std::vector<std::string> ran(const std::vector<std::string>& lines) {
    std::vector<std::string> names;
    for (const auto& l : lines)
        if (l.rfind("work ", 0) == 0)
            names.push_back(l.substr(5, l.find(' ', 5) - 5));
    return names;
}

TEST(BGWorkThread, NewestWaitingJobRunsFirstAndOldestIsDropped) {
    Journal journal;
    Gate gate;
    auto thread = std::make_unique<BGWorkThread>(2);
    thread->addWorker(new Job("J1", journal, &gate));
    ASSERT_TRUE(journal.waitFor("work J1 on bgworker"));
    thread->addWorker(new Job("J2", journal));
    thread->addWorker(new Job("J3", journal));
    thread->addWorker(new Job("J4", journal));
    // J2 was the oldest waiting job when J4 came: deleted without running.
    EXPECT_EQ(journal.lines().back(), "delete J2");
    gate.open();
    ASSERT_TRUE(journal.waitFor("delete J3"));
    thread.reset();
    EXPECT_EQ(journal.lines(),
              (std::vector<std::string>{"work J1 on bgworker", "delete J2", "notify J1", "delete J1",
                                        "work J4 on bgworker", "notify J4", "delete J4",
                                        "work J3 on bgworker", "notify J3", "delete J3"}));
}

TEST(BGWorkThread, QueueLengthOfZeroOrLessMeansFive) {
    for (int maxLen : {0, -3}) {
        Journal journal;
        Gate gate;
        {
            BGWorkThread thread(maxLen);
            thread.addWorker(new Job("run", journal, &gate));
            ASSERT_TRUE(journal.waitFor("work run on bgworker"));
            for (int i = 1; i <= 6; ++i) thread.addWorker(new Job(std::to_string(i), journal));
            gate.open();
            ASSERT_TRUE(journal.waitFor("delete 2"));
        }
        EXPECT_EQ(ran(journal.lines()), (std::vector<std::string>{"run", "6", "5", "4", "3", "2"}))
            << "maxLen " << maxLen;
    }
}

TEST(BGWorkThread, DestructorDeletesWaitingJobsUnrun) {
    Journal journal;
    Gate gate;
    auto thread = std::make_unique<BGWorkThread>(5);
    thread->addWorker(new Job("J1", journal, &gate));
    ASSERT_TRUE(journal.waitFor("work J1 on bgworker"));
    for (const char* name : {"J2", "J3", "J4"}) thread->addWorker(new Job(name, journal));
    // The destructor stops the thread, then waits for the running job: the
    // job ends only once the destructor waits.
    sOnJoin = [&] { gate.open(); };
    thread.reset();
    sOnJoin = nullptr;
    auto lines = journal.lines();
    EXPECT_EQ(ran(lines), std::vector<std::string>{"J1"});
    // The running job still finished: its notify ran before it was deleted.
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3),
              (std::vector<std::string>{"work J1 on bgworker", "notify J1", "delete J1"}));
    EXPECT_EQ(lines.size(), 6u);
    for (const char* name : {"delete J2", "delete J3", "delete J4"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), name), lines.end()) << name;
}

// Records whether it started after the destructor had begun.
class LateJob : public BGWorker {
public:
    LateJob(std::atomic<bool>& destroying, std::atomic<int>& late, std::atomic<int>& ran)
        : mDestroying(destroying), mLate(late), mRan(ran) {}
    void work() override {
        ++mRan;
        if (mDestroying)
            ++mLate;
    }
    void notify() override {}

private:
    std::atomic<bool>& mDestroying;
    std::atomic<int>& mLate;
    std::atomic<int>& mRan;
};

TEST(BGWorkThread, DestructorStartsNoWaitingJob) {
    // The worker is woken for a job and held at its next lock; the
    // destructor then runs to its wait for the thread. A job still waiting
    // when the destructor stopped the thread must not start.
    std::atomic<bool> destroying{false};
    std::atomic<int> late{0}, ran{0};
    Stop idle, held;
    idle.go.open();
    sIdle = &idle;
    auto thread = std::make_unique<BGWorkThread>(5);
    ASSERT_TRUE(idle.arrived.pass());
    sHoldAtLock = &held;
    thread->addWorker(new LateJob(destroying, late, ran));
    ASSERT_TRUE(held.arrived.pass());
    destroying = true;
    sOnJoin = [&] { held.go.open(); };
    thread.reset();
    sOnJoin = nullptr;
    sHoldAtLock = nullptr;
    EXPECT_EQ(late, 0);
    EXPECT_LE(ran, 1);
}

// A job as the toolkit's users write it: the result travels to the UI thread
// as an SDL user event.
class EventJob : public BGWorker {
public:
    explicit EventJob(int code) : mCode(code) {}
    void work() override { mResult = new int(mCode * 10); }
    void notify() override {
        SDL_Event e{};
        e.type = SDL_USEREVENT;
        e.user.code = mCode;
        e.user.data1 = mResult;
        SDL_PushEvent(&e);
    }

private:
    int mCode;
    int* mResult = nullptr;
};

TEST(BGWorkThread, ResultsReachTheUiThreadAsUserEvents) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    {
        BGWorkThread thread(10);
        for (int code = 60; code < 63; ++code) thread.addWorker(new EventJob(code));
        std::vector<int> codes;
        SDL_Event e;
        while (codes.size() < 3 && SDL_WaitEventTimeout(&e, 20000)) {
            if (e.type != SDL_USEREVENT)
                continue;
            std::unique_ptr<int> result(static_cast<int*>(e.user.data1));
            ASSERT_TRUE(result);
            EXPECT_EQ(*result, e.user.code * 10);
            codes.push_back(e.user.code);
        }
        ASSERT_EQ(codes.size(), 3u);
        // However the worker interleaved with the adds, each result came once.
        std::sort(codes.begin(), codes.end());
        EXPECT_EQ(codes, (std::vector<int>{60, 61, 62}));
    }
    SDL_Quit();
}

}  // namespace
