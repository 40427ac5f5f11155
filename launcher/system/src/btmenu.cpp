// The Bluetooth page: its rows, the connect and remove dialogs and actions,
// the events of the Bluetooth client, the moves that skip headings, the
// drawing and the watch of the Bluetooth switch.
#include "portico/system/btmenu.h"

#include <errno.h>

#include <algorithm>

#include <panora/screen.h>
#include <panora/text.h>
#include <statora/keyshm.h>
#include <statora/logger.h>

#include "portico/dialogs.h"
#include "portico/drawing.h"
#include "portico/events.h"
#include "portico/lang.h"
#include "portico/lists.h"
#include "portico/progress.h"
#include "portico/theme.h"
#include "portico/window.h"

std::atomic<bool> BTMenu::sMonitorRunning{false};

namespace {

using namespace portico;

// Language strings.
constexpr int kTextDisconnected = 42;
constexpr int kTextOk = 46;
constexpr int kTextRemove = 52;
constexpr int kTextOn = 104;
constexpr int kTextOff = 105;
constexpr int kTextConnect = 113;
constexpr int kTextBluetooth = 117;
constexpr int kTextConnected = 128;
constexpr int kTextMyDevices = 129;
constexpr int kTextOtherDevices = 130;
constexpr int kTextDeviceConnected = 162;
constexpr int kTextConnectFailed = 163;
constexpr int kTextDeviceRemoved = 164;
constexpr int kTextRemoveDevice = 165;
constexpr int kTextConnectDevice = 166;
constexpr int kTextScanFailed = 167;
constexpr int kTextTurningOff = 190;
constexpr int kTextTurningOn = 191;

// The remove popup.
constexpr SDL_Rect kRemovePopupArea = {338, 330, 604, 60};

// Where the parts of a row stand, from its left edge.
constexpr int kTextX = 30;
constexpr int kSwitchX = 1118;
constexpr int kIconGap = 15;

bool bluetoothOn() {
    return sBluetoothEnable && GetKeyShm(&gShmInfo, MONITOR_BLUETOOTH_SWITCH) == 1;
}

// A dialog's run of an action that stays its owner's: the progress dialog
// owns this and deletes it once its thread has ended.
class ForwardAction : public Action {
public:
    explicit ForwardAction(Action* inner) : Action(0), mInner(inner) {}
    int dowork(void* arg) override { return mInner->dowork(arg); }

private:
    Action* mInner;
};

void drawImage(KavlonSurface* image, int x, int y) {
    SDL_Rect at = {x, y, image->getWidth(), image->getHeight()};
    image->render(nullptr, &at, false, nullptr);
}

// Waits for the answer of kind after the request was written; "stop" when
// none came in time. The result of the wait.
bool waitOrStop(BtAnswerWait& wait, bool written) {
    if (!written)
        return false;
    if (wait.wait(kBtPairWaitMs))
        return true;
    writeBtRequest("stop");
    return false;
}

}  // namespace

int BTItem::handleEvent(int) {
    return -1;
}

bool BTItem::sameaddress(const std::string&) {
    return false;
}

int BTItem::groupnumber() {
    return -1;
}

int BTItem::select() {
    return mAction ? mAction->dowork(this) : -1;
}

void BTLabel::draw(SDL_Rect& rect, bool) {
    SDL_Rect text = {rect.x + kTextX, rect.y, rect.w - kTextX, rect.h};
    DrawString(gListFontTxt, text, getLangStr(mTextId), gSettingLabelColor, 3, false, false);
}

bool BTLabel::focusable() {
    return false;
}

BTOnOffLabel::BTOnOffLabel()
    : mOnImage(LoadKavlonSurface(gThemePath, "skin/sw-on.png")),
      mOffImage(LoadKavlonSurface(gThemePath, "skin/sw-off.png")) {}

BTOnOffLabel::~BTOnOffLabel() {
    delete mOnImage;
    delete mOffImage;
}

void BTOnOffLabel::draw(SDL_Rect& rect, bool) {
    SDL_Rect text = {rect.x + kTextX, rect.y, rect.w - kTextX, rect.h};
    DrawString(gListFontTxt, text, getLangStr(kTextBluetooth), gListColorTxt, 3, false, false);
    const bool on = bluetoothOn();
    if (KavlonSurface* image = on ? mOnImage : mOffImage) {
        drawImage(image, rect.x + kSwitchX, rect.y + (rect.h - image->getHeight()) / 2 + 2);
    } else {
        SDL_Rect value = {rect.x + kSwitchX, rect.y + 2, rect.w - kSwitchX, rect.h};
        DrawString(gListFontTxt, value, getLangStr(on ? kTextOn : kTextOff), gListColorTxt, 3, false, false);
    }
}

