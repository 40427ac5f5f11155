// Rigs on the seqpacket link to a fake driver: a target recording every
// message its receive thread passes on, and an API context recording every
// indication the API hands to its callback.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "api.h"
#include "bytes.h"
#include "console_capture.h"
#include "fake_driver.h"
#include "target.h"

namespace xqvtest {

// The messages a callback got, copied, from the receive thread.
class MessageLog {
public:
    void add(const uint8_t* message) {
        Bytes copy(message, message + xqv::getU16(message));
        std::lock_guard<std::mutex> lock(mutex_);
        messages_.push_back(std::move(copy));
        changed_.notify_all();
    }

    std::vector<Bytes> all() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return messages_;
    }

    // Waits until a message with this id came.
    bool waitForId(uint16_t id, int timeoutMs = 5000) const {
        return waitFor([id](const Bytes& message) { return xqv::getU16(message.data() + 2) == id; },
                       timeoutMs);
    }

    // Sends a trace indication through `fake` and waits for it: everything
    // the driver sent before it has been handled.
    bool sync(FakeDriver& fake) {
        static uint16_t marker = 0;
        const uint32_t word = 0x5C5C0000u + ++marker;
        fake.send(0x802, words({word}));
        return waitFor(
            [word](const Bytes& message) {
                return isMarker(message) && xqv::getU32(message.data() + 4) == word;
            },
            5000);
    }

    // The messages without the markers of sync().
    std::vector<Bytes> withoutMarkers() const {
        std::vector<Bytes> kept;
        for (const Bytes& message : all())
            if (!isMarker(message))
                kept.push_back(message);
        return kept;
    }

private:
    static bool isMarker(const Bytes& message) {
        return xqv::getU16(message.data() + 2) == 0x802 && message.size() == 8 &&
               (xqv::getU32(message.data() + 4) & 0xFFFF0000u) == 0x5C5C0000u;
    }

    template <typename Match>
    bool waitFor(Match match, int timeoutMs) const {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
            for (const Bytes& message : messages_)
                if (match(message))
                    return true;
            return false;
        });
    }

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Bytes> messages_;
};

// The console, the fake driver and the link to it.
class LinkRig {
public:
    LinkRig() {
        setenv(xqv::kLinkVariable, fake.linkChoice().c_str(), 1);
        connectResult = xqv::adapter_connect(&adapter);
    }

    ~LinkRig() { xqv::adapter_close(&adapter); }

    // In this order: the console is in use before the receive thread starts
    // and until it ended.
    ConsoleCapture capture;
    xqv::ConsoleScope scope{capture.console()};
    FakeDriver fake;
    xqv::Adapter adapter;
    int connectResult = -1;
};

class TargetRig : public LinkRig {
public:
    explicit TargetRig(int bootWaitMs = 20) {
        target = xqv::Target_Create();
        xqv::TargetConfig config;
        config.hiApiVersion = 0x427;
        config.adapter = &adapter;
        config.bootWaitMs = bootWaitMs;
        initResult = xqv::Target_Init(target, &config, &TargetRig::onMessage, this);
        fake.waitForConnections(1);
    }

    ~TargetRig() { xqv::Target_Destroy(target); }

    xqv::Link* link() const { return target->link; }
    std::vector<Bytes> delivered() const { return log.all(); }
    bool waitForId(uint16_t id, int timeoutMs = 5000) const { return log.waitForId(id, timeoutMs); }
    bool sync() { return log.sync(fake); }
    std::vector<Bytes> deliveredWithoutMarkers() const { return log.withoutMarkers(); }

    xqv::Target* target = nullptr;
    int initResult = 0;
    MessageLog log;

private:
    static void onMessage(void* context, const uint8_t* message) {
        static_cast<TargetRig*>(context)->log.add(message);
    }
};

// An API context on a target, its firmware marked running, its CLI state
// record `cli`; the fake answers nothing until told to. Boot waits end as
// soon as a boot indication came, or after 3 times `bootWaitMs`.
class ApiRig : public LinkRig {
public:
    explicit ApiRig(int bootWaitMs = 1000) {
        ctx = xqv::XQV_Create(this, nullptr);
        ctx->adapter = &adapter;
        ctx->bootWaitMs = bootWaitMs;
        ctx->cliState = &cli;
        xqv::XQV_SetCallbackFunction(ctx, &ApiRig::onIndication);
        xqv::XQV_SetConnectionType(ctx, 5);
        createResult = xqv::Adapter_CreateTarget(ctx);
        ctx->firmwareRunning = true;
        fake.waitForConnections(1);
    }

    ~ApiRig() { xqv::XQV_Stop(ctx); }

    bool sync() { return indications.sync(fake); }

    xqv::XqvApiContext* ctx = nullptr;
    xqv::CliState cli;
    int createResult = -1;
    MessageLog indications;

private:
    static void onIndication(void* context, const uint8_t* message) {
        static_cast<ApiRig*>(context)->indications.add(message);
    }
};

}  // namespace xqvtest
