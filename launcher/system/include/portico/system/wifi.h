// The Wi-Fi client and the hotspot as the shell meets them: the radio mode
// switches, the flags the Wi-Fi monitor thread acts on, the two tables of
// networks read from wpa_cli (the latest scan and the saved networks), and
// the Wi-Fi list that the menu window builds (window type 25).
//
// Every wpa_cli call goes through runWpaCli: the outside wpa_cli with the
// control-socket folder "/etc/wifi/sockets" and the interface "wlan0", an
// argument vector, never a shell. Passphrases are never logged: what reaches
// wpa_supplicant is the 64-digit PSK derived from them, so the saved
// configuration holds no passphrase either.
#pragma once

#include <stdint.h>

#include <atomic>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include <panora/action.h>
#include <panora/listmenu.h>
#include <panora/settingmenu.h>
#include <panora/surface.h>
#include <services/clock.h>

// --- Radio modes ------------------------------------------------------------

// How the mode switches find and signal the daemons of the other mode:
// check_process_exist and kill(2) by default; tests put recorders in their
// place so that no process of the host is ever signalled.
struct WifiProcessOps {
    int (*find)(const char* name);    // a pid above 0, or -1
    int (*signal)(int pid, int sig);  // kill(2)
};
extern WifiProcessOps gWifiProcessOps;

// The client mode: stops a running hotspot (hostapdPid when above 0) and the
// DHCP server, restarts wlan0, starts wpa_supplicant and the DHCP client and
// records the MAC address in "/tmp/wifimac".
void switch2WpaMode(int hostapdPid);
// The access-point mode: stops the client, gives wlan0 the address
// 192.168.0.18, starts hostapd and the DHCP server and records the MAC
// address.
void swicth2ApMode();
// "/tmp/wifimac": the hardware address of every interface ifconfig lists
// with one, a line each (replacing the file).
void recordWifiMac();

// --- Monitor flags ----------------------------------------------------------

// While 1 the Wi-Fi monitor thread scans at every poll.
extern int s_do_scan;
// Set (both to 1) by the connect action to ask the monitor thread for one
// DHCP restart on wlan0; the monitor clears both.
extern int s_do_wait_dhcp;
extern int g_wifi_busy;

// --- wpa_cli ----------------------------------------------------------------

inline constexpr const char* kWpaSocketDir = "/etc/wifi/sockets";
inline constexpr const char* kWpaInterface = "wlan0";
inline constexpr const char* kWpaScanFile = "/tmp/wpa_scan.txt";
inline constexpr const char* kWpaSavedFile = "/tmp/wpa_list_net.txt";
inline constexpr const char* kWpaAddNetFile = "/tmp/wpa_add_net.txt";

// Runs "wpa_cli -p /etc/wifi/sockets -i wlan0" with `command` and waits for
// it. With an outputFile its standard output replaces that file, as a
// shell's redirect would leave it; otherwise it is dropped. The exit status,
// or -1 when it could not be run.
int runWpaCli(const std::vector<std::string>& command, const char* outputFile = nullptr);

// Every wait of the Wi-Fi code (the scan's 1.5 s, the status polls...) is
// taken on this clock: the system's unless a test sets a stepped one (null
// restores the system's).
services::Clock& wifiClock();
void setWifiClock(services::Clock* clock);

// --- Network tables ---------------------------------------------------------

inline constexpr int kWifiTableSize = 32;
inline constexpr int kWifiBufSize = 16384;

// One network: a scan row or a saved network. Zero-filled before a line is
// parsed into it.
struct WifiNetworkRecord {
    int32_t stage;      // not set by the parsers
    int32_t status;     // saved: 3 "[CURRENT]", 4 "[DISABLED]", else 0
    char ssid[64];      // decoded name, NUL-terminated
    char ip[24];        // not set by the parsers
    int32_t signal;     // dBm of a scan row; -127 without a number
    int32_t linkSpeed;  // not set by the parsers
    int32_t noise;      // not set by the parsers
    int32_t frequency;  // MHz of a scan row; 0 without a number
    int32_t networkId;  // saved: wpa_supplicant's id (0 without a number)
    char bssid[24];
    char flags[128];
    int32_t secured;  // flags hold "WPA" or "WEP"
    int32_t current;  // the name is the connected network's
};