int BTOnOffLabel::select() {
    return -1;
}

BTDevice::BTDevice(const device_info_t& device, int group, bool mine, Action* action,
                   KavlonSurface* audioIcon, KavlonSurface* otherIcon, KavlonSurface* inputIcon)
    : BTItem(action),
      name(device.name),
      addr(device.addr),
      theclass(device.theclass),
      rssi(device.rssi),
      icon(device.icon),
      connected(device.connected),
      mine(mine),
      group(group),
      mAudioIcon(audioIcon),
      mOtherIcon(otherIcon),
      mInputIcon(inputIcon) {}

void BTDevice::draw(SDL_Rect& rect, bool) {
    KavlonSurface* image = icon.find("audio") != std::string::npos   ? mAudioIcon
                           : icon.find("input") != std::string::npos ? mInputIcon
                                                                     : mOtherIcon;
    int x = rect.x + kTextX;
    if (image) {
        drawImage(image, x, rect.y + (rect.h - image->getHeight()) / 2);
        x += image->getWidth() + kIconGap;
    }
    SDL_Rect text = {x, rect.y, rect.x + rect.w - x, rect.h};
    DrawString(gListFontTxt, text, name.empty() ? addr.c_str() : name.c_str(), gListColorTxt, 3, false,
               false);
    if (mine) {
        SDL_Rect state = {rect.x, rect.y, rect.w - kTextX, rect.h};
        DrawString(gListFontTxt, state, getLangStr(connected ? kTextConnected : kTextDisconnected),
                   gListColorTxt, 4, false, false);
    }
}

bool BTDevice::sameaddress(const std::string& a) {
    return addr == a;
}

int BTDevice::groupnumber() {
    return group;
}

int BTDevice::select() {
    if (group == kBtMyDevices && connected)
        return -1;
    return BTItem::select();
}

void BTDevice::refreshInfo(const device_info_t& device) {
    if (name == device.name && addr == device.addr && theclass == device.theclass && rssi == device.rssi &&
        icon == device.icon && connected == device.connected)
        return;
    tprintf("BTDevice %s (%s, %s, %s, %s) -> (%s, %s, %s, %s)\n", addr.c_str(), name.c_str(),
            theclass.c_str(), rssi.c_str(), icon.c_str(), device.name, device.theclass, device.rssi,
            device.icon);
    name = device.name;
    addr = device.addr;
    theclass = device.theclass;
    rssi = device.rssi;
    icon = device.icon;
    connected = device.connected;
}

BTDialogAction::BTDialogAction(int title, int message, Action* inner, int progressTitle, bool popup)
    : Action(0),
      mTitle(title),
      mMessage(message),
      mInner(inner),
      mProgressTitle(progressTitle),
      mPopup(popup) {}

BTDialogAction::~BTDialogAction() {
    delete mInner;
}

int BTDialogAction::dowork(void*) {
    if (!mInner)
        return -1;
    // The progress dialog owns what it runs: the inner action itself from a
    // popup (which goes with it), else a forward to it.
    Action* job = mPopup ? mInner : new ForwardAction(mInner);
    if (mPopup)
        mInner = nullptr;
    auto* progress = new PopupProgressAction(0, mProgressTitle, job, 1);
    auto* dialog = new DialogWindow(mTitle, mMessage, false, progress, nullptr);
    if (mPopup) {
        add2PopupList(dialog);
        return STACK_CLOSE_TOP;
    }
    dialog->init();
    pushWindow(dialog);
    return -1;
}

int PairAction::dowork(void*) {
    if (mAddr.empty())
        return -1;
    sCheckCurrentDevices.store(0, std::memory_order_release);
    BtAnswerWait wait(BtAnswer::Connect);
    const bool written = writeBtRequest("connect", mAddr.c_str()) == 0;
    if (!waitOrStop(wait, written))
        tprintf("connect bluetooth device timeout %d\n", ETIMEDOUT);
    sCheckCurrentDevices.store(1, std::memory_order_release);
    return -1;
}

