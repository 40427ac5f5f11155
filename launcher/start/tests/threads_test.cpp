// The watcher threads against the test's own mount table, device nodes,
// battery files and made-up processes: what each posts, and when.
#include <SDL2/SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <testsupport/background.h>
#include <testsupport/sandbox.h>

#include "events.h"
#include "portico/events.h"
#include "portico/settings.h"
#include "portico/start.h"
#include "portico/system/bluetooth.h"
#include "portico/threads.h"

namespace {

using namespace portico;
using Clock = std::chrono::steady_clock;

// The user events posted so far, gathered while polling.
class Posted {
public:
    // True once code has been posted count times (within timeoutMs).
    bool waitFor(int code, int count = 1, int timeoutMs = 10000) {
        return sandbox::waitUntil([&] { return take(), times(code) >= count; }, timeoutMs);
    }
    int times(int code) const { return static_cast<int>(std::count(mCodes.begin(), mCodes.end(), code)); }
    void take() {
        SDL_PumpEvents();
        for (int code : events::takeUserCodes()) {
            mCodes.push_back(code);
            mWhen.push_back(Clock::now());
        }
    }
    const std::vector<int>& codes() const { return mCodes; }
    Clock::time_point when(int code) const {
        auto at = std::find(mCodes.begin(), mCodes.end(), code);
        return mWhen[at - mCodes.begin()];
    }

private:
    std::vector<int> mCodes;
    std::vector<Clock::time_point> mWhen;
};

class ThreadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER), 0) << SDL_GetError();
        events::flush();
    }
    void TearDown() override {
        stopHotplugThread();
        if (mHotplug)
            SDL_WaitThread(mHotplug, nullptr);
        stopRoutineThread();
        if (mRoutine)
            SDL_WaitThread(mRoutine, nullptr);
        SDL_DestroyCond(routine_thread_cond);
        SDL_DestroyMutex(routine_thread_lock);
        routine_thread_cond = nullptr;
        routine_thread_lock = nullptr;
        SDL_Quit();
    }
    // Returns once the thread has noted what is there at its start.
    void startHotplug() {
        ASSERT_NE(mHotplug = startHotplugThread(), nullptr);
        ASSERT_TRUE(sandbox::waitUntil(hotplugThreadWatching, 10000));
    }
    void startRoutine() {
        routine_thread_lock = SDL_CreateMutex();
        routine_thread_cond = SDL_CreateCond();
        routine_thread_run = 1;
        ASSERT_NE(mRoutine = SDL_CreateThread(routine_thread, "statroutinethread", nullptr), nullptr);
    }
    SDL_Thread* mHotplug = nullptr;
    SDL_Thread* mRoutine = nullptr;
    Posted posted;
};

void mountCard() {
    ASSERT_EQ(mount("card", "/mnt/SDCARD", "tmpfs", 0, "size=64k"), 0) << strerror(errno);
}

void unmountCard() {
    ASSERT_EQ(umount("/mnt/SDCARD"), 0) << strerror(errno);
}

void setBtAudio(bool connected) {
    pthread_mutex_lock(&sLock);
    sCurrentDevList.clear();
    device_info_t device;
    strcpy(device.name, "Headset");
    strcpy(device.addr, "00:11:22:33:44:55");
    strcpy(device.icon, "audio-headset");
    device.connected = connected;
    sCurrentDevList.push_back(device);
    pthread_mutex_unlock(&sLock);
}

TEST_F(ThreadsTest, CardMountedAfterTheStartGivesItsEventsAndItsUnmountTheOther) {
    ASSERT_FALSE(isMounted("/mnt/SDCARD "));
    startHotplug();
    mountCard();
    ASSERT_TRUE(posted.waitFor(EVENT_SDCARD_MOUNTED));
    unmountCard();
    ASSERT_TRUE(posted.waitFor(EVENT_SDCARD_UMOUNTED));
    EXPECT_EQ(posted.codes(), (std::vector<int>{EVENT_SDCARD_MOUNTED, EVENT_SDCARD_UMOUNTED}));
}

TEST_F(ThreadsTest, CardMountedAtTheStartGivesOnlyItsUnmount) {
    mountCard();
    startHotplug();
    // Some passes of the thread over the mounted card, then the unmount.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    unmountCard();
    ASSERT_TRUE(posted.waitFor(EVENT_SDCARD_UMOUNTED));
    EXPECT_EQ(posted.codes(), (std::vector<int>{EVENT_SDCARD_UMOUNTED}));
}

TEST_F(ThreadsTest, HeadphonesComingAndGoingPostAHotplugEventEach) {
    startHotplug();
    sandbox::writeFile("/dev/dsp1", "");
    ASSERT_TRUE(posted.waitFor(EVENT_HOTPLUG));
    unlink("/dev/dsp1");
    ASSERT_TRUE(posted.waitFor(EVENT_HOTPLUG, 2));
}

