// A target on the seqpacket link to a fake driver, recording every message
// its receive thread passes on.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "bytes.h"
#include "console_capture.h"
#include "fake_driver.h"
#include "target.h"

namespace xqvtest {

class TargetRig {
public:
    explicit TargetRig(int bootWaitMs = 20) {
        setenv(xqv::kLinkVariable, fake.linkChoice().c_str(), 1);
        connectResult = xqv::adapter_connect(&adapter);
        target = xqv::Target_Create();
        xqv::TargetConfig config;
        config.hiApiVersion = 0x427;
        config.adapter = &adapter;
        config.bootWaitMs = bootWaitMs;
        initResult = xqv::Target_Init(target, &config, &TargetRig::onMessage, this);
        fake.waitForConnections(1);
    }

    ~TargetRig() {
        xqv::Target_Destroy(target);
        xqv::adapter_close(&adapter);
    }

    xqv::Link* link() const { return target->link; }

    std::vector<Bytes> delivered() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return delivered_;
    }

    // Waits until a message with this id was passed on.
    bool waitForId(uint16_t id, int timeoutMs = 5000) const {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
            for (const Bytes& message : delivered_)
                if (xqv::getU16(message.data() + 2) == id)
                    return true;
            return false;
        });
    }

    // Sends a trace indication and waits for it: everything the driver sent
    // before it has been handled.
    bool sync() {
        static uint16_t marker = 0;
        ++marker;
        fake.send(0x802, words({0x5C5C0000u + marker}));
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(5), [&] {
            for (const Bytes& message : delivered_)
                if (xqv::getU16(message.data() + 2) == 0x802 && message.size() == 8 &&
                    xqv::getU32(message.data() + 4) == 0x5C5C0000u + marker)
                    return true;
            return false;
        });
    }

    // The messages passed on, without the markers of sync().
    std::vector<Bytes> deliveredWithoutMarkers() const {
        std::vector<Bytes> kept;
        for (const Bytes& message : delivered())
            if (!(xqv::getU16(message.data() + 2) == 0x802 && message.size() == 8 &&
                  (xqv::getU32(message.data() + 4) & 0xFFFF0000u) == 0x5C5C0000u))
                kept.push_back(message);
        return kept;
    }

    // In this order: the console is in use before the receive thread starts
    // and until it ended.
    ConsoleCapture capture;
    xqv::ConsoleScope scope{capture.console()};
    FakeDriver fake;
    xqv::Adapter adapter;
    xqv::Target* target = nullptr;
    int connectResult = -1;
    int initResult = 0;

private:
    static void onMessage(void* context, const uint8_t* message) {
        auto* rig = static_cast<TargetRig*>(context);
        Bytes copy(message, message + xqv::getU16(message));
        std::lock_guard<std::mutex> lock(rig->mutex_);
        rig->delivered_.push_back(std::move(copy));
        rig->changed_.notify_all();
    }

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Bytes> delivered_;
};

}  // namespace xqvtest
