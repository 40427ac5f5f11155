// The Wi-Fi list on the headless screen: its rows after each event, the
// signal and connection icons, the hotspot rows, the "Scanning" text, the
// popups its rows open, and the radio switch through the request service.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <panora/devstatus.h>
#include <panora/screen.h>
#include <services/clock.h>
#include <services/system_requests.h>

#include "events.h"
#include "portico/dialogs.h"
#include "portico/events.h"
#include "portico/keyboard.h"
#include "portico/progress.h"
#include "portico/system/bluetooth.h"
#include "portico/system/wifi.h"
#include "portico/window.h"
#include "testsupport/background.h"
#include "testsupport/sandbox.h"
#include "themescreen.h"

namespace {

using namespace portico;

const std::string kTurnOn = "/tmp/system/wifi_turn_on";
const std::string kTurnOff = "/tmp/system/wifi_turn_off";

// wpa_cli as a fake: the saved listing is the file the test writes, the
// status reports the connection to "Joined", anything else "OK".
void fakeWpaCli() {
    sandbox::fakeTool("wpa_cli",
                      "case \"$5\" in\n"
                      "list_network) cat /tmp/fake_saved 2>/dev/null ;;\n"
                      "status) printf 'wpa_state=COMPLETED\\nssid=Joined\\n' ;;\n"
                      "add_network) echo 7 ;;\n"
                      "*) echo OK ;;\n"
                      "esac");
}

// The scan table as a scan leaves it.
void scanned(const std::vector<std::string>& lines) {
    pthread_mutex_lock(&sLock);
    g_wifi_scan_item_count = 0;
    for (const std::string& line : lines)
        lineToWifiScanItem(line.c_str(), &g_wifi_scan_item[g_wifi_scan_item_count++]);
    pthread_mutex_unlock(&sLock);
}

std::string line(const std::string& ssid, int signal, const std::string& flags = "[WPA2-PSK-CCMP][ESS]") {
    return "02:00:00:00:00:01\t2412\t" + std::to_string(signal) + "\t" + flags + "\t" + ssid;
}

void setStatus(int state, const char* ssid) {
    WPA_MSG status{};
    status.state = state;
    snprintf(status.ssid, sizeof status.ssid, "%s", ssid);
    publishWifiStatus(status);
}

int sHostapdPid = -1;
std::vector<std::pair<int, int>> sSignals;
int findProcess(const char* name) {
    return std::string(name) == "hostapd" ? sHostapdPid : -1;
}
int signalProcess(int pid, int sig) {
    sSignals.emplace_back(pid, sig);
    return 0;
}

class WifiMenuTest : public ThemeScreenTest {
protected:
    void SetUp() override {
        ThemeScreenTest::SetUp();
        if (HasFatalFailure())
            return;
        events::flush();
        savedOps = gWifiProcessOps;
        gWifiProcessOps = {findProcess, signalProcess};
        sHostapdPid = -1;
        sSignals.clear();
        fakeWpaCli();
        sandbox::writeFile("/tmp/fake_saved", "network id / ssid / bssid / flags\n0\tSaved\tany\t\n");
        sandbox::makeDirs(services::kSystemRequestFolder);
        setWifiClock(&clock);
        SetKeyShm(&gShmInfo, MONITOR_WIFI_SWITCH, 1);
        SetKeyShm(&gShmInfo, MONITOR_HOSTAP_SWITCH, 0);
        publishWifiStatus(WPA_MSG{});
        scanned({});
        s_do_scan = 0;
        gWinList = &windows;
    }
    void TearDown() override {
        menu.reset();
        clearPopupList();
        freeWindows(windows);
        gWinList = nullptr;
        gWifiProcessOps = savedOps;
        setWifiClock(nullptr);
        ThemeScreenTest::TearDown();
    }
    WifiMenu& open() {
        menu = std::make_unique<WifiMenu>();
        return *menu;
    }
    WifiItem* row(int index) { return dynamic_cast<WifiItem*>(menu->item(index)); }
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (int i = 1; i < menu->getListNum(); ++i) out.push_back(row(i) ? row(i)->mSsid : "?");
        return out;
    }
    std::vector<std::string> connected() {
        std::vector<std::string> out;
        for (int i = 1; i < menu->getListNum(); ++i)
            if (row(i) && row(i)->mConnectedNow)
                out.push_back(row(i)->mSsid);
        return out;
    }
    int listCalls() {
        int n = 0;
        for (const auto& call : sandbox::toolCalls("wpa_cli"))
            n += call.size() > 4 && call[4] == "list_network";
        return n;
    }
    static void clearFrame() {
        SDL_SetRenderDrawColor(gRenderer, 0, 0, 0, 255);
        SDL_RenderClear(gRenderer);
    }
    // Pixels that are not black in the band of rows y0..y1 of the frame.
    static int litPixels(SDL_Surface* frame, int y0, int y1) {
        int lit = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < 1280; x += 2) lit += (headless::pixelAt(frame, x, y) & 0xffffff) != 0;
        return lit;
    }

    WifiProcessOps savedOps{};
    services::SteppedClock clock;
    std::vector<KavlosWindow*> windows;
    std::unique_ptr<WifiMenu> menu;
};

