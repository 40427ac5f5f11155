// The simulated device's Wi-Fi check, with a model of wpa_supplicant behind
// the fake control socket and Debian's wpa_cli in front of it: the start-up
// with either switch set (the radio tools are the session's recording
// stand-ins), then the Wi-Fi list over a scan of two networks, the open one
// connected by choosing its row and the protected one with a passphrase as
// the keyboard hands it over. Each list is saved as a PNG in the folder
// given; every command the daemon received is printed. Exits 1 when a
// network is missing from the list or a connection was not reported.
//
// Run from the launcher's bin folder, so that "../res/" is its theme.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>
#include <stdio.h>
#include <stdlib.h>

#include <map>
#include <string>
#include <vector>

#include <panora/devstatus.h>
#include <panora/screen.h>
#include <statora/keyshm.h>

#include "fakesupplicant.h"
#include "portico/dialogs.h"
#include "portico/events.h"
#include "portico/keyboard.h"
#include "portico/lang.h"
#include "portico/start.h"
#include "portico/system/wifi.h"
#include "portico/theme.h"
#include "portico/threads.h"
#include "portico/window.h"
#include "simscreen.h"

namespace {

const char* const kOpenNetwork = "Kavlon Cafe";
const char* const kProtectedNetwork = "Kavlon Home";
const char* const kPassphrase = "kavlon-sim-pass";

// The daemon as far as the launcher sees it: networks added, named and
// selected; the selected one is connected at once.
class Daemon {
public:
    std::optional<std::string> reply(const std::string& command) {
        std::vector<std::string> words;
        for (size_t at = 0; at <= command.size();) {
            size_t end = command.find(' ', at);
            if (end == std::string::npos)
                end = command.size();
            words.push_back(command.substr(at, end - at));
            at = end + 1;
        }
        std::lock_guard lock(mutex_);
        const std::string& verb = words[0];
        if (verb == "SCAN_RESULTS")
            return std::string("bssid / frequency / signal level / flags / ssid\n") +
                   "02:00:00:00:00:01\t2437\t-58\t[WPA2-PSK-CCMP][ESS]\t" + kProtectedNetwork + "\n" +
                   "02:00:00:00:00:02\t2412\t-74\t[ESS]\t" + kOpenNetwork + "\n";
        if (verb == "ADD_NETWORK") {
            names_[next_] = "";
            return std::to_string(next_++) + "\n";
        }
        if (verb == "SET_NETWORK" && words.size() == 4 && words[2] == "ssid") {
            names_[atoi(words[1].c_str())] = fromHex(words[3]);
            return std::string("OK\n");
        }
        if (verb == "SELECT_NETWORK" && words.size() == 2) {
            selected_ = atoi(words[1].c_str());
            return std::string("OK\n");
        }
        if (verb == "LIST_NETWORKS") {
            std::string listing = "network id / ssid / bssid / flags\n";
            for (const auto& [id, name] : names_)
                listing += std::to_string(id) + "\t" + name + "\tany\t" +
                           (id == selected_ ? "[CURRENT]" : "") + "\n";
            return listing;
        }
        if (verb == "STATUS") {
            auto name = names_.find(selected_);
            if (name == names_.end())
                return std::string("wpa_state=INACTIVE\n");
            return "wpa_state=COMPLETED\nssid=" + name->second + "\nip_address=192.168.0.100\n";
        }
        return std::nullopt;
    }

private:
    static std::string fromHex(const std::string& hex) {
        std::string out;
        for (size_t i = 0; i + 1 < hex.size(); i += 2)
            out += static_cast<char>(strtol(hex.substr(i, 2).c_str(), nullptr, 16));
        return out;
    }

    std::mutex mutex_;
    std::map<int, std::string> names_;
    int next_ = 0;
    int selected_ = -1;
};

void note(const char* format, const std::string& text = "") {
    printf("wifisim: ");
    printf(format, text.c_str());
    printf("\n");
    fflush(stdout);
}

// Hands the launcher events posted so far to the list; true when `wanted`
// was among them.
bool deliver(WifiMenu& menu, int wanted = -1) {
    bool seen = false;
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_USEREVENT, SDL_USEREVENT) > 0) {
        seen |= event.user.code == wanted;
        menu.onUnhandledEvent(event.user.code);
    }
    return seen;
}

void saveFrame(WifiMenu& menu, const std::string& path) {
    if (simscreen::saveFrame([&] { menu.draw(); }, path))
        note("the list: %s", path);
}

