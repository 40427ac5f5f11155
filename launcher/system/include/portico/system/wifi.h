// The Wi-Fi client and the hotspot as the shell meets them: the radio mode
// switches, the flags the Wi-Fi monitor thread acts on, and the Wi-Fi pages
// that the menu windows build.
#pragma once

#include <atomic>
#include <cstdint>

#include <panora/action.h>
#include <panora/listmenu.h>
#include <panora/settingmenu.h>

// The client mode: stops a running hotspot (hostapdPid when above 0),
// restarts wlan0, starts wpa_supplicant and the DHCP client and records the
// MAC address in "/tmp/wifimac".
void switch2WpaMode(int hostapdPid);
// The access-point mode: stops the client, gives wlan0 the address
// 192.168.0.18, starts hostapd and the DHCP server and records the MAC
// address.
void swicth2ApMode();

// While 1 the Wi-Fi monitor thread scans at every poll.
extern int s_do_scan;
// Set (both to 1) by the connect action to ask the monitor thread for one
// DHCP restart on wlan0; the monitor clears both.
extern int s_do_wait_dhcp;
extern int g_wifi_busy;

// One scan into the scan table for the Wi-Fi menu, then launcher event 28.
// Runs on the Wi-Fi monitor thread.
void rx_wifi_do_scan();
// Reads the client's saved networks into the saved-network table.
void rx_wifi_do_list_network();

// The drawer of the Wi-Fi list, which the hotspot page reuses.
class WifiMenuDrawer : public ListMenu {
public:
    WifiMenuDrawer();
};

// The Wi-Fi list (window type 25): the drawer with its five icons (locked,
// connected, signal levels 1 to 3), its rows and its monitor thread. The menu
// window builds it and deletes it when the window quits.
class WifiMenu : public WifiMenuDrawer {
public:
    WifiMenu();
    // Body of the SDL thread "wifimonitor"; runs while sMonitorRunning is set
    // (the menu window sets it before starting the thread).
    static int monitor_thread(void* menu);
    static std::atomic<uint8_t> sMonitorRunning;
};

// A text row of the Wi-Fi list while the hotspot is on.
class WifiLabel : public ItemDrawable {
public:
    WifiLabel();
};

// The radio switch row ("skin/sw-on.png", "skin/sw-off.png"); flag is what
// focusable() answers.
class WifiOnOffLabel : public ItemDrawable {
public:
    WifiOnOffLabel(Action* action, bool flag);
};

// The hotspot page (window type 38).
class HotspotMenu;

// The action of a network that needs a password: opens the keyboard, whose
// WifiConnectDialogAction (a copy of the network's record) connects with the
// typed text under a progress dialog titled 111 and returns 63.
class PopupImeAction;
class WifiConnectDialogAction;

// New lists for their menu windows, which own them: the Wi-Fi list (type
// 25) and the hotspot page (type 38).
ListMenu* newWifiMenu();
ListMenu* newHotspotMenu();