TEST_F(WifiMenuTest, CreationWithTheRadioOnReadsTheSavedNetworksAndStopsAHotspot) {
    sHostapdPid = 77;
    WifiMenu& wifi = open();
    EXPECT_EQ(wifi.getListNum(), 1);
    EXPECT_TRUE(dynamic_cast<WifiOnOffLabel*>(wifi.item(0)) && wifi.item(0)->focusable());
    EXPECT_EQ(s_do_scan, 1);
    EXPECT_EQ(listCalls(), 1);
    EXPECT_EQ(rx_wifi_find_network_id("Saved"), 0);
    EXPECT_EQ(sSignals.front(), (std::pair<int, int>{77, SIGTERM}));
    EXPECT_EQ(wifi.selectedIndex(), -1);
}

TEST_F(WifiMenuTest, WithTheHotspotOnTheListSaysSoAndTheSwitchDoesNothing) {
    SetKeyShm(&gShmInfo, MONITOR_HOSTAP_SWITCH, 1);
    WifiMenu& wifi = open();
    ASSERT_EQ(wifi.getListNum(), 2);
    EXPECT_TRUE(dynamic_cast<WifiLabel*>(wifi.item(0)) && !wifi.item(0)->focusable());
    EXPECT_TRUE(dynamic_cast<WifiOnOffLabel*>(wifi.item(1)) && !wifi.item(1)->focusable());
    EXPECT_EQ(s_do_scan, 0);
    EXPECT_EQ(listCalls(), 0);
    EXPECT_EQ(wifi.select(), -1);
    EXPECT_FALSE(sandbox::exists(kTurnOn) || sandbox::exists(kTurnOff));
    // LEFT and RIGHT at the list's edges do nothing.
    EXPECT_EQ(wifi.handleEvent(KEY_LEFT), -1);
    EXPECT_EQ(wifi.handleEvent(KEY_RIGHT), -1);
}

