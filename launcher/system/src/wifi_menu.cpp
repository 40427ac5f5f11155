// The Wi-Fi list (window type 25) with its rows, its popups and the actions
// that connect to, reconnect to and forget networks through wpa_cli.
#include <pthread.h>
#include <string.h>
#include <unistd.h>

#include <openssl/crypto.h>

#include <mutex>
#include <string>

#include <panora/devstatus.h>
#include <panora/textmenu.h>
#include <services/files.h>
#include <services/system_requests.h>
#include <statora/flagfile.h>
#include <statora/keyshm.h>
#include <statora/logger.h>

#include "portico/dialogs.h"
#include "portico/drawing.h"
#include "portico/events.h"
#include "portico/keyboard.h"
#include "portico/lang.h"
#include "portico/lists.h"
#include "portico/progress.h"
#include "portico/settings.h"
#include "portico/system/bluetooth.h"
#include "portico/system/wifi.h"
#include "portico/theme.h"
#include "portico/window.h"
#include "rowdraw.h"

using namespace portico;

std::atomic<uint8_t> WifiMenu::sMonitorRunning{0};

namespace {

constexpr int kTextWifi = 111;
constexpr int kTextConnect = 113;
constexpr int kTextOn = 104;
constexpr int kTextOff = 105;
constexpr int kTextScanning = 120;
constexpr int kTextHotspotOn = 125;
constexpr int kTextConnectFailed = 135;
constexpr int kTextOk = 46;
constexpr int kTextChangePassword = 183;
constexpr int kTextForget = 184;
// No language string says these; they are shown in English.
constexpr const char* kRequestTimedOut = "WiFi did not answer";
constexpr const char* kBadPassphrase = "The password must be 8 to 63 characters";

constexpr const char* kWifiRowBg = "skin/bg-list-long-n.png";
constexpr const char* kWifiFocusRowBg = "skin/bg-list-long-a.png";
constexpr const char* kSwitchOn = "skin/sw-on.png";
constexpr const char* kSwitchOff = "skin/sw-off.png";
constexpr const char* kLockIcon = "skin/wifi-locked.png";
constexpr const char* kConnectedIcon = "skin/wifi-connected.png";
constexpr const char* kSignalIcons[3] = {"skin/ic-setting-wifi-01.png", "skin/ic-setting-wifi-02.png",
                                         "skin/ic-setting-wifi-03.png"};
constexpr SDL_Rect kListRect = {10, 80, 1260, 580};
constexpr SDL_Rect kScanningRect = {0, 70, 1280, 580};
constexpr SDL_Rect kPopupMenuRect = {338, 270, 604, 180};

std::mutex sConnectedLock;
std::string sConnectedSsid;

KavlonSurface* themeImage(const char* name) {
    return LoadKavlonSurface(gThemePath, name);
}

int slot(MonitorValue key) {
    return GetKeyShm(&gShmInfo, key);
}

// Pushes a window onto the stack, init()ed; deleted when there is no stack.
void initAndPush(KavlosWindow* window) {
    if (!window)
        return;
    if (!gWinList) {
        delete window;
        return;
    }
    window->init();
    gWinList->push_back(window);
}

// Pushes a floating window over the screen as it is now (its snapshot taken
// unless it has one); deleted when there is no stack.
void pushFloating(FloatWindow* window) {
    if (!window->snapshot())
        window->init();
    portico::pushWindow(window);
}

void pushNotice(const char* text) {
    initAndPush(new NotifyWindow(text, getLangStr(kTextOk), nullptr));
}

// The signal icon of a network row (0 to 2).
int signalIconFor(int signal, bool currentFirst) {
    if (signal < -126 || signal > 127)
        return 0;
    if (currentFirst)
        return signal >= -80 && signal <= -71 ? 1 : 2;
    return signal < -80 ? 1 : 2;
}

// The id of a network's record in the form wpa_cli takes.
std::string idText(int id) {
    return std::to_string(id);
}

// Adds a network and reads the id wpa_cli prints for it: -1 when none came.
int addNetwork() {
    statora::removeFlag(kWpaAddNetFile);
    runWpaCli({"add_network"}, kWpaAddNetFile);
    int id = -1;
    for (int wait = 0; wait < 10; ++wait) {
        wifiClock().sleepMs(100);
        if (!statora::flagExists(kWpaAddNetFile))
            continue;
        char text[5] = {};
        if (services::read_to_buf(kWpaAddNetFile, text, 4) > 0) {
            char* end = nullptr;
            long value = strtol(text, &end, 10);
            if (end != text)
                id = static_cast<int>(value);
        }
        statora::removeFlag(kWpaAddNetFile);
        break;
    }
    return id;
}

// Runs "command ID" on the saved network named ssid, then saves the
// configuration; nothing for a network that is not saved.
void onSavedNetwork(const std::string& ssid, const char* command) {
    int id = rx_wifi_find_network_id(ssid.c_str());
    if (id < 0)
        return;
    runWpaCli({command, idText(id)});
    runWpaCli({"save_config"});
    ::sync();
}

// Runs the work action under a progress dialog titled title that owns it,
// queued as the next popup: 63.
int queueProgress(int title, Action* work) {
    PopupProgressAction progress(-1, title, work, 1);
    return progress.dowork(nullptr);
}

}  // namespace