// The row of the list named ssid, focused; false when there is none.
bool focus(WifiMenu& menu, const char* ssid) {
    for (int i = 0; i < menu.getListNum(); ++i) {
        auto* row = dynamic_cast<WifiItem*>(menu.item(i));
        if (row && row->mSsid == ssid) {
            while (menu.getCurrentPos() != i) menu.handleEvent(portico::KEY_DOWN);
            return true;
        }
    }
    return false;
}

bool connectedTo(WifiMenu& menu, const char* ssid) {
    for (int i = 0; i < menu.getListNum(); ++i) {
        auto* row = dynamic_cast<WifiItem*>(menu.item(i));
        if (row && row->mConnectedNow)
            return row->mSsid == ssid;
    }
    return false;
}

// Start-up with the two switches: the radio tools it runs are recorded by
// the session's stand-ins; a mark before each case goes into their log.
void startUpWith(int wifi, int hostap) {
    if (const char* log = getenv("WIFI_TOOL_LOG")) {
        if (FILE* file = fopen(log, "a")) {
            fprintf(file, "# start-up with wifi %d, hostap %d\n", wifi, hostap);
            fclose(file);
        }
    }
    SetKeyShm(&gShmInfo, MONITOR_WIFI_SWITCH, wifi);
    SetKeyShm(&gShmInfo, MONITOR_HOSTAP_SWITCH, hostap);
    portico::startWifi();
    stopLauncherWifiMonitor(4000);
}

int checkList(const std::string& folder) {
    Daemon daemon;
    fakewpa::Supplicant supplicant([&](const std::string& command) { return daemon.reply(command); });
    if (!supplicant.ok()) {
        note("no control socket: %s", supplicant.error());
        return 1;
    }
    SetKeyShm(&gShmInfo, MONITOR_WIFI_SWITCH, 1);
    SetKeyShm(&gShmInfo, MONITOR_HOSTAP_SWITCH, 0);
    std::vector<KavlosWindow*> stack;
    gWinList = &stack;
    int failures = 0;
    {
        WifiMenu menu;
        rx_wifi_do_scan();
        deliver(menu);
        saveFrame(menu, folder + "/wifi-list.png");
        if (!focus(menu, kOpenNetwork) || menu.select() != -1 || stack.empty()) {
            note("%s is not in the list", kOpenNetwork);
            ++failures;
        }
        freeWindows(stack);  // the progress dialog, once its connection is done
        if (deliver(menu, portico::EVENT_WIFI_CONNECTED) && connectedTo(menu, kOpenNetwork)) {
            note("connected to the open network %s", kOpenNetwork);
        } else {
            note("the open network %s did not connect", kOpenNetwork);
            ++failures;
        }
        saveFrame(menu, folder + "/wifi-open.png");

        // The protected network: its row opens the keyboard, whose confirm
        // hands the typed passphrase to its action as here.
        if (!focus(menu, kProtectedNetwork)) {
            note("%s is not in the list", kProtectedNetwork);
            ++failures;
        } else {
            menu.select();
            if (stack.empty() || !dynamic_cast<ImeWindow*>(stack.back())) {
                note("%s opened no keyboard", kProtectedNetwork);
                ++failures;
            }
            freeWindows(stack);
            WifiConnectDialogAction confirm(
                static_cast<WifiItemAction*>(menu.item(menu.getCurrentPos())->mAction)->mRecord);
            char typed[64];
            snprintf(typed, sizeof typed, "%s", kPassphrase);
            confirm.dowork(typed);
            clearPopupList();
            if (deliver(menu, portico::EVENT_WIFI_CONNECTED) && connectedTo(menu, kProtectedNetwork)) {
                note("connected to the protected network %s", kProtectedNetwork);
            } else {
                note("the protected network %s did not connect", kProtectedNetwork);
                ++failures;
            }
            saveFrame(menu, folder + "/wifi-protected.png");
        }
        clearPopupList();
        freeWindows(stack);
    }
    gWinList = nullptr;
    for (const std::string& command : supplicant.changes()) note("wpa_supplicant got: %s", command);
    return failures;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : ".";
    if (!simscreen::open("wifisim"))
        return 2;
    startUpWith(1, 0);
    startUpWith(0, 1);
    int failures = checkList(folder);
    simscreen::close();
    return failures ? 1 : 0;
}