int RemoveAction::dowork(void*) {
    if (mAddr.empty())
        return -1;
    tprintf("RemoveAction %s\n", mAddr.c_str());
    sCheckCurrentDevices.store(0, std::memory_order_release);
    BtAnswerWait wait(BtAnswer::Remove);
    const bool written = writeBtRequest("remove", mAddr.c_str()) == 0;
    tprintf("wait for RemoveAction finishing\n");
    const bool came = waitOrStop(wait, written);
    tprintf("RemoveAction finished %d\n", came ? 0 : ETIMEDOUT);
    sCheckCurrentDevices.store(1, std::memory_order_release);
    return -1;
}

BTDialogAction* newConnectDialog(const std::string& addr) {
    return new BTDialogAction(kTextConnect, kTextConnectDevice, new PairAction(addr), kTextConnect, false);
}

BTDialogAction* newRemoveDialog(const std::string& addr) {
    return new BTDialogAction(kTextRemove, kTextRemoveDevice, new RemoveAction(addr), kTextDeviceRemoved,
                              true);
}

BTMenu::BTMenu()
    : ListMenu(true),
      mFocusBg(LoadKavlonSurface(gThemePath, "skin/bg-list-long-a.png")),
      mNormalBg(LoadKavlonSurface(gThemePath, "skin/bg-list-long-n.png")),
      mHeadphoneIcon(LoadKavlonSurface(gThemePath, "skin/icon-bluetooth-headphone.png")),
      mGamepadIcon(LoadKavlonSurface(gThemePath, "skin/icon-bluetooth-gamepad.png")),
      mBluetoothIcon(LoadKavlonSurface(gThemePath, "skin/icon-bluetooth.png")) {
    SDL_Rect area = kBtListArea;
    setRect(area);
    writeBtRequest("power on");
    mSwitchAtStart = GetKeyShm(&gShmInfo, MONITOR_BLUETOOTH_SWITCH);
    if (sBluetoothEnable && mSwitchAtStart == 1) {
        addItems();
        sCheckCurrentDevices.store(0, std::memory_order_release);
        writeBtRequest("scan on");
    } else {
        mItems.push_back(new BTOnOffLabel());
    }
    sMonitorRunning = true;
    mMonitor = SDL_CreateThread(monitor_thread, "btmonitor", this);
    if (!mMonitor)
        tprintf("btmonitor: no thread: %s\n", SDL_GetError());
}

BTMenu::~BTMenu() {
    tprintf("~BTMenu\n");
    clearItems();
    for (KavlonSurface* image : {mFocusBg, mNormalBg, mHeadphoneIcon, mGamepadIcon, mBluetoothIcon})
        delete image;
    if (bluetoothOn()) {
        int ret = writeBtRequest("scan off");
        tprintf("scanOff ret:%d\n", ret);
    }
    sCheckCurrentDevices.store(1, std::memory_order_release);
    sMonitorRunning = false;
    if (mMonitor)
        SDL_WaitThread(mMonitor, nullptr);
}

BTDevice* BTMenu::newDevice(const device_info_t& device, int group, bool mine) {
    return new BTDevice(device, group, mine, newConnectDialog(device.addr), mHeadphoneIcon, mGamepadIcon,
                        mBluetoothIcon);
}

void BTMenu::addItems() {
    mItems.push_back(new BTOnOffLabel());
    pthread_mutex_lock(&sLock);
    mItems.push_back(new BTLabel(kTextMyDevices));
    for (const device_info_t& device : sCurrentDevList)
        mItems.push_back(newDevice(device, kBtMyDevices, true));
    mItems.push_back(new BTLabel(kTextOtherDevices));
    sNewDevList.clear();
    pthread_mutex_unlock(&sLock);
}

void BTMenu::clearItems() {
    for (BTItem* row : mItems) delete row;
    mItems.clear();
}

BTItem* BTMenu::item(int index) {
    return index >= 0 && index < getListNum() ? mItems[static_cast<size_t>(index)] : nullptr;
}

void* BTMenu::getItemByIndex(int index) {
    return item(index);
}

int BTMenu::getListNum() {
    return static_cast<int>(mItems.size());
}

void BTMenu::step(int direction) {
    const int count = getListNum();
    if (count == 0) {
        mCursor = -1;
        return;
    }
    for (int tried = 0; tried < count; ++tried) {
        mCursor = mCursor < 0 || mCursor >= count ? 0 : (mCursor + direction + count) % count;
        if (mItems[static_cast<size_t>(mCursor)]->focusable())
            return;
    }
}

