#include "requests.h"

#include <cjson/cJSON.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "decimal.h"
#include "services/files.h"
#include "statora/device.h"
#include "statora/flagfile.h"
#include "statora/logger.h"
#include "statora/system_state.h"
#include "statora/volume.h"

namespace rigkeeper {

// The request names.
using namespace services;

namespace {

constexpr mode_t kStatusMode = 0755;

}  // namespace

std::string statusDocument(const SystemStatus& status) {
    cJSON* root = cJSON_CreateObject();
    cJSON_AddNumberToObject(root, "volume", status.volume);
    cJSON_AddNumberToObject(root, "brightness", status.brightness);
    cJSON_AddNumberToObject(root, "volume_maxness", kMaxVolume);
    cJSON_AddNumberToObject(root, "brightness_maxness", kMaxBrightness);
    cJSON_AddNumberToObject(root, "wifi", status.wifi);
    cJSON_AddNumberToObject(root, "bluetooth", status.bluetooth);
    char* printed = cJSON_Print(root);
    std::string text = printed ? printed : "";
    free(printed);
    cJSON_Delete(root);
    return text;
}

bool makeRequestFolder(const char* folder) {
    // The launcher and the device's scripts leave requests here, whatever
    // user they run as.
    return services::makeSharedFolder(folder);
}

void RequestService::pass() {
    wifi();
    bluetooth();
    lights();
    rumble();
    statusAndValues();
}

bool RequestService::pending(const char* name) {
    struct stat st;
    if (lstat(path(name).c_str(), &st) != 0) {
        notFiles_.erase(name);
        return false;
    }
    if (S_ISREG(st.st_mode)) {
        notFiles_.erase(name);
        return true;
    }
    if (notFiles_.insert(name).second)
        tprintf("%s is not a regular file, left alone\n", path(name).c_str());
    return false;
}

void RequestService::done(const char* name) {
    if (statora::removeFlag(path(name).c_str()) != 0)
        tprintf("cannot remove %s: %s\n", path(name).c_str(), strerror(errno));
}

bool RequestService::readValue(const char* name, int max, int* value) {
    char text[kMaxValueText + 1];
    if (services::read_to_buf(path(name).c_str(), text, kMaxValueText) < 0) {
        tprintf("cannot read %s: %s\n", path(name).c_str(), strerror(errno));
        return false;
    }
    *value = std::clamp(statora::leadingDecimal(text), 0, max);
    return true;
}

void RequestService::wifi() {
    if (pending(kWifiTurnOn)) {
        if (radio_.wifi_turn_on()) {
            SetKeyShm(record_, MONITOR_WIFI_SWITCH, 1);
            tprintf("turn on wifi\n");
            saveOneItemInSystemState("wifi", 1);
        }
        done(kWifiTurnOn);
    } else if (pending(kWifiTurnOff)) {
        radio_.wifi_turn_off();
        done(kWifiTurnOff);
        SetKeyShm(record_, MONITOR_WIFI_SWITCH, 0);
        tprintf("turn off wifi\n");
        saveOneItemInSystemState("wifi", 0);
    }
}

void RequestService::bluetooth() {
    if (pending(kBluetoothTurnOn)) {
        if (bluetooth_) {
            radio_.bluetooth_turn_on();
            SetKeyShm(record_, MONITOR_BLUETOOTH_SWITCH, 1);
            tprintf("turn on bt\n");
            saveOneItemInSystemState("bluetooth", 1);
        }
        tprintf("remove turn on flag\n");
        done(kBluetoothTurnOn);
    } else if (pending(kBluetoothTurnOff)) {
        radio_.bluetooth_stop();
        clock_.sleepMs(100);
        SetKeyShm(record_, MONITOR_BLUETOOTH_SWITCH, 0);
        tprintf("turn off bt\n");
        saveOneItemInSystemState("bluetooth", 0);
        done(kBluetoothTurnOff);
        statora::removeFlag(services::kBtDevAddrFlag);
    }
}

void RequestService::lights() {
    if (pending(kLedTurnOn)) {
        setLEDScaleMax(GetKeyShm(record_, MONITOR_LED_BRIGHTNESS));
        SetKeyShm(record_, MONITOR_LED_SWITCH, 1);
        done(kLedTurnOn);
    } else if (pending(kLedTurnOff)) {
        setLEDScaleMax(0);
        SetKeyShm(record_, MONITOR_LED_SWITCH, 0);
        done(kLedTurnOff);
    }
}

void RequestService::rumble() {
    if (pending(kRumbleTurnOn)) {
        setRumbleLevel(GetKeyShm(record_, MONITOR_RUMBLE_LEVEL));
        SetKeyShm(record_, MONITOR_RUMBLE_SWITCH, 1);
        done(kRumbleTurnOn);
    } else if (pending(kRumbleTurnOff)) {
        setRumbleLevel(0);
        SetKeyShm(record_, MONITOR_RUMBLE_SWITCH, 0);
        done(kRumbleTurnOff);
    }
}

void RequestService::writeStatus() {
    SystemStatus status;
    status.volume = GetKeyShm(record_, MONITOR_VOLUME);
    status.brightness = GetKeyShm(record_, MONITOR_BRIGHTNESS);
    status.wifi = GetKeyShm(record_, MONITOR_WIFI_SWITCH);
    status.bluetooth = GetKeyShm(record_, MONITOR_BLUETOOTH_SWITCH);
    // A new file renamed over the old one: a link planted at the name is
    // replaced, never followed.
    const std::string target = path(services::kSystemStatus);
    if (statora::replaceFile(target.c_str(), statusDocument(status).c_str(), kStatusMode) != 0)
        tprintf("cannot write %s: %s\n", target.c_str(), strerror(errno));
}

void RequestService::statusAndValues() {
    int value = 0;
    if (pending(kGetStatus)) {
        writeStatus();
        done(kGetStatus);
    } else if (pending(kSetVolume)) {
        if (readValue(kSetVolume, kMaxVolume, &value)) {
            sunxi_set_volume(value);
            SetKeyShm(record_, MONITOR_VOLUME, value);
            tprintf("system set volume to %d\n", value);
            saveOneItemInSystemState("vol", value);
        }
        done(kSetVolume);
    } else if (pending(kSetBrightness)) {
        if (readValue(kSetBrightness, kMaxBrightness, &value)) {
            setLCDBrightness(value);
            SetKeyShm(record_, MONITOR_BRIGHTNESS, value);
            tprintf("system set brightness to %d\n", value);
            saveOneItemInSystemState("brightness", value);
        }
        done(kSetBrightness);
    }
}

}  // namespace rigkeeper
