#include "services/radio.h"

#include <signal.h>

#include <string>
#include <vector>

#include "services/command.h"
#include "statora/flagfile.h"
#include "statora/logger.h"

namespace services {
namespace {

using Args = std::vector<std::string>;

const Args kWifiDown = {"ifconfig", "wlan0", "down"};
const Args kWifiUp = {"ifconfig", "wlan0", "up"};
// The client's options; the program is found in PATH or named by its path.
const Args kWpaOptions = {
    "-B", "-D", "nl80211", "-iwlan0", "-c", "/etc/wifi/wpa_supplicant.conf", "-O", "/etc/wifi/sockets"};
const Args kDhcpClient = {"udhcpc", "-i", "wlan0"};

Args wpaSupplicant(const char* program) {
    Args argv = {program};
    argv.insert(argv.end(), kWpaOptions.begin(), kWpaOptions.end());
    return argv;
}

constexpr const char* kHciattach = "/etc/init.d/hciattach";
constexpr const char* kBluetoothd = "/etc/bluetooth/bluetoothd";
constexpr const char* kBluetoothctl = "/usr/bin/bluetoothctl";
constexpr const char* kPairwell = "/usr/kavlon/bin/pairwell";
constexpr const char* kBluealsa = "/usr/bin/bluealsa";

}  // namespace

bool Radio::running(const char* name) {
    return check_process_exist(name, false, false, procDir_.c_str()) >= 0;
}

void Radio::stopWifiClient() {
    runCommand(kWifiDown);
    killAll(SIGTERM, "wpa_supplicant");
    killAll(SIGTERM, "udhcpc");
}

bool Radio::wifi_stop() {
    runCommand(kWifiDown);
    const bool ran = running("wpa_supplicant");
    if (ran)
        killAll(SIGTERM, "wpa_supplicant");
    killAll(SIGTERM, "udhcpc");
    clock_.sleepMs(1000);
    return ran;
}

void Radio::wifi_restart() {
    stopWifiClient();
    runCommand(kWifiUp);
    runCommand(wpaSupplicant("wpa_supplicant"));
    startCommand(kDhcpClient);
}

bool Radio::wifi_turn_on() {
    stopWifiClient();
    runCommand(kWifiUp);
    runCommand(wpaSupplicant("/usr/sbin/wpa_supplicant"));
    if (!running("wpa_supplicant")) {
        tprintf("wpa_supplicant quit\n");
        return false;
    }
    tprintf("wpa_supplicant run\n");
    startCommand(kDhcpClient);
    return true;
}

void Radio::wifi_turn_off() {
    stopWifiClient();
}

void Radio::set_rfkill(bool on) {
    echoTo(kRfkillState, on ? "1" : "0");
}

void Radio::bluetooth_stop() {
    runCommand({kHciattach, "stop"});
    statora::removeFlag(kBluetoothReadyFlag);
    runCommand({kBluetoothd, "stop"});
    killAll(SIGTERM, "bluealsa");
    killAll(SIGKILL, "pairwell");
    killAll(SIGKILL, "bluetoothctl");
    set_rfkill(false);
}

bool Radio::wait_for_controller() {
    const int64_t start = clock_.nowMs();
    bool up = false;
    while (!up) {
        if (clock_.nowMs() - start >= kControllerWaitMs) {
            tprintf("bluetooth controller not up after %d ms, going on\n",
                    static_cast<int>(kControllerWaitMs));
            return false;
        }
        clock_.sleepMs(100);
        tprintf("hciconfig hci0 up\n");
        runCommand({"hciconfig", "hci0", "up"});
        readCommandLines({"hciconfig"}, [&](const std::string& line) {
            tprintf("hciconfig: %s\n", line.c_str());
            if (line.find("UP RUNNING") != std::string::npos)
                up = true;
        });
    }
    return true;
}

void Radio::startBluetoothStack(const char* what) {
    tprintf("%s", what);
    runCommand({kHciattach, "start"});
    clock_.sleepMs(5000);
    wait_for_controller();
    clock_.sleepMs(500);
    runCommand({kBluetoothd, "start"});
    clock_.sleepMs(100);
    runCommand({kBluetoothctl, "power", "on"});
    startCommand({kPairwell});
}

void Radio::bluetooth_turn_on() {
    bluetooth_stop();
    clock_.sleepMs(500);
    set_rfkill(true);
    startBluetoothStack("hciattach restart in ui\n");
}

bool Radio::bluetooth_suspend() {
    bool ran = false;
    if (running("hciattach")) {
        runCommand({kHciattach, "stop"});
        ran = true;
    }
    statora::removeFlag(kBluetoothReadyFlag);
    if (running("bluetoothd")) {
        runCommand({kBluetoothd, "stop"});
        killAll(SIGTERM, "bluealsa");
    } else {
        ran = false;
    }
    if (running("pairwell"))
        killAll(SIGKILL, "pairwell");
    statora::removeFlag(kBtDevAddrFlag);
    set_rfkill(false);
    return ran;
}

void Radio::bluetooth_wake() {
    clock_.sleepMs(100);
    startBluetoothStack("hciattach restart\n");
}

void Radio::bluetooth_audio_check() {
    if (!running("bluetoothd"))
        return;
    if (running("bluealsa")) {
        if (!statora::flagExists(kBluetoothReadyFlag))
            statora::createFlag(kBluetoothReadyFlag);
        return;
    }
    runCommand({"/usr/bin/hciconfig", "hci0", "up"});
    clock_.sleepMs(500);
    startCommand({kBluealsa, "-p", "a2dp-source"});
    clock_.sleepMs(500);
    statora::createFlag(kBluetoothReadyFlag);
}

}  // namespace services