// Standard output (where the threads log) into a file the test reads while
// they run.
class LogFile {
public:
    explicit LogFile(const char* path) : mPath(path) {
        fflush(stdout);
        mSaved = dup(1);
        int fd = open(path, O_CREAT | O_TRUNC | O_WRONLY, 0644);
        dup2(fd, 1);
        close(fd);
    }
    ~LogFile() {
        fflush(stdout);
        dup2(mSaved, 1);
        close(mSaved);
    }
    // When the line was seen (polling), or nothing within timeoutMs.
    std::optional<Clock::time_point> waitFor(const char* line, int timeoutMs = 10000) {
        if (!sandbox::waitUntil([&] { return sandbox::readFile(mPath).find(line) != std::string::npos; },
                                timeoutMs, 5))
            return std::nullopt;
        return Clock::now();
    }

private:
    std::string mPath;
    int mSaved;
};

TEST_F(ThreadsTest, TwoBluetoothChangesWithinTwoSecondsGiveOneEventTwoSecondsAfterTheLast) {
    sandbox::MadeUpProcess manager({"/usr/bin/pairwell"});
    sandbox::fakeTool("amixer");
    setBtAudio(false);
    startHotplug();
    LogFile log("/tmp/hotplug.log");
    setBtAudio(true);
    auto found = log.waitFor("bt dev :00:11:22:33:44:55 found\n");
    ASSERT_TRUE(found);
    setBtAudio(false);
    Clock::time_point gone = Clock::now();
    auto removed = log.waitFor("bt dev removed\n");
    ASSERT_TRUE(removed);
    if (*removed - *found > std::chrono::milliseconds(1900))
        GTEST_SKIP() << "the machine is too loaded: the thread saw the two changes more than 2 s apart";
    ASSERT_TRUE(posted.waitFor(EVENT_HOTPLUG, 1, 15000));
    // The second change re-armed the notice after it was made: it comes 2 s
    // after that, never from the first change's timer.
    EXPECT_GE(posted.when(EVENT_HOTPLUG) - gone, std::chrono::milliseconds(2000));
    EXPECT_FALSE(posted.waitFor(EVENT_HOTPLUG, 2, 3000));
    EXPECT_EQ(sandbox::toolCalls("amixer"), (std::vector<std::vector<std::string>>{{"-D", "bluealsa"}}));
}

TEST_F(ThreadsTest, FirstStatusTickPostsBatteryAndWifi) {
    startRoutine();
    ASSERT_TRUE(posted.waitFor(EVENT_BATTERY));
    ASSERT_TRUE(posted.waitFor(EVENT_WIFI_REFRESH));
    // An idle device posts nothing more.
    EXPECT_FALSE(posted.waitFor(EVENT_BATTERY, 2, 2500));
    EXPECT_EQ(posted.times(EVENT_WIFI_REFRESH), 1);
}

TEST_F(ThreadsTest, BatteryReadingZeroPostsOnceNotEverySecond) {
    const std::string battery = "/sys/class/power_supply/axp2202-battery/";
    sandbox::writeFile(battery + "capacity", "50\n");
    sandbox::writeFile(battery + "status", "Discharging\n");
    startRoutine();
    ASSERT_TRUE(posted.waitFor(EVENT_BATTERY));
    sandbox::writeFile(battery + "capacity", "0\n");
    ASSERT_TRUE(posted.waitFor(EVENT_BATTERY, 2));
    EXPECT_FALSE(posted.waitFor(EVENT_BATTERY, 3, 2500));
    sandbox::writeFile(battery + "status", "Charging\n");
    EXPECT_TRUE(posted.waitFor(EVENT_BATTERY, 3));
}

TEST_F(ThreadsTest, WifiModeFollowsTheHotspotProcess) {
    startRoutine();
    ASSERT_TRUE(posted.waitFor(EVENT_WIFI_REFRESH));
    sandbox::MadeUpProcess hotspot({"/usr/sbin/hostapd", "-B"});
    EXPECT_TRUE(posted.waitFor(EVENT_WIFI_REFRESH, 2));
}

// The monitor's callback, as the shutdown meets it: still running a poll
// when the shutdown begins.
std::atomic<int> sCalls{0};
std::atomic<int> sLastSwitch{0};
std::atomic<bool> sCallbackLate{false};

void slowCallback(WPA_MSG*) {
    ++sCalls;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    sLastSwitch = GetKeyShm(&gShmInfo, MONITOR_WIFI_SWITCH);
}

TEST(WifiMonitor, TheLastCallbackStillSeesTheRecordWhenTheShutdownDetachesIt) {
    ASSERT_GE(InitKeyShm(&gShmInfo), 0);
    SetKeyShm(&gShmInfo, MONITOR_WIFI_SWITCH, 1);
    sandbox::fakeTool("wpa_cli", "printf 'wpa_state=COMPLETED\\nssid=Home\\n'");
    sandbox::MadeUpProcess client({"/usr/sbin/wpa_supplicant"});
    startLauncherWifiMonitor(slowCallback);
    ASSERT_TRUE(sandbox::waitUntil([] { return sCalls > 0; }, 20000));
    detachSettings();
    EXPECT_FALSE(statora::isAttached(&gShmInfo));
    EXPECT_EQ(sLastSwitch, 1);
    int calls = sCalls;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(sCalls, calls);
    EXPECT_EQ(readWifiStatus().state, 4);
}

}  // namespace