int BTMenu::moveForward() {
    step(1);
    return 0;
}

int BTMenu::moveBackward() {
    step(-1);
    return 0;
}

void BTMenu::keepCursorOnRow() {
    const int count = getListNum();
    if (count == 0) {
        mCursor = -1;
        return;
    }
    if (mCursor >= count)
        mCursor = count - 1;
    if (mCursor < 0)
        mCursor = 0;
    if (!mItems[static_cast<size_t>(mCursor)]->focusable())
        moveBackward();
}

int BTMenu::handleEvent(int key) {
    const int result = ListMenu::handleEvent(key);
    if (result != KEY_MENU_KEY)
        return result;
    BTItem* row = item(mCursor);
    if (!row)
        return KEY_MENU_KEY;
    if (row->groupnumber() != kBtMyDevices)
        return row->handleEvent(KEY_MENU_KEY);
    auto* menu = new portico::TextMenu("skin/bg-menu-item.png", nullptr, 1, 0);
    menu->setXOffset(20);
    menu->setDrawNum(false);
    menu->setDrawStatNum(false);
    menu->insertItem(new TextMenuItem(getLangStr(kTextRemove), nullptr,
                                      newRemoveDialog(static_cast<BTDevice*>(row)->addr), true));
    SDL_Rect area = kRemovePopupArea;
    menu->updateRectAndNum(area, 1);
    auto* popup = new PopUpWindow(kTextRemove, menu, "skin/bg-menu-02.png");
    popup->init();
    pushWindow(popup);
    return -1;
}

void BTMenu::pushProgress(int title, int (*work)(void*)) {
    auto* dialog = new ProgressDialog(title, new GeneralAction(0, work, nullptr), true);
    dialog->init();
    pushWindow(dialog);
}

int BTMenu::select() {
    if (mCursor == 0) {
        if (bluetoothOn())
            pushProgress(kTextTurningOff, turnOffBluetooth);
        else
            pushProgress(kTextTurningOn, turnOnBluetooth);
        return -1;
    }
    BTItem* row = item(mCursor);
    return row ? row->select() : -1;
}

void BTMenu::notify(int text) {
    auto* notice = new NotifyWindow(getLangStr(text), getLangStr(kTextOk), nullptr);
    notice->init();
    pushWindow(notice);
}

