// The Bluetooth manager's side of its two FIFOs for the launcher's tests:
// the FIFOs made in the sandbox, a thread that reads the requests (each
// ended by its NUL) and answers them as the manager does, through a reply
// the test gives, and the launcher's answer reader bt_thread running over
// them. The ready flag exists while the fake runs.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "portico/system/bluetooth.h"
#include "testsupport/background.h"
#include "testsupport/sandbox.h"

namespace fakebt {

// A paired device's answer element or answer fields, as the manager prints
// them.
inline std::string deviceFields(const std::string& addr, const std::string& icon, const std::string& name,
                                int connected) {
    return "\"addr\":\"" + addr + "\",\"icon\":\"" + icon + "\",\"name\":\"" + name +
           "\",\"path\":\"\",\"theclass\":\"\",\"connected\":" + std::to_string(connected);
}

inline std::string deviceList(int count) {
    std::string text = "{\"func\":\"getdevs\",\"devices\":[";
    for (int i = 0; i < count; ++i) {
        char addr[32];
        snprintf(addr, sizeof addr, "00:11:22:33:44:%02X", i);
        text += (i ? ",{" : "{") +
                deviceFields(addr, "audio-headphones", "Headphones number " + std::to_string(i), 0) + "}";
    }
    return text + "]}";
}

class Manager {
public:
    // What the manager answers to a request ("" for nothing).
    using Reply = std::function<std::string(const std::string& request)>;

    explicit Manager(Reply reply = nullptr) : mReply(std::move(reply)) {
        for (const char* fifo : {kBtRequestFifo, kBtResultFifo}) {
            sandbox::removeAll(fifo);
            EXPECT_EQ(mkfifo(fifo, 0666), 0) << fifo;
        }
        mRequests = open(kBtRequestFifo, O_RDWR | O_CLOEXEC);
        mResults = open(kBtResultFifo, O_RDWR | O_CLOEXEC);
        EXPECT_GE(mRequests, 0);
        EXPECT_GE(mResults, 0);
        sandbox::writeFile(kBtReadyFlag, "");
        mThread = std::thread([this] { serve(); });
    }
    ~Manager() {
        stopReader();
        mRun = false;
        mThread.join();
        close(mRequests);
        close(mResults);
        for (const char* path : {kBtRequestFifo, kBtResultFifo, kBtReadyFlag}) sandbox::removeAll(path);
    }

    // Starts the launcher's answer reader; the destructor stops it.
    void startReader() {
        pthread_mutex_lock(&sLock);
        sBThreadRun = true;
        pthread_mutex_unlock(&sLock);
        ASSERT_EQ(pthread_create(&mReader, nullptr, bt_thread, nullptr), 0);
        mReaderRuns = true;
    }
    void stopReader() {
        if (!mReaderRuns)
            return;
        pthread_mutex_lock(&sLock);
        sBThreadRun = false;
        pthread_mutex_unlock(&sLock);
        pthread_join(mReader, nullptr);
        mReaderRuns = false;
    }

    // Writes answer text into the result FIFO in one write.
    void send(const std::string& text) {
        ASSERT_EQ(write(mResults, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    void setReply(Reply reply) {
        std::lock_guard<std::mutex> lock(mMutex);
        mReply = std::move(reply);
    }
    std::vector<std::string> requests() {
        std::lock_guard<std::mutex> lock(mMutex);
        return mReceived;
    }
    // Waits until the requests received hold request (count times).
    bool waitForRequest(const std::string& request, size_t count = 1) {
        return sandbox::waitUntil(
            [&] {
                std::vector<std::string> all = requests();
                return static_cast<size_t>(std::count(all.begin(), all.end(), request)) >= count;
            },
            10000);
    }

private:
    void serve() {
        std::string pending;
        char buffer[1024];
        while (mRun) {
            struct pollfd ready = {mRequests, POLLIN, 0};
            if (poll(&ready, 1, 10) <= 0)
                continue;
            ssize_t n = read(mRequests, buffer, sizeof buffer);
            if (n <= 0)
                continue;
            pending.append(buffer, static_cast<size_t>(n));
            size_t end;
            while ((end = pending.find('\0')) != std::string::npos) {
                std::string request = pending.substr(0, end);
                pending.erase(0, end + 1);
                Reply reply;
                {
                    std::lock_guard<std::mutex> lock(mMutex);
                    mReceived.push_back(request);
                    reply = mReply;
                }
                std::string answer = reply ? reply(request) : "";
                if (!answer.empty())
                    send(answer);
            }
        }
    }

    Reply mReply;
    int mRequests = -1;
    int mResults = -1;
    std::atomic<bool> mRun{true};
    std::thread mThread;
    std::mutex mMutex;
    std::vector<std::string> mReceived;
    pthread_t mReader{};
    bool mReaderRuns = false;
};

// Empties the client's lists and closes its request channel.
inline void resetClient() {
    pthread_mutex_lock(&sLock);
    sCurrentDevList.clear();
    sNewDevList.clear();
    sRemovedDevList.clear();
    pthread_mutex_unlock(&sLock);
    if (sBTCmdFifo >= 0)
        close(sBTCmdFifo);
    sBTCmdFifo = -1;
    sCheckCurrentDevices = 0;
}

// Short real-time polls, so that the tests run quickly.
inline void shortenTimings() {
    gBtTimings.flagPollMs = 5;
    gBtTimings.answerPollMs = 5;
    gBtTimings.infoGapMs = 1;
    gBtTimings.resumeSettleMs = 1;
    gBtTimings.requestPollMs = 2;
    gBtTimings.switchOffSettleMs = 1;
    gBtTimings.monitorPollMs = 2;
}

inline device_info_t device(const char* addr, const char* icon, const char* name, bool connected) {
    device_info_t d;
    snprintf(d.addr, sizeof d.addr, "%s", addr);
    snprintf(d.icon, sizeof d.icon, "%s", icon);
    snprintf(d.name, sizeof d.name, "%s", name);
    d.connected = connected;
    return d;
}

inline void setCurrent(std::vector<device_info_t> devices) {
    pthread_mutex_lock(&sLock);
    sCurrentDevList = std::move(devices);
    pthread_mutex_unlock(&sLock);
}

// The current devices as "ADDR icon name connected" texts.
inline std::vector<std::string> describe(const std::vector<device_info_t>& devices) {
    std::vector<std::string> out;
    for (const device_info_t& d : devices)
        out.push_back(std::string(d.addr) + " " + d.icon + " " + d.name + " " + (d.connected ? "1" : "0"));
    return out;
}

inline std::vector<std::string> current() {
    pthread_mutex_lock(&sLock);
    std::vector<std::string> out = describe(sCurrentDevList);
    pthread_mutex_unlock(&sLock);
    return out;
}

}  // namespace fakebt