std::string wifiConnectedSsid() {
    std::lock_guard lock(sConnectedLock);
    return sConnectedSsid;
}

// --- The drawer -------------------------------------------------------------

WifiMenuDrawer::WifiMenuDrawer() : ListMenu(true) {
    mRect = kListRect;
    setWrap(true);
    setSidePaging(false);
    mNormalBg = themeImage(kWifiRowBg);
    mFocusBg = themeImage(kWifiFocusRowBg);
}

WifiMenuDrawer::~WifiMenuDrawer() {
    delete mNormalBg;
    delete mFocusBg;
    clearItemList();
}

int WifiMenuDrawer::select() {
    ItemDrawable* row = item(mCursor);
    if (!row || !row->mAction)
        return -1;
    int result = row->mAction->dowork(row);
    return result < 0 ? -1 : result;
}

void* WifiMenuDrawer::getItemByIndex(int index) {
    if (index < 0 || index >= getListNum())
        return nullptr;
    return mItems[static_cast<size_t>(index)];
}

int WifiMenuDrawer::getListNum() {
    return static_cast<int>(mItems.size());
}

void WifiMenuDrawer::clearItemList() {
    std::vector<ItemDrawable*> rows;
    rows.swap(mItems);
    for (ItemDrawable* row : rows) delete row;
    mCursor = mFirst = mLast = 0;
}

int WifiMenuDrawer::handleEvent(int key) {
    int code = ListMenu::handleEvent(key);
    return code == STACK_LIST_LEFT_EDGE || code == STACK_LIST_RIGHT_EDGE ? -1 : code;
}

void WifiMenuDrawer::draw() {
    fitVisibleRange(kVisibleRows);
    for (int i = mFirst; i <= mLast && i < getListNum(); ++i) {
        ItemDrawable* row = item(i);
        SDL_Rect rect = {kListRect.x, kListRect.y + kRowHeight * (i - mFirst), kListRect.w, kRowHeight};
        const bool focused = i == mCursor && row->focusable();
        KavlonSurface* background = focused ? mFocusBg : mNormalBg;
        if (background) {
            const int height = background->getHeight();
            if (focused && height > kRowHeight) {
                SDL_Rect crop = {0, 0, kListRect.w, kRowHeight};
                background->render(&crop, &rect);
            } else {
                SDL_Rect at = {rect.x, rect.y + (kRowHeight - height) / 2, background->getWidth(), height};
                background->render(nullptr, &at);
            }
        }
        row->draw(rect, focused);
    }
    if (getListNum() < 2 && slot(MONITOR_WIFI_SWITCH) != 0)
        DrawString(gListFontTxt, kScanningRect, getLangStr(kTextScanning), gListColorTxt, 1, false, false);
}