TEST_F(WifiMenuTest, EventsRebuildAndMarkTheRows) {
    WifiMenu& wifi = open();
    // The connected network comes first whatever its place in the scan.
    setStatus(4, "Joined");
    scanned({line("Weak", -90), line("Joined", -60), line("Open", -75, "[ESS]"), line("Nosignal", -127),
             line("Joined2", -80)});
    setStatus(0, "");
    EXPECT_EQ(wifi.onUnhandledEvent(EVENT_WIFI_SCAN_END), -1);
    EXPECT_EQ(names(), (std::vector<std::string>{"Joined", "Weak", "Open", "Nosignal", "Joined2"}));
    EXPECT_EQ(connected(), std::vector<std::string>{"Joined"});
    EXPECT_EQ(s_do_scan, 0);
    // Signal icons: the current network's -60 and the others' by their own
    // thresholds; no signal column shows the first level.
    struct Icon {
        int row;
        int level;
    } icons[] = {{1, 2}, {2, 1}, {3, 2}, {4, 0}, {5, 2}};
    for (const Icon& icon : icons)
        EXPECT_EQ(row(icon.row)->mSignalIcon, wifi.signalIcon(icon.level)) << icon.row;
    EXPECT_FALSE(row(3)->mSecured);
    EXPECT_EQ(row(1)->mConnectedIcon, wifi.connectedIcon());

    struct Case {
        int code;
        int stage;
        const char* statusSsid;
        std::vector<std::string> marked;
        std::vector<int> posted;
    } cases[] = {
        {EVENT_WIFI_REFRESH, 4, "Weak", {"Weak"}, {}},
        {EVENT_WIFI_REFRESH, 2, "Weak", {}, {}},
        {EVENT_WIFI_REFRESH, 4, "Joined", {"Joined"}, {}},
        {EVENT_WIFI_CONNECT_FAIL, 4, "Joined", {}, {}},
        {EVENT_WIFI_REFRESH, 4, "Open", {"Open"}, {}},
        {EVENT_WIFI_REMOVED, 4, "Open", {}, {EVENT_REFRESH}},
        {99, 4, "Open", {}, {}},
    };
    for (const Case& c : cases) {
        setStatus(c.stage, c.statusSsid);
        EXPECT_EQ(wifi.onUnhandledEvent(c.code), -1) << c.code;
        EXPECT_EQ(connected(), c.marked) << c.code << " " << c.statusSsid;
        EXPECT_EQ(events::takeUserCodes(), c.posted) << c.code;
        EXPECT_EQ(wifi.getListNum(), 6) << c.code;
    }
    // The failure is shown on top of the list.
    ASSERT_EQ(windows.size(), 1u);
    auto* notice = dynamic_cast<NotifyWindow*>(windows.back());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text(), "Fail to connect\nCheck your password\nOr reboot router");
    freeWindows(windows);

    // An empty scan leaves the switch row and the scan flag.
    s_do_scan = 1;
    scanned({});
    wifi.onUnhandledEvent(EVENT_WIFI_SCAN_END);
    EXPECT_EQ(wifi.getListNum(), 1);
    EXPECT_EQ(s_do_scan, 1);

    // The radio going off and coming on again.
    scanned({line("Weak", -90)});
    wifi.onUnhandledEvent(EVENT_WIFI_SCAN_END);
    ASSERT_EQ(wifi.getListNum(), 2);
    wifi.onUnhandledEvent(EVENT_WIFI_SWITCH_OFF);
    EXPECT_EQ(wifi.getListNum(), 1);
    EXPECT_EQ(s_do_scan, 0);
    const int lists = listCalls();
    wifi.onUnhandledEvent(EVENT_WIFI_SWITCH_ON);
    EXPECT_EQ(wifi.getListNum(), 1);
    EXPECT_EQ(s_do_scan, 1);
    EXPECT_EQ(listCalls(), lists + 1);
}

TEST_F(WifiMenuTest, ThirtyTwoNetworksGiveThirtyTwoRows) {
    WifiMenu& wifi = open();
    std::vector<std::string> lines;
    for (int i = 0; i < kWifiTableSize; ++i) lines.push_back(line("Net" + std::to_string(i), -50));
    scanned(lines);
    wifi.onUnhandledEvent(EVENT_WIFI_SCAN_END);
    EXPECT_EQ(wifi.getListNum(), 33);
    // The focus wraps at both ends.
    EXPECT_EQ(wifi.handleEvent(KEY_UP), -1);
    EXPECT_EQ(wifi.getCurrentPos(), 32);
    wifi.handleEvent(KEY_DOWN);
    EXPECT_EQ(wifi.getCurrentPos(), 0);
}

TEST_F(WifiMenuTest, TheConnectionIsMarkedByItsNameEvenAfterTheRowsChanged) {
    WifiMenu& wifi = open();
    scanned({line("Other", -50), line("Joined", -50, "[ESS]")});
    wifi.onUnhandledEvent(EVENT_WIFI_SCAN_END);
    wifi.handleEvent(KEY_DOWN);
    wifi.handleEvent(KEY_DOWN);
    WifiConnectAction(g_wifi_scan_item[1], "", false).dowork(nullptr);
    EXPECT_EQ(events::takeUserCodes(), std::vector<int>{EVENT_WIFI_CONNECTED});
    // Meanwhile a scan put the network in another row.
    scanned({line("Joined", -50, "[ESS]"), line("New", -50), line("Other", -50)});
    wifi.onUnhandledEvent(EVENT_WIFI_SCAN_END);
    wifi.onUnhandledEvent(EVENT_WIFI_CONNECTED);
    EXPECT_EQ(connected(), std::vector<std::string>{"Joined"});
    EXPECT_EQ(events::takeUserCodes(), std::vector<int>{EVENT_REFRESH});
}

