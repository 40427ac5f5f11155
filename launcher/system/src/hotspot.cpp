#include "portico/system/hotspot.h"

#include <signal.h>

#include <statora/keyshm.h>
#include <statora/logger.h>

#include "portico/dialogs.h"
#include "portico/drawing.h"
#include "portico/events.h"
#include "portico/keyboard.h"
#include "portico/lang.h"
#include "portico/settings.h"
#include "portico/system/hostapd.h"
#include "portico/theme.h"
#include "portico/window.h"
#include "rowdraw.h"

using namespace portico;

namespace {

constexpr int kTextOk = 46;
constexpr int kTextSave = 93;
constexpr int kTextOn = 104;
constexpr int kTextOff = 105;
constexpr int kTextHotspot = 114;
constexpr int kTextSsid = 115;
constexpr int kTextPassword = 116;
constexpr int kTextInputSsid = 132;
constexpr int kTextInputPassword = 133;
// No language string says these; they are shown in English.
constexpr const char* kBadSsid = "The name must be 1 to 32 bytes without control characters";
constexpr const char* kBadPassphrase = "The password must be 8 to 63 characters";

constexpr const char* kSwitchOn = "skin/sw-on.png";
constexpr const char* kSwitchOff = "skin/sw-off.png";
constexpr int kLabelX = 30;
constexpr int kSwitchX = 1140;
constexpr int kValueX = 735;
constexpr int kValueW = 485;

// The keys the passphrase brings: WPA2 with a pre-shared key.
struct KeyLine {
    const char* key;
    const char* value;
};
constexpr KeyLine kWpaLines[] = {
    {"wpa", "3"}, {"wpa_key_mgmt", "WPA-PSK"}, {"wpa_pairwise", "TKIP"}, {"rsn_pairwise", "CCMP"}};

int slot(MonitorValue key) {
    return GetKeyShm(&gShmInfo, key);
}

bool onlyBlanks(const std::string& text) {
    return text.find_first_not_of(' ') == std::string::npos;
}

int replace(const std::string& file, const std::string& key, const std::string& value) {
    std::string f = file, k = key, v = value;
    return replaceline(f, k, v);
}

// The notice over the page once the keyboard has closed.
int refuse(const char* why, const std::string& key) {
    tprintf("hotspot %s refused\n", key.c_str());
    add2PopupList(new NotifyWindow(why, getLangStr(kTextOk), nullptr));
    return STACK_CLOSE;
}

void signalIfRunning(const char* name, int sig) {
    const int pid = gWifiProcessOps.find(name);
    if (pid > 0)
        gWifiProcessOps.signal(pid, sig);
}

}  // namespace

namespace portico {

bool hotspotSsidValid(const std::string& ssid) {
    if (ssid.empty() || ssid.size() > kSsidMaxBytes)
        return false;
    for (unsigned char c : ssid)
        if (c < 0x20 || c == 0x7f)
            return false;
    return true;
}

std::string hiddenPassphrase(const std::string& passphrase) {
    std::string out;
    for (size_t i = 0; i < passphrase.size(); ++i) out += "\u2022";
    return out;
}

}  // namespace portico

int HotspotImePopupAction::dowork(void*) {
    pushWindow(new ImeWindow(mTitle, new HotspotWriteAction(mFile, mKey), kTextSave, kImeWindowType, ""));
    return -1;
}

int HotspotWriteAction::dowork(void* text) {
    const std::string value = text ? static_cast<const char*>(text) : "";
    if (value.empty())
        return STACK_CLOSE;
    if (mKey == "ssid") {
        if (onlyBlanks(value))
            return STACK_CLOSE;
        if (!hotspotSsidValid(value))
            return refuse(kBadSsid, mKey);
        if (replace(mFile, mKey, value) == 0) {
            if (slot(MONITOR_HOSTAP_SWITCH) != 0)
                swicth2ApMode();
            return STACK_CLOSE;
        }
        tprintf("replace %s in %s failed, appending\n", mKey.c_str(), mFile.c_str());
        appendline(mFile, mKey, value);
        return STACK_CLOSE;
    }
    if (mKey != "wpa_passphrase")
        return STACK_CLOSE;
    if (onlyBlanks(value)) {
        tprintf("empty psk\n");
        replace(mFile, mKey, "");
        for (const KeyLine& line : kWpaLines) replace(mFile, line.key, "");
        return STACK_CLOSE;
    }
    if (!wifiPassphraseValid(value.c_str()))
        return refuse(kBadPassphrase, mKey);
    if (replace(mFile, mKey, value) == 0) {
        for (const KeyLine& line : kWpaLines) replace(mFile, line.key, line.value);
        return STACK_CLOSE;
    }
    tprintf("replace %s in %s failed, appending\n", mKey.c_str(), mFile.c_str());
    appendline(mFile, mKey, value);
    for (const KeyLine& line : kWpaLines) appendline(mFile, line.key, line.value);
    return STACK_CLOSE;
}