// --- Rows -------------------------------------------------------------------

WifiLabel::WifiLabel() : ItemDrawable(nullptr) {}

void WifiLabel::draw(SDL_Rect& rect, bool) {
    drawRowText(getLangStr(kTextHotspotOn), rect.x + 35, rect);
}

WifiOnOffLabel::WifiOnOffLabel(Action* action, bool flag)
    : ItemDrawable(action), mOn(themeImage(kSwitchOn)), mOff(themeImage(kSwitchOff)), mFocusable(flag) {}

WifiOnOffLabel::~WifiOnOffLabel() {
    delete mOn;
    delete mOff;
}

void WifiOnOffLabel::draw(SDL_Rect& rect, bool) {
    drawRowText(getLangStr(kTextWifi), rect.x + 30, rect);
    const bool on = slot(MONITOR_WIFI_SWITCH) != 0;
    if (mOn && mOff) {
        drawImageAt(on ? mOn : mOff, rect.x + 1118, rect, 2);
    } else {
        DrawString(gListFontTxt, SDL_Rect{rect.x + 1118, rect.y, rect.w - 1118, rect.h},
                   getLangStr(on ? kTextOn : kTextOff), gListColorTxt, 0, false, false);
    }
}

WifiItem::WifiItem(WifiItemAction* action, const WifiNetworkRecord& record, KavlonSurface* lock,
                   KavlonSurface* connected, KavlonSurface* signal)
    : ItemDrawable(action),
      mSsid(record.ssid),
      mSignal(record.signal),
      mSecured(record.secured != 0),
      mConnectedNow(record.current != 0),
      mLockIcon(lock),
      mConnectedIcon(connected),
      mSignalIcon(signal) {}

void WifiItem::draw(SDL_Rect& rect, bool) {
    drawRowText(mSsid.c_str(), rect.x + 30, rect);
    const int signalX = rect.x + 1154;
    drawImageAt(mSignalIcon, signalX, rect);
    KavlonSurface* mark = mConnectedNow ? mConnectedIcon : mSecured ? mLockIcon : nullptr;
    if (mark)
        drawImageAt(mark, signalX - (mSignalIcon ? mSignalIcon->getWidth() : 0) - 15, rect);
}

// --- The menu ---------------------------------------------------------------

WifiMenu::WifiMenu() {
    mLock = themeImage(kLockIcon);
    mConnected = themeImage(kConnectedIcon);
    for (int i = 0; i < 3; ++i) mSignal[i] = themeImage(kSignalIcons[i]);
    if (slot(MONITOR_HOSTAP_SWITCH) != 0) {
        addItem(new WifiLabel());
        addItem(new WifiOnOffLabel(nullptr, false));
    } else {
        if (slot(MONITOR_WIFI_SWITCH) != 0) {
            int hostapd = gWifiProcessOps.find("hostapd");
            if (hostapd > 0)
                switch2WpaMode(hostapd);
            rx_wifi_do_list_network();
            s_do_scan = 1;
        }
        addItem(new WifiOnOffLabel(nullptr, true));
    }
    mSelected = -1;
    // The thread's first value, read here so that a change right after the
    // creation is seen as one.
    mSwitchAtStart = slot(MONITOR_WIFI_SWITCH);
    sMonitorRunning.store(1, std::memory_order_release);
    mThread = SDL_CreateThread(monitor_thread, "wifimonitor", this);
    if (!mThread)
        tprintf("cannot start wifimonitor: %s\n", SDL_GetError());
}