// The latest scan, read and written only under sLock (bluetooth.h's mutex,
// the launcher's one lock for what its threads share).
extern WifiNetworkRecord g_wifi_scan_item[kWifiTableSize];
extern int g_wifi_scan_item_count;
// The saved networks: used by the UI thread, or by a progress dialog's
// action while the dialog holds the UI thread, never by both.
extern WifiNetworkRecord g_wifi_saved_list_item[kWifiTableSize];
extern int g_wifi_saved_list_count;
// The raw text being parsed (at most kWifiBufSize - 1 bytes, NUL-terminated).
extern char g_wifiBufMsg[kWifiBufSize];
extern char g_wifiBufMsgSavedList[kWifiBufSize];

// One scan into the scan table for the Wi-Fi menu, then launcher event 28.
// Runs on the Wi-Fi monitor thread.
void rx_wifi_do_scan();
// Reads the client's saved networks into the saved-network table.
void rx_wifi_do_list_network();
// A scan line (bssid, frequency, signal, flags, ssid; tab-separated, empty
// columns skipped): the number of non-empty columns.
int lineToWifiScanItem(const char* line, WifiNetworkRecord* record);
// A saved-network line (id, ssid, bssid, flags; every column counts): the
// number of columns.
int lineToWifiSavedItem(const char* line, WifiNetworkRecord* record);
// Decodes wpa_cli's "\xHH" escapes in place (at most 127 bytes, and at most
// length - 1 with the terminator); any other backslash stays as it is.
char* rxSsidFixUnicode(char* ssid, int length);
// The id of the first of the saved networks named ssid, or -1.
int rx_wifi_find_network_id(const char* ssid);

// --- Secrets and names as wpa_supplicant takes them -------------------------

// 8 to 63 printable ASCII characters.
bool wifiPassphraseValid(const char* passphrase);
// The 64 lower-case hex digits of the pre-shared key (PBKDF2-HMAC-SHA1 of
// the passphrase with the SSID, 4096 rounds, 32 bytes); empty on failure.
std::string wifiPsk(const std::string& passphrase, const std::string& ssid);
// The SSID's bytes as hex digits, the control interface's unquoted form.
std::string wifiSsidHex(const std::string& ssid);

// The network the last successful connection reached (for event 30).
std::string wifiConnectedSsid();

// --- The Wi-Fi list ---------------------------------------------------------

// The request service removes the radio request within this time, or the
// switch row gives up.
inline constexpr int64_t kWifiRequestWaitMs = 10000;

// The drawer of the Wi-Fi list, which the hotspot page reuses: up to six
// 96-pixel rows in x 10, y 80, 1260 x 580, the focus wrapping at both ends,
// LEFT and RIGHT doing nothing. It owns its rows.
class WifiMenuDrawer : public ListMenu {
public:
    WifiMenuDrawer();
    ~WifiMenuDrawer() override;

    // The focused row's action's dowork(row); -1 for a negative result or
    // without a row or an action.
    int select() override;
    void* getItemByIndex(int index) override;
    void draw() override;
    int getListNum() override;
    void clearItemList() override;
    // The list's code for the key, -1 in place of the edge codes 64 and 65.
    int handleEvent(int key) override;

    void addItem(ItemDrawable* item) { mItems.push_back(item); }
    ItemDrawable* item(int index) { return static_cast<ItemDrawable*>(getItemByIndex(index)); }

    static constexpr int kRowHeight = 96;
    static constexpr int kVisibleRows = 6;

protected:
    std::vector<ItemDrawable*> mItems;
    KavlonSurface* mNormalBg = nullptr;
    KavlonSurface* mFocusBg = nullptr;
};

// The Wi-Fi list (window type 25): the drawer with its five icons (locked,
// connected, signal levels 1 to 3), its rows and its monitor thread
// "wifimonitor", which it starts at creation and joins when it goes.
class WifiMenu : public WifiMenuDrawer {
public:
    WifiMenu();
    ~WifiMenu() override;

    // The switch row (0) asks the request service to turn the radio over;
    // any other row stores itself as the selected row and runs its action.
    int select() override;
    // Launcher events 28, 30, 31, 40, 52, 53 and 57; always -1.
    int onUnhandledEvent(int code) override;

    // Body of the SDL thread "wifimonitor"; runs while sMonitorRunning is set.
    static int monitor_thread(void* menu);
    static std::atomic<uint8_t> sMonitorRunning;

