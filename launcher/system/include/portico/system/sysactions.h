// The system page's rows that cannot be undone: power off, restart into
// flash mode, the factory reset and the refresh of the game lists. Each
// row's action asks first in a dialog; OK runs the work in a progress
// dialog, on its thread, until the work returns. Outside programs
// ("poweroff", "reboot") run as argument vectors.
#pragma once

#include <panora/action.h>

namespace portico {

// What the factory reset leaves in the access point's configuration.
inline constexpr const char* kFactoryHotspotSsid = "KAVLON-AP";
// Every device gets the same passphrase: a build setting, 8 decimal digits.
inline constexpr const char* kFactoryHotspotPassphrase = PORTICO_FACTORY_HOTSPOT_PSK;

// The files the factory reset removes besides the game lists' own.
inline constexpr const char* kLanguageInitedFile = "/mnt/UDISK/.inited.lang";
inline constexpr const char* kVideoPlayerSettings = "/mnt/UDISK/player.json";
inline constexpr const char* kStreamingSettings = "/mnt/UDISK/moonlight.json";
// The Wi-Fi client's configuration and its factory copy.
inline constexpr const char* kWpaSupplicantConf = "/etc/wifi/wpa_supplicant.conf";
inline constexpr const char* kWpaSupplicantFactory = "/etc/wifi/wpa_supplicant_original.conf";

// The string ids of the four dialogs.
inline constexpr int kTextPowerOff = 86;
inline constexpr int kTextFlashMode = 29;
inline constexpr int kTextRebootFlash = 146;
inline constexpr int kTextResumeDefault = 67;
inline constexpr int kTextResumeMessage = 68;
inline constexpr int kTextReset = 70;
inline constexpr int kTextRefreshRoms = 54;
inline constexpr int kTextRefreshMessage = 69;
inline constexpr int kTextRefresh = 53;

}  // namespace portico

// Each pushes its dialog (over a snapshot of the screen) on the window
// stack; OK runs the work in a progress dialog, Cancel changes nothing. 0.
class PowerOffAction : public Action {
public:
    PowerOffAction() : Action(-1) {}
    int dowork(void* arg) override;
};

class RebootEfexAction : public Action {
public:
    RebootEfexAction() : Action(-1) {}
    int dowork(void* arg) override;
};

class FactoryResetAction : public Action {
public:
    FactoryResetAction() : Action(-1) {}
    int dowork(void* arg) override;
};

class RefreshRomsAction : public Action {
public:
    RefreshRomsAction() : Action(-1) {}
    int dowork(void* arg) override;
};

// Runs "reboot efex" (the system-on-chip's flashing mode). 60.
int rebootefex(void* arg);

// The factory reset: the ROM databases, the emulators' key configurations
// and the list position file (removeDBAndKeymap), the favourites, the
// settings documents, the recent list, the Wi-Fi client's saved networks
// (the factory copy copied over them) and the hotspot's name and passphrase
// (the factory ones); then sync and "reboot". Nothing else is removed: the
// games and everything else on the card stay. 60.
int removeuserdata(void* arg);