WifiMenu::~WifiMenu() {
    delete mLock;
    delete mConnected;
    for (KavlonSurface* icon : mSignal) delete icon;
    sMonitorRunning.store(0, std::memory_order_release);
    if (mThread)
        SDL_WaitThread(mThread, nullptr);
}

int WifiMenu::monitor_thread(void* menu) {
    int remembered = static_cast<WifiMenu*>(menu)->mSwitchAtStart;
    while (sMonitorRunning.load(std::memory_order_acquire)) {
        int now = slot(MONITOR_WIFI_SWITCH);
        if (remembered != 0 && now == 0) {
            postEvent(EVENT_WIFI_SWITCH_OFF, "Failed to push wifi off event\n");
            remembered = 0;
        } else if (remembered == 0 && now == 1) {
            postEvent(EVENT_WIFI_SWITCH_ON, "Failed to push wifi on event\n");
            remembered = 1;
        }
        SDL_Delay(100);
    }
    return 0;
}

void WifiMenu::resetToSwitchRow() {
    clearItemList();
    addItem(new WifiOnOffLabel(nullptr, true));
}

void WifiMenu::rebuildRows() {
    resetToSwitchRow();
    pthread_mutex_lock(&sLock);
    mScanCount = std::min(std::max(g_wifi_scan_item_count, 0), kWifiTableSize);
    memcpy(mScan, g_wifi_scan_item, sizeof(WifiNetworkRecord) * static_cast<size_t>(mScanCount));
    pthread_mutex_unlock(&sLock);
    if (mScanCount == 0)
        return;
    int first = -1;
    for (int i = 0; i < mScanCount && first < 0; ++i)
        if (mScan[i].current == 1)
            first = i;
    auto add = [&](int i, bool currentFirst) {
        const WifiNetworkRecord& record = mScan[i];
        addItem(new WifiItem(new WifiItemAction(record), record, mLock, mConnected,
                             mSignal[signalIconFor(record.signal, currentFirst)]));
    };
    if (first >= 0)
        add(first, true);
    for (int i = 0; i < mScanCount; ++i)
        if (i != first)
            add(i, false);
    s_do_scan = 0;
}

void WifiMenu::markConnected(const char* ssid) {
    for (int i = 1; i < getListNum(); ++i)
        if (auto* row = dynamic_cast<WifiItem*>(item(i)))
            row->mConnectedNow = ssid && row->mSsid == ssid;
}

int WifiMenu::onUnhandledEvent(int code) {
    switch (code) {
        case EVENT_WIFI_SCAN_END:
            rebuildRows();
            break;
        case EVENT_WIFI_CONNECTED: {
            // The rows may have been rebuilt since the connection began: the
            // network is found by its name, not by the row it was chosen from.
            const std::string ssid = wifiConnectedSsid();
            markConnected(ssid.c_str());
            postEvent(EVENT_REFRESH);
            break;
        }
        case EVENT_WIFI_REFRESH: {
            WPA_MSG status = readWifiStatus();
            status.ssid[sizeof status.ssid - 1] = '\0';
            markConnected(status.state == 4 ? status.ssid : nullptr);
            break;
        }
        case EVENT_WIFI_CONNECT_FAIL:
            markConnected(nullptr);
            pushNotice(getLangStr(kTextConnectFailed));
            break;
        case EVENT_WIFI_SWITCH_OFF:
            resetToSwitchRow();
            s_do_scan = 0;
            break;
        case EVENT_WIFI_SWITCH_ON:
            rx_wifi_do_list_network();
            s_do_scan = 1;
            resetToSwitchRow();
            break;
        case EVENT_WIFI_REMOVED:
            markConnected(nullptr);
            postEvent(EVENT_REFRESH);
            break;
        default:
            break;
    }
    return -1;
}