TEST_F(WifiMenuTest, NetworkRowsOpenTheirPopupOrConnect) {
    WifiMenu& wifi = open();
    scanned({line("Saved", -50), line("Open", -50, "[ESS]")});
    wifi.onUnhandledEvent(EVENT_WIFI_SCAN_END);

    // A saved network: connect, change password, forget.
    wifi.handleEvent(KEY_DOWN);
    EXPECT_EQ(wifi.select(), -1);
    EXPECT_EQ(wifi.selectedIndex(), 1);
    ASSERT_EQ(windows.size(), 1u);
    auto* popup = dynamic_cast<PopUpWindow*>(windows.back());
    ASSERT_NE(popup, nullptr);
    ::TextMenuDrawer* choices = popup->getMenu();
    ASSERT_EQ(choices->getListNum(), 3);
    std::vector<std::string> labels;
    for (int i = 0; i < 3; ++i)
        labels.push_back(static_cast<TextMenuItem*>(choices->getItemByIndex(i))->getLabel());
    EXPECT_EQ(labels, (std::vector<std::string>{"Connect", "Change Password", "Forget"}));
    EXPECT_EQ(choices->getRect().x, 338);
    EXPECT_EQ(choices->getRect().y, 270);
    // "Forget" runs under a progress dialog queued in the popup's place.
    choices->handleEvent(KEY_UP);
    EXPECT_EQ(choices->select(), STACK_CLOSE_TOP);
    ASSERT_EQ(gPopupList.size(), 1u);
    auto* progress = dynamic_cast<ProgressDialog*>(gPopupList.back());
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->mTitleId, 184);
    progress->quit();
    EXPECT_EQ(events::takeUserCodes(), std::vector<int>{EVENT_WIFI_REMOVED});
    clearPopupList();
    freeWindows(windows);

    // A protected network that is not saved opens the keyboard.
    scanned({line("Saved", -50), line("Open", -50, "[ESS]"), line("Locked", -50)});
    wifi.onUnhandledEvent(EVENT_WIFI_SCAN_END);
    wifi.handleEvent(KEY_UP);
    EXPECT_EQ(wifi.select(), -1);
    ASSERT_EQ(windows.size(), 1u);
    auto* keyboard = dynamic_cast<ImeWindow*>(windows.back());
    ASSERT_NE(keyboard, nullptr);
    EXPECT_EQ(keyboard->title, 111);
    EXPECT_EQ(keyboard->mImeWidget.mActionStr, "Connect");
    freeWindows(windows);

    // An open network connects at once under a progress dialog.
    wifi.handleEvent(KEY_UP);
    EXPECT_EQ(wifi.select(), -1);
    ASSERT_EQ(windows.size(), 1u);
    auto* connecting = dynamic_cast<ProgressDialog*>(windows.back());
    ASSERT_NE(connecting, nullptr);
    connecting->quit();
    EXPECT_EQ(events::takeUserCodes(), std::vector<int>{EVENT_WIFI_CONNECTED});
}

TEST_F(WifiMenuTest, TheKeyboardsAnswerIsCheckedBeforeAConnectionIsQueued) {
    WifiNetworkRecord record{};
    strcpy(record.ssid, "Locked");
    record.secured = 1;
    for (const char* bad : {"short", "", "caf\xc3\xa9-au-lait"}) {
        sandbox::clearToolCalls("wpa_cli");
        EXPECT_EQ(WifiConnectDialogAction(record).dowork(const_cast<char*>(bad)), STACK_CLOSE_TOP);
        ASSERT_EQ(gPopupList.size(), 1u) << bad;
        auto* notice = dynamic_cast<NotifyWindow*>(gPopupList.back());
        ASSERT_NE(notice, nullptr);
        if (*bad) {
            EXPECT_EQ(notice->text().find(bad), std::string::npos);
        }
        EXPECT_EQ(sandbox::toolCalls("wpa_cli").size(), 0u);
        clearPopupList();
    }
    EXPECT_EQ(WifiConnectDialogAction(record).dowork(nullptr), STACK_CLOSE_TOP);
    EXPECT_NE(dynamic_cast<NotifyWindow*>(gPopupList.back()), nullptr);
    clearPopupList();

    char typed[] = "correct horse";
    EXPECT_EQ(WifiConnectDialogAction(record).dowork(typed), STACK_CLOSE_TOP);
    ASSERT_EQ(gPopupList.size(), 1u);
    auto* progress = dynamic_cast<ProgressDialog*>(gPopupList.back());
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->mTitleId, 111);
    progress->quit();
    clearPopupList();
    bool pskSent = false;
    for (const auto& call : sandbox::toolCalls("wpa_cli")) {
        for (const std::string& word : call) EXPECT_EQ(word.find("correct"), std::string::npos);
        pskSent |= call.size() == 8 && call[4] == "set_network" && call[6] == "psk" && call[7].size() == 64;
    }
    EXPECT_TRUE(pskSent);
}

