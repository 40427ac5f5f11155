// The hotspot page (window type 38): the switch that turns wlan0 into an
// access point and back, and the network's name and passphrase, kept in
// "/etc/wifi/hostapd.conf" and typed on the on-screen keyboard. The switch
// slot MONITOR_HOSTAP_SWITCH reaches the settings document when the page
// goes. UI thread only; the mode switches block it while they run.
#pragma once

#include <SDL2/SDL.h>

#include <string>

#include <panora/action.h>
#include <panora/settingmenu.h>
#include <panora/surface.h>

#include "portico/system/wifi.h"

namespace portico {

inline constexpr const char* kHotspotTextField = "skin/bg-setting-textfield.png";
// What hostapd takes: a name of 1 to 32 bytes; a passphrase of 8 to 63
// printable ASCII characters, or only blanks for an open network.
inline constexpr size_t kSsidMaxBytes = 32;

// A name hostapd takes: 1 to 32 bytes, no control characters.
bool hotspotSsidValid(const std::string& ssid);
// The passphrase as its row shows it: one bullet per character.
std::string hiddenPassphrase(const std::string& passphrase);

}  // namespace portico

// Opens the keyboard (title mTitle, "Save", empty) over the page; its
// HotspotWriteAction stores what is typed under mKey. -1.
class HotspotImePopupAction : public Action {
public:
    HotspotImePopupAction(std::string file, std::string key, int title)
        : Action(-1), mFile(std::move(file)), mKey(std::move(key)), mTitle(title) {}
    int dowork(void* arg) override;

    std::string mFile;
    std::string mKey;
    int mTitle;
};

// The keyboard's confirm with the typed text (a NUL-terminated text or
// null): a new name (the running access point restarted to take it) or a
// new passphrase (blanks only: the network becomes open; it takes effect at
// the next start of the access point). A value hostapd would refuse is
// refused with a notice and nothing is written. 60, closing the keyboard.
class HotspotWriteAction : public Action {
public:
    HotspotWriteAction(std::string file, std::string key)
        : Action(-1), mFile(std::move(file)), mKey(std::move(key)) {}
    int dowork(void* text) override;

    std::string mFile;
    std::string mKey;
};

// Turns the hotspot on (access-point mode) or off (back to client mode when
// the Wi-Fi switch is on, else hostapd and udhcpd stopped). -1.
class HotspotSwitchAction : public Action {
public:
    HotspotSwitchAction() : Action(-1) {}
    int dowork(void* arg) override;
};

// "Hotspot" and the switch picture (or "On"/"Off" without the pictures).
class HotspotSwitchItem : public ItemDrawable {
public:
    HotspotSwitchItem();
    ~HotspotSwitchItem() override;
    void draw(SDL_Rect& rect, bool focused) override;

    KavlonSurface* mOn;
    KavlonSurface* mOff;
};

// A label and the value of a key of the configuration, read at every draw,
// right-aligned in its box over the text field (borrowed) when focused.
class HotspotValueItem : public ItemDrawable {
public:
    HotspotValueItem(int label, std::string key, int title, KavlonSurface* field);
    void draw(SDL_Rect& rect, bool focused) override;
    // The value as the row shows it.
    virtual std::string shownValue();

    int mLabel;
    std::string mKey;
    KavlonSurface* mField;
};

// "SSID": the network's name.
class HotspotNameItem : public HotspotValueItem {
public:
    explicit HotspotNameItem(KavlonSurface* field);
};

// "Password": the passphrase, one bullet per character.
class HotspotPskItem : public HotspotValueItem {
public:
    explicit HotspotPskItem(KavlonSurface* field);
    std::string shownValue() override;
};

// The three rows over the Wi-Fi list's drawer. Its destruction saves the
// settings.
class HotspotMenu : public WifiMenuDrawer {
public:
    HotspotMenu();
    ~HotspotMenu() override;
    void draw() override;
    // Every event is ignored: -1.
    int onUnhandledEvent(int code) override;

    KavlonSurface* mTextField;
};