int WifiMenu::select() {
    if (slot(MONITOR_HOSTAP_SWITCH) != 0)
        return -1;
    if (mCursor != 0) {
        mSelected = mCursor;
        return WifiMenuDrawer::select();
    }
    const bool wasOn = slot(MONITOR_WIFI_SWITCH) != 0;
    saveSystemState(gThemePath);
    const char* request = wasOn ? services::kWifiTurnOff : services::kWifiTurnOn;
    const std::string path = std::string(services::kSystemRequestFolder) + "/" + request;
    if (services::leaveSystemRequest(request) != 0) {
        tprintf("cannot leave %s: %s\n", path.c_str(), strerror(errno));
    } else {
        services::Clock& clock = wifiClock();
        const int64_t start = clock.nowMs();
        while (statora::flagExists(path.c_str())) {
            if (clock.nowMs() - start >= kWifiRequestWaitMs) {
                tprintf("%s still there after %d ms, giving up\n", path.c_str(),
                        static_cast<int>(kWifiRequestWaitMs));
                statora::removeFlag(path.c_str());
                pushNotice(kRequestTimedOut);
                return -1;
            }
            clock.sleepMs(100);
        }
    }
    resetToSwitchRow();
    if (slot(MONITOR_WIFI_SWITCH) != 0) {
        rx_wifi_do_list_network();
        s_do_scan = 1;
    } else {
        s_do_scan = 0;
    }
    return -1;
}

// --- Actions ----------------------------------------------------------------

WifiItemAction::WifiItemAction(const WifiNetworkRecord& record) : Action(-1), mRecord(record) {}

int WifiItemAction::dowork(void*) {
    if (rx_wifi_find_network_id(mRecord.ssid) >= 0) {
        auto* menu = new portico::TextMenu("skin/bg-menu-item.png", nullptr, 3, 0);
        menu->setXOffset(20);
        menu->insertItem(new TextMenuItem(
            getLangStr(kTextConnect), nullptr,
            new WifiDialogAction(new WifiReconnectAction(mRecord.ssid), kTextConnect), true));
        menu->insertItem(
            new TextMenuItem(getLangStr(kTextChangePassword), nullptr, new PopupImeAction(mRecord), true));
        menu->insertItem(
            new TextMenuItem(getLangStr(kTextForget), nullptr,
                             new WifiDialogAction(new WifiRemoveAction(mRecord.ssid), kTextForget), true));
        SDL_Rect rect = kPopupMenuRect;
        menu->updateRectAndNum(rect, 3);
        pushFloating(new PopUpWindow(kTextWifi, menu, "skin/bg-menu-04.png"));
    } else if (mRecord.secured) {
        initAndPush(
            new ImeWindow(kTextWifi, new WifiConnectDialogAction(mRecord), kTextConnect, kImeWindowType));
    } else {
        pushFloating(new ProgressDialog(kTextWifi, new WifiConnectAction(mRecord, "", false), true));
    }
    return -1;
}

WifiDialogAction::WifiDialogAction(Action* action, int title) : Action(-1), mAction(action), mTitle(title) {}

WifiDialogAction::~WifiDialogAction() {
    delete mAction;
}

int WifiDialogAction::dowork(void*) {
    Action* work = mAction;
    mAction = nullptr;
    return queueProgress(mTitle, work);
}

WifiConnectDialogAction::WifiConnectDialogAction(const WifiNetworkRecord& record)
    : Action(-1), mRecord(record) {}

int WifiConnectDialogAction::dowork(void* text) {
    const char* passphrase = text ? static_cast<const char*>(text) : "";
    if (!wifiPassphraseValid(passphrase)) {
        tprintf("wifi passphrase refused for %s\n", mRecord.ssid);
        add2PopupList(new NotifyWindow(kBadPassphrase, getLangStr(kTextOk), nullptr));
        return STACK_CLOSE_TOP;
    }
    return queueProgress(kTextWifi, new WifiConnectAction(mRecord, passphrase, true));
}

WifiConnectAction::WifiConnectAction(const WifiNetworkRecord& record, const char* passphrase, bool secured)
    : Action(-1), mRecord(record), mPassphrase(passphrase ? passphrase : ""), mSecured(secured) {}