int HotspotSwitchAction::dowork(void*) {
    const int was = slot(MONITOR_HOSTAP_SWITCH);
    SetKeyShm(&gShmInfo, MONITOR_HOSTAP_SWITCH, was == 0 ? 1 : 0);
    if (was == 0) {
        tprintf("turn on ap mode\n");
        swicth2ApMode();
    } else if (slot(MONITOR_WIFI_SWITCH) != 0) {
        switch2WpaMode(gWifiProcessOps.find("hostapd"));
    } else {
        signalIfRunning("hostapd", SIGTERM);
        signalIfRunning("udhcpd", SIGKILL);
    }
    return -1;
}

HotspotSwitchItem::HotspotSwitchItem()
    : ItemDrawable(new HotspotSwitchAction()),
      mOn(LoadKavlonSurface(gThemePath, kSwitchOn)),
      mOff(LoadKavlonSurface(gThemePath, kSwitchOff)) {}

HotspotSwitchItem::~HotspotSwitchItem() {
    delete mOn;
    delete mOff;
}

void HotspotSwitchItem::draw(SDL_Rect& rect, bool) {
    drawRowText(getLangStr(kTextHotspot), rect.x + kLabelX, rect);
    const bool on = slot(MONITOR_HOSTAP_SWITCH) != 0;
    if (mOn && mOff)
        drawImageAt(on ? mOn : mOff, rect.x + kSwitchX, rect, 2);
    else
        drawRowText(getLangStr(on ? kTextOn : kTextOff), rect.x + kSwitchX, rect);
}

HotspotValueItem::HotspotValueItem(int label, std::string key, int title, KavlonSurface* field)
    : ItemDrawable(new HotspotImePopupAction(kHostapdConf, key, title)),
      mLabel(label),
      mKey(std::move(key)),
      mField(field) {}

std::string HotspotValueItem::shownValue() {
    return getkeyvalue(kHostapdConf, mKey);
}

void HotspotValueItem::draw(SDL_Rect& rect, bool focused) {
    drawRowText(getLangStr(mLabel), rect.x + kLabelX, rect);
    const std::string value = shownValue();
    const SDL_Rect box = {rect.x + kValueX, rect.y, kValueW, rect.h};
    if (focused && !value.empty())
        drawImageAt(mField, box.x, box);
    DrawString(gListFontTxt, box, value.c_str(), gListColorTxt, 4, false, false);
}

HotspotNameItem::HotspotNameItem(KavlonSurface* field)
    : HotspotValueItem(kTextSsid, "ssid", kTextInputSsid, field) {}

HotspotPskItem::HotspotPskItem(KavlonSurface* field)
    : HotspotValueItem(kTextPassword, "wpa_passphrase", kTextInputPassword, field) {}

std::string HotspotPskItem::shownValue() {
    return hiddenPassphrase(HotspotValueItem::shownValue());
}

HotspotMenu::HotspotMenu() : mTextField(LoadKavlonSurface(gThemePath, kHotspotTextField)) {
    addItem(new HotspotSwitchItem());
    addItem(new HotspotNameItem(mTextField));
    addItem(new HotspotPskItem(mTextField));
}

HotspotMenu::~HotspotMenu() {
    saveSystemState(gThemePath);
    clearItemList();
    delete mTextField;
}

void HotspotMenu::draw() {
    WifiMenuDrawer::draw();
}

int HotspotMenu::onUnhandledEvent(int) {
    return -1;
}

ListMenu* newHotspotMenu() {
    return new HotspotMenu();
}
