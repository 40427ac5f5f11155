// A display driver for tests: records every open, request (with its four
// argument words and, for layer requests, the configuration passed) and
// close, and answers like the device: brightness set and get, one layer
// configuration read and written. Installed for its lifetime.
#pragma once

#include <errno.h>

#include <set>
#include <vector>

#include "statora/disp_driver.h"

namespace statora_test {

class FakeDispDriver : public statora::DispDriver {
public:
    struct Call {
        int fd;
        unsigned long request;
        unsigned long args[4];
        DispLayerConfig layer;  // what a layer request carried in (zero otherwise)
    };

    FakeDispDriver() { previous_ = statora::setDispDriver(this); }
    ~FakeDispDriver() override { statora::setDispDriver(previous_); }
    FakeDispDriver(const FakeDispDriver&) = delete;
    FakeDispDriver& operator=(const FakeDispDriver&) = delete;

    // Behaviour.
    bool openFails = false;
    std::set<unsigned long> failingRequests;  // these return -1 with EINVAL
    int brightness = 0;                       // answer of DISP_LCD_GET_BRIGHTNESS
    DispLayerConfig layer{};                  // the layer's configuration in the driver

    // Record.
    std::vector<Call> calls;
    int opens = 0;
    std::vector<int> closed;

    int open() override {
        if (openFails) {
            errno = ENOENT;
            return -1;
        }
        ++opens;
        return 100 + opens;
    }

    int request(int fd, unsigned long request, unsigned long args[4]) override {
        Call call{fd, request, {args[0], args[1], args[2], args[3]}, {}};
        bool layerRequest = request == DISP_LAYER_GET_CONFIG || request == DISP_LAYER_SET_CONFIG;
        auto* config = reinterpret_cast<DispLayerConfig*>(args[1]);
        if (layerRequest && config) call.layer = *config;
        calls.push_back(call);
        if (failingRequests.count(request)) {
            errno = EINVAL;
            return -1;
        }
        switch (request) {
            case DISP_LCD_SET_BRIGHTNESS:
                brightness = static_cast<int>(args[1]);
                return 0;
            case DISP_LCD_GET_BRIGHTNESS:
                return brightness;
            case DISP_LAYER_GET_CONFIG:
                if (config) *config = layer;
                return 0;
            case DISP_LAYER_SET_CONFIG:
                if (config) layer = *config;
                return 0;
            default:
                errno = ENOTTY;
                return -1;
        }
    }

    void close(int fd) override { closed.push_back(fd); }

    std::vector<unsigned long> requests() const {
        std::vector<unsigned long> out;
        for (const Call& c : calls) out.push_back(c.request);
        return out;
    }

private:
    statora::DispDriver* previous_ = nullptr;
};

}  // namespace statora_test