WifiConnectAction::~WifiConnectAction() {
    OPENSSL_cleanse(mPassphrase.data(), mPassphrase.size());
}

int WifiConnectAction::dowork(void*) {
    const std::string ssid = mRecord.ssid;
    tprintf("wifi connect %s\n", ssid.c_str());
    std::string psk;
    if (mSecured) {
        if (wifiPassphraseValid(mPassphrase.c_str()))
            psk = wifiPsk(mPassphrase, ssid);
        if (psk.empty()) {
            tprintf("wifi passphrase refused for %s\n", ssid.c_str());
            postEvent(EVENT_WIFI_CONNECT_FAIL, "Failed to push wifi fail event\n");
            return -1;
        }
    }
    int id = rx_wifi_find_network_id(ssid.c_str());
    if (id < 0)
        id = addNetwork();
    tprintf("wifi network id %d\n", id);
    if (id >= 0) {
        // The name in hex, so that every byte of it arrives as it is.
        runWpaCli({"set_network", idText(id), "ssid", wifiSsidHex(ssid)});
        if (mSecured)
            runWpaCli({"set_network", idText(id), "psk", psk});
        else
            runWpaCli({"set_network", idText(id), "key_mgmt", "NONE"});
        runWpaCli({"select_network", idText(id)});
        runWpaCli({"enable_network", idText(id)});
    } else {
        // wpa_cli would refuse the commands naming it anyway.
        tprintf("wifi network %s has no id\n", ssid.c_str());
    }
    OPENSSL_cleanse(psk.data(), psk.size());
    runWpaCli({"save_config"});
    ::sync();
    wifiClock().sleepMs(1000);
    // select_network disabled every other network: enable the saved ones
    // again by their ids (forgotten networks leave gaps in them).
    for (int i = 0; i < std::min(g_wifi_saved_list_count, kWifiTableSize); ++i)
        runWpaCli({"enable_network", idText(g_wifi_saved_list_item[i].networkId)});
    runWpaCli({"save_config"});
    rx_wifi_do_list_network();
    WPA_MSG status{};
    for (int poll = 0; poll < 11; ++poll) {
        wifiClock().sleepMs(1000);
        status = rx_get_wpa_msg();
        // Still associating, scanning or in the 4-way handshake: wait on.
        if (status.state != 0 && status.state != 2 && status.state != 6)
            break;
    }
    if (status.state == 4) {
        tprintf("try dhcp\n");
        {
            std::lock_guard lock(sConnectedLock);
            sConnectedSsid = ssid;
        }
        s_do_wait_dhcp = 1;
        g_wifi_busy = 1;
        SetKeyShm(&gShmInfo, MONITOR_HOSTAP_SWITCH, 0);
        wifiClock().sleepMs(2000);
        postEvent(EVENT_WIFI_CONNECTED, "Failed to push wifi connected event\n");
    } else {
        tprintf("wifi connect %s failed at stage %d\n", ssid.c_str(), status.state);
        postEvent(EVENT_WIFI_CONNECT_FAIL, "Failed to push wifi fail event\n");
    }
    return -1;
}

WifiReconnectAction::WifiReconnectAction(const char* ssid) : Action(-1), mSsid(ssid ? ssid : "") {}

int WifiReconnectAction::dowork(void*) {
    onSavedNetwork(mSsid, "select_network");
    return -1;
}

WifiRemoveAction::WifiRemoveAction(const char* ssid) : Action(-1), mSsid(ssid ? ssid : "") {}

int WifiRemoveAction::dowork(void*) {
    onSavedNetwork(mSsid, "remove_network");
    rx_wifi_do_list_network();
    postEvent(EVENT_WIFI_REMOVED, "Failed to push wifi removed event\n");
    return -1;
}

ListMenu* newWifiMenu() {
    return new WifiMenu();
}
