// The Wi-Fi client and the Bluetooth stack, started and stopped for the key
// and power daemon and the hardware request service. Each sequence runs its
// own command lines (argument vectors), in its order, with its waits on the
// clock it is given; processes are found through /proc.
#pragma once

#include <stdint.h>

#include <string>

#include "services/clock.h"
#include "services/proc.h"

namespace services {

// Flag files of the Bluetooth stack.
inline constexpr const char* kBluetoothReadyFlag = "/tmp/bluetooth_ready";  // the audio stack is up
inline constexpr const char* kBtDevAddrFlag = "/tmp/btdev_addr";            // an audio device is in use
// The radio's kill switch.
inline constexpr const char* kRfkillState = "/sys/class/rfkill/rfkill0/state";

class Radio {
public:
    // How long the Bluetooth start waits for the controller to report
    // "UP RUNNING" before it goes on without.
    static constexpr int64_t kControllerWaitMs = 10000;

    explicit Radio(Clock& clock, std::string procDir = kProcDir)
        : clock_(clock), procDir_(std::move(procDir)) {}

    // Key and power daemon, before the screen goes off: "ifconfig wlan0
    // down", "killall -15 wpa_supplicant" when it runs, "killall -15
    // udhcpc", 1 s of sleep. Whether wpa_supplicant ran.
    bool wifi_stop();
    // Key and power daemon, after the screen comes back: the client stopped
    // and started again (wpa_supplicant from PATH), "udhcpc -i wlan0" in the
    // background.
    void wifi_restart();

    // Hardware request service: the client stopped and started again
    // ("/usr/sbin/wpa_supplicant"); when wpa_supplicant then runs,
    // "udhcpc -i wlan0" in the background. Whether it runs.
    bool wifi_turn_on();
    // Hardware request service: the client stopped.
    void wifi_turn_off();

    // Every part of the Bluetooth stack stopped, whatever runs, and the
    // radio switched off.
    void bluetooth_stop();
    // Hardware request service: bluetooth_stop, the radio switched on and
    // the stack started (controller, bluetoothd, power on, pairwell).
    void bluetooth_turn_on();
    // Key and power daemon, before suspend: the parts of the stack that run
    // stopped, the Bluetooth flags removed, the radio switched off. Whether
    // Bluetooth ran (hciattach and bluetoothd), so that it is started again
    // after wake-up.
    bool bluetooth_suspend();
    // Key and power daemon, after wake-up when Bluetooth ran: the stack
    // started again.
    void bluetooth_wake();
    // Key and power daemon, every second: while bluetoothd runs, bluealsa is
    // started when it does not run, and "/tmp/bluetooth_ready" kept.
    void bluetooth_audio_check();

    // "echo 1" or "echo 0" into the kill switch.
    void set_rfkill(bool on);
    // "hciconfig hci0 up" every 100 ms until "hciconfig" reports
    // "UP RUNNING", at most kControllerWaitMs: false (logged) when it never
    // did.
    bool wait_for_controller();

private:
    bool running(const char* name);
    void stopWifiClient();
    void startBluetoothStack(const char* what);

    Clock& clock_;
    std::string procDir_;
};

}  // namespace services
