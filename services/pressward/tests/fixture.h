// A pressward on a stepped clock over the sandbox's files: the fake display
// driver and mixer, the LED and rfkill attributes, recording fakes of the
// device's scripts and radio tools, and the live record in private shared
// memory.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fakemixer.h"
#include "flags.h"
#include "keypower.h"
#include "services/clock.h"
#include "services/radio.h"
#include "statora/keyshm.h"
#include "statora_test/fake_disp.h"
#include "testsupport/background.h"
#include "testsupport/sandbox.h"

namespace pressward_test {

using Args = std::vector<std::string>;
using Calls = std::vector<Args>;

inline constexpr const char* kEffectLR = "/sys/class/led_anim/effect_lr";
inline constexpr const char* kEffectM = "/sys/class/led_anim/effect_m";
inline constexpr const char* kDocument = "/mnt/UDISK/system.json";
// The codec's attenuation control: 63 silent, 0 loudest.
inline constexpr unsigned kCodecControl = 3;

inline Calls operator+(Calls a, const Calls& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class Pressward : public testing::Test {
protected:
    void SetUp() override {
        fakemixer::reset();
        fakemixer::addControl(0, kCodecControl, 2, 0, 63);
        ASSERT_GE(InitKeyShm(&gShmInfo), 0);
        SetKeyShm(&gShmInfo, MONITOR_VOLUME, 5);
        SetKeyShm(&gShmInfo, MONITOR_BRIGHTNESS, 5);
        SetKeyShm(&gShmInfo, MONITOR_VOLUME_CHANGED, 0);
        SetKeyShm(&gShmInfo, MONITOR_DIM_TIME, 300);
        for (const char* flag : {pressward::kSystemSuspend, pressward::kStayAlive, pressward::kStayAwake,
                                 pressward::kKeyTestMode, pressward::kPoweroffFlag, pressward::kBlinkTestFlag,
                                 pressward::kShowPanel, pressward::kHidePanel, pressward::kKeyPressedCount,
                                 pressward::kHotKeyShow, pressward::kGrabFlag, kDocument,
                                 services::kBluetoothReadyFlag, services::kBtDevAddrFlag}) {
            sandbox::removeAll(flag);
        }
        sandbox::makeDirs("/tmp/kavlon_osd");
        for (const char* node : {kEffectLR, kEffectM, services::kRfkillState, pressward::kPowerStateNode})
            sandbox::writeFile(node, "");
        for (const char* tool :
             {pressward::kVolumeMessage, pressward::kBacklightMessage, pressward::kBatteryLowMessage,
              pressward::kChargerOnMessage, pressward::kChargerOffMessage, pressward::kLowBatteryLed,
              pressward::kKillApps, "/etc/init.d/hciattach", "/etc/bluetooth/bluetoothd",
              "/usr/bin/bluetoothctl", "/usr/kavlon/bin/pairwell", "/usr/bin/bluealsa",
              "/usr/bin/hciconfig"}) {
            sandbox::fakeTool(tool);
        }
        sandbox::fakeTool("hciconfig", "[ \"$#\" -eq 0 ] && echo '\tUP RUNNING '; exit 0");
        sandbox::clearAllToolCalls();
        disp.setBrightness(112);
        disp.clearCalls();
        keys = std::make_unique<pressward::KeyPower>(clock, radio, &gShmInfo, theme);
        // Well past the start, which counts as a wake-up.
        clock.advance(1000);
    }

    void key(uint16_t code, int32_t value) { keys->handleEvent(pressward::kEventKey, code, value); }
    void axis(uint16_t code, int32_t value) { keys->handleEvent(pressward::kEventAxis, code, value); }
    // A key pressed and released at once.
    void tap(uint16_t code) {
        key(code, 1);
        key(code, 0);
    }
    // A key held `ms` on the repeat thread's 100 ms passes, then released.
    void hold(uint16_t code, int64_t ms) {
        key(code, 1);
        for (int64_t held = 0; held < ms; held += 100) {
            clock.advance(100);
            keys->repeatPass();
        }
        key(code, 0);
    }
    // Sleep passes, one a second, for `seconds`.
    void idle(int seconds) {
        for (int i = 0; i < seconds; ++i) {
            clock.advance(1000);
            keys->sleepPass();
        }
    }

    int slot(MonitorValue key) { return GetKeyShm(&gShmInfo, key); }
    int kernelBrightness() { return disp.state().brightness; }
    std::vector<int> codec() { return fakemixer::values(0, kCodecControl); }
    bool flag(const char* path) { return sandbox::exists(path); }
    // The arguments of each call of a script or tool.
    Calls calls(const std::string& tool) { return sandbox::toolCalls(tool); }
    // Every call so far once `count` have come (programs started in the
    // background record theirs a little later).
    Calls allCalls(size_t count) {
        sandbox::waitUntil([&] { return sandbox::allToolCalls().size() >= count; });
        return sandbox::allToolCalls();
    }

    statora_test::FakeDisp disp;
    services::SteppedClock clock;
    // The radio's waits move a clock of their own, so the daemon's times
    // stay as the test steps them.
    services::SteppedClock radioClock;
    services::Radio radio{radioClock};
    std::string theme;
    std::unique_ptr<pressward::KeyPower> keys;
};

// The codec's value for a volume level.
inline int codecValue(int level) {
    return level <= 0 ? 63 : (20 - level) * 48 / 20;
}

}  // namespace pressward_test