    int selectedIndex() const { return mSelected; }
    KavlonSurface* lockIcon() const { return mLock; }
    KavlonSurface* connectedIcon() const { return mConnected; }
    KavlonSurface* signalIcon(int level) const { return mSignal[level]; }

private:
    void rebuildRows();
    void resetToSwitchRow();
    void markConnected(const char* ssid);

    KavlonSurface* mLock = nullptr;
    KavlonSurface* mConnected = nullptr;
    KavlonSurface* mSignal[3] = {};
    WifiNetworkRecord mScan[kWifiTableSize] = {};
    int mScanCount = 0;
    int mSelected = -1;
    int mSwitchAtStart = 0;
    SDL_Thread* mThread = nullptr;
};

// A text row of the Wi-Fi list while the hotspot is on: "Hotspot is on".
class WifiLabel : public ItemDrawable {
public:
    WifiLabel();
    void draw(SDL_Rect& rect, bool focused) override;
    bool focusable() override { return false; }
};

// The radio switch row ("skin/sw-on.png", "skin/sw-off.png"); flag is what
// focusable() answers.
class WifiOnOffLabel : public ItemDrawable {
public:
    WifiOnOffLabel(Action* action, bool flag);
    ~WifiOnOffLabel() override;
    void draw(SDL_Rect& rect, bool focused) override;
    bool focusable() override { return mFocusable; }

private:
    KavlonSurface* mOn;
    KavlonSurface* mOff;
    bool mFocusable;
};

class WifiItemAction;

// One network of the list. The icons are the menu's.
class WifiItem : public ItemDrawable {
public:
    WifiItem(WifiItemAction* action, const WifiNetworkRecord& record, KavlonSurface* lock,
             KavlonSurface* connected, KavlonSurface* signal);
    void draw(SDL_Rect& rect, bool focused) override;

    std::string mSsid;
    int mSignal;
    bool mSecured;
    bool mConnectedNow;
    KavlonSurface* mLockIcon;
    KavlonSurface* mConnectedIcon;
    KavlonSurface* mSignalIcon;
};

// What the rows and popups of the list run. Each holds a copy of what it
// needs, so it outlives the row it came from.
class WifiItemAction : public Action {
public:
    explicit WifiItemAction(const WifiNetworkRecord& record);
    // A saved network opens its popup (connect, change password, forget), an
    // unsaved protected one the keyboard, an open one connects at once. -1.
    int dowork(void* row) override;
    WifiNetworkRecord mRecord;
};

// Runs the wrapped action under a progress dialog (which owns it) titled
// title, queued as the next popup; 63.
class WifiDialogAction : public Action {
public:
    WifiDialogAction(Action* action, int title);
    ~WifiDialogAction() override;
    int dowork(void* arg) override;
    Action* mAction;
    int mTitle;
};

// The keyboard's confirm: the typed text (arg, a NUL-terminated text or
// null) as the passphrase of a connection under a progress dialog titled
// 111; a passphrase that cannot be one is refused with a notice. 63.
class WifiConnectDialogAction : public Action {
public:
    explicit WifiConnectDialogAction(const WifiNetworkRecord& record);
    int dowork(void* text) override;
    WifiNetworkRecord mRecord;
};

// "Change Password": the keyboard for the network, queued as the next popup
// (the keyboard's, portico/keyboard.h).
class PopupImeAction;

// Connects to the network (on the progress dialog's thread): adds it when it
// is not saved, names it, gives it the PSK (or no key), selects and enables
// it, saves, and follows the connection: event 30 once completed, else 40.
// -1.
class WifiConnectAction : public Action {
public:
    WifiConnectAction(const WifiNetworkRecord& record, const char* passphrase, bool secured);
    ~WifiConnectAction() override;
    int dowork(void* arg) override;
    WifiNetworkRecord mRecord;
    std::string mPassphrase;
    bool mSecured;
};

// Selects the saved network again and saves. -1.
class WifiReconnectAction : public Action {
public:
    explicit WifiReconnectAction(const char* ssid);
    int dowork(void* arg) override;
    std::string mSsid;
};

// Removes the saved network, saves, reads the saved list and posts event 57.
// -1.
class WifiRemoveAction : public Action {
public:
    explicit WifiRemoveAction(const char* ssid);
    int dowork(void* arg) override;
    std::string mSsid;
};

// The hotspot page (window type 38).
class HotspotMenu;

// New lists for their menu windows, which own them: the Wi-Fi list (type
// 25) and the hotspot page (type 38).
ListMenu* newWifiMenu();
ListMenu* newHotspotMenu();