int BTMenu::onUnhandledEvent(int code) {
    switch (code) {
        case EVENT_BLUETOOTH_SCAN_FAIL:
            notify(kTextScanFailed);
            break;
        case EVENT_BLUETOOTH_ITEM: {
            pthread_mutex_lock(&sLock);
            std::vector<const device_info_t*> unseen;
            for (const device_info_t& device : sNewDevList) {
                bool shown = false;
                for (BTItem* row : mItems) {
                    if (row->sameaddress(device.addr)) {
                        static_cast<BTDevice*>(row)->refreshInfo(device);
                        shown = true;
                    }
                }
                if (!shown)
                    unseen.push_back(&device);
            }
            for (const device_info_t* device : unseen)
                mItems.push_back(newDevice(*device, kBtOtherDevices, false));
            mLast = mFirst + kBtVisibleRows - 1;
            pthread_mutex_unlock(&sLock);
            tprintf("btmenu list size %d\n", getListNum());
            break;
        }
        case EVENT_BLUETOOTH_INFO:
            pthread_mutex_lock(&sLock);
            for (const device_info_t& device : sCurrentDevList)
                for (BTItem* row : mItems)
                    if (row->groupnumber() == kBtMyDevices && row->sameaddress(device.addr))
                        static_cast<BTDevice*>(row)->refreshInfo(device);
            pthread_mutex_unlock(&sLock);
            break;
        case EVENT_BLUETOOTH_CONNECT_OK: {
            pthread_mutex_lock(&sLock);
            std::vector<const device_info_t*> added;
            for (const device_info_t& device : sCurrentDevList) {
                auto row = std::find_if(mItems.begin(), mItems.end(), [&](BTItem* r) {
                    return r->groupnumber() == kBtMyDevices && r->sameaddress(device.addr);
                });
                if (row != mItems.end())
                    static_cast<BTDevice*>(*row)->refreshInfo(device);
                else
                    added.push_back(&device);
            }
            // After the paired devices, before "Other Devices".
            size_t at = std::min<size_t>(2, mItems.size());
            while (at < mItems.size() && mItems[at]->groupnumber() == kBtMyDevices) ++at;
            for (const device_info_t* device : added)
                mItems.insert(mItems.begin() + static_cast<long>(at), newDevice(*device, kBtMyDevices, true));
            pthread_mutex_unlock(&sLock);
            notify(kTextDeviceConnected);
            break;
        }
        case EVENT_BLUETOOTH_CONNECT_FAIL:
            notify(kTextConnectFailed);
            break;
        case EVENT_BLUETOOTH_REMOVED:
            pthread_mutex_lock(&sLock);
            for (auto removed = sRemovedDevList.begin(); removed != sRemovedDevList.end();) {
                const std::string addr = *removed;
                mItems.erase(
                    std::remove_if(mItems.begin(), mItems.end(),
                                   [&](BTItem* row) {
                                       if (row->groupnumber() != kBtMyDevices || !row->sameaddress(addr))
                                           return false;
                                       delete row;
                                       return true;
                                   }),
                    mItems.end());
                auto current = std::find_if(sCurrentDevList.begin(), sCurrentDevList.end(),
                                            [&](const device_info_t& d) { return addr == d.addr; });
                if (current != sCurrentDevList.end()) {
                    sCurrentDevList.erase(current);
                    removed = sRemovedDevList.erase(removed);
                } else {
                    ++removed;  // taken out once the manager's list has it gone
                }
            }
            pthread_mutex_unlock(&sLock);
            keepCursorOnRow();
            notify(kTextDeviceRemoved);
            break;
        case EVENT_BLUETOOTH_OFF:
            clearItems();
            mItems.push_back(new BTOnOffLabel());
            mCursor = mFirst = mLast = 0;
            break;
        case EVENT_BLUETOOTH_ON:
            clearItems();
            sCheckCurrentDevices.store(0, std::memory_order_release);
            addItems();
            keepCursorOnRow();
            writeBtRequest("scan on");
            break;
        case EVENT_BLUETOOTH_SWITCH_OFF:
            tprintf("btmenu turned off\n");
            pushProgress(kTextTurningOff, bluetoothTurnedOff);
            break;
        case EVENT_BLUETOOTH_SWITCH_ON:
            tprintf("btmenu turned on\n");
            pushProgress(kTextTurningOn, bluetoothTurnedOn);
            break;
        default:
            break;
    }
    return -1;
}

void BTMenu::draw() {
    const int count = getListNum();
    if (count == 0)
        return;
    fitVisibleRange(kBtVisibleRows);
    // A heading on top is shown with the rows below it.
    if (mFirst == 1 && !mItems[0]->focusable()) {
        mFirst = 0;
        mLast = std::min(kBtVisibleRows, count) - 1;
    }
    for (int i = mFirst; i <= mLast; ++i) {
        BTItem* row = mItems[static_cast<size_t>(i)];
        SDL_Rect rect = {kBtListArea.x, kBtListArea.y + (i - mFirst) * kBtRowHeight, kBtListArea.w,
                         kBtRowHeight};
        if (row->focusable()) {
            if (KavlonSurface* bg = i == mCursor ? mFocusBg : mNormalBg) {
                const int h = bg->getHeight();
                drawImage(bg, rect.x, h < rect.h ? rect.y + (rect.h - h) / 2 : rect.y);
            }
        }
        row->draw(rect, i == mCursor);
    }
}

int BTMenu::monitor_thread(void* arg) {
    // The state the rows were built from: a change right after is seen too.
    int last = static_cast<BTMenu*>(arg)->mSwitchAtStart;
    while (sMonitorRunning) {
        const int now = GetKeyShm(&gShmInfo, MONITOR_BLUETOOTH_SWITCH);
        if (last == 0 && now == 1) {
            tprintf("monitor_thread wifi off -> on\n");
            postEvent(EVENT_BLUETOOTH_SWITCH_ON, "btmonitor: Failed to push SDL event\n");
        } else if (last != 0 && now == 0) {
            tprintf("monitor_thread wifi on -> off\n");
            postEvent(EVENT_BLUETOOTH_SWITCH_OFF, "btmonitor: Failed to push SDL event\n");
        }
        last = now;
        SDL_Delay(gBtTimings.monitorPollMs);
    }
    return 0;
}

ListMenu* newBTMenu() {
    return new BTMenu();
}