TEST_F(WifiMenuTest, TheSwitchAsksTheRequestServiceAndWaitsForIt) {
    setWifiClock(nullptr);
    SetKeyShm(&gShmInfo, MONITOR_WIFI_SWITCH, 0);
    WifiMenu& wifi = open();
    // The request service: carries out the request and removes it.
    std::atomic<bool> stop{false};
    std::vector<std::string> seen;
    std::thread service([&] {
        while (!stop) {
            for (const std::string& request : {kTurnOn, kTurnOff}) {
                if (sandbox::exists(request)) {
                    seen.push_back(request);
                    SetKeyShm(&gShmInfo, MONITOR_WIFI_SWITCH, request == kTurnOn ? 1 : 0);
                    sandbox::removeAll(request);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    EXPECT_EQ(wifi.select(), -1);
    EXPECT_EQ(s_do_scan, 1);
    EXPECT_EQ(listCalls(), 1);
    EXPECT_EQ(wifi.select(), -1);
    EXPECT_EQ(s_do_scan, 0);
    EXPECT_EQ(wifi.getListNum(), 1);
    stop = true;
    service.join();
    EXPECT_EQ(seen, (std::vector<std::string>{kTurnOn, kTurnOff}));
    EXPECT_TRUE(sandbox::exists("/mnt/UDISK/system.json"));
    EXPECT_EQ(windows.size(), 0u);
}

TEST_F(WifiMenuTest, ASwitchRequestNobodyTakesGivesUpAfterTenSeconds) {
    WifiMenu& wifi = open();
    scanned({line("Weak", -90)});
    wifi.onUnhandledEvent(EVENT_WIFI_SCAN_END);
    s_do_scan = 1;
    const int64_t start = clock.nowMs();
    EXPECT_EQ(wifi.select(), -1);
    EXPECT_GE(clock.nowMs() - start, kWifiRequestWaitMs);
    EXPECT_LE(clock.nowMs() - start, kWifiRequestWaitMs + 100);
    EXPECT_FALSE(sandbox::exists(kTurnOff));
    EXPECT_EQ(wifi.getListNum(), 2);
    EXPECT_EQ(s_do_scan, 1);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_NE(dynamic_cast<NotifyWindow*>(windows.back()), nullptr);
}

TEST_F(WifiMenuTest, TheMonitorThreadPostsTheRadioChanges) {
    open();
    SetKeyShm(&gShmInfo, MONITOR_WIFI_SWITCH, 0);
    std::vector<int> codes;
    auto seen = [&](int code) {
        return sandbox::waitUntil(
            [&] {
                SDL_PumpEvents();
                for (int c : events::takeUserCodes()) codes.push_back(c);
                return std::count(codes.begin(), codes.end(), code) > 0;
            },
            10000);
    };
    EXPECT_TRUE(seen(EVENT_WIFI_SWITCH_OFF));
    SetKeyShm(&gShmInfo, MONITOR_WIFI_SWITCH, 1);
    EXPECT_TRUE(seen(EVENT_WIFI_SWITCH_ON));
    menu.reset();
    EXPECT_EQ(WifiMenu::sMonitorRunning.load(), 0);
}

TEST_F(WifiMenuTest, ScanningIsShownUnderTheSwitchWhileTheRadioIsOn) {
    WifiMenu& wifi = open();
    clearFrame();
    wifi.draw();
    SDL_Surface* on = headless::readWindow();
    headless::keepFrame(on, "wifi-scanning");
    SetKeyShm(&gShmInfo, MONITOR_WIFI_SWITCH, 0);
    clearFrame();
    wifi.draw();
    SDL_Surface* off = headless::readWindow();
    // The switch row is drawn in both; the text only with the radio on.
    EXPECT_GT(litPixels(on, 80, 176), 0);
    EXPECT_GT(litPixels(on, 300, 420), 0);
    EXPECT_EQ(litPixels(off, 300, 420), 0);
    SDL_FreeSurface(on);
    SDL_FreeSurface(off);

    SetKeyShm(&gShmInfo, MONITOR_WIFI_SWITCH, 1);
    setStatus(4, "Joined");
    scanned({line("Weak", -90), line("Joined", -60), line("Open", -75, "[ESS]")});
    wifi.onUnhandledEvent(EVENT_WIFI_SCAN_END);
    wifi.handleEvent(KEY_DOWN);
    clearFrame();
    wifi.draw();
    SDL_Surface* rows = headless::readWindow();
    headless::keepFrame(rows, "wifi-rows");
    EXPECT_GT(litPixels(rows, 368, 464), 0);
    EXPECT_EQ(litPixels(rows, 485, 560), 0);  // no fifth row
    SDL_FreeSurface(rows);
}

}  // namespace
