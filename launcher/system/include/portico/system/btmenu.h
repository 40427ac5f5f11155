// The Bluetooth page (window type 29): the switch row, the paired devices
// under "My Devices" with their connected state and the devices the running
// scan found under "Other Devices". Choosing a device asks whether to
// connect it and then pairs, trusts and connects it through the Bluetooth
// manager; MENU on a paired device offers to remove it. The page talks to
// the manager only through the Bluetooth client (bluetooth.h) and hears of
// its answers through the launcher's user events. UI thread only, apart from
// the pair and remove actions (the progress dialog's thread) and the
// "btmonitor" thread.
#pragma once

#include <SDL2/SDL.h>

#include <atomic>
#include <string>
#include <vector>

#include <panora/action.h>
#include <panora/listmenu.h>
#include <panora/settingmenu.h>
#include <panora/surface.h>

#include "portico/system/bluetooth.h"

namespace portico {

// The page's list area and rows.
inline constexpr SDL_Rect kBtListArea = {10, 80, 1260, 580};
inline constexpr int kBtRowHeight = 96;
inline constexpr int kBtVisibleRows = 6;

// The groups of device rows.
inline constexpr int kBtMyDevices = 1;
inline constexpr int kBtOtherDevices = 2;

}  // namespace portico

// One row of the page. It owns its action (may be null).
class BTItem : public ItemDrawable {
public:
    explicit BTItem(Action* action = nullptr) : ItemDrawable(action) {}

    // -1: the rows take no key themselves.
    int handleEvent(int key) override;
    // Whether the row is the device with that address; false.
    virtual bool sameaddress(const std::string& addr);
    // The group of a device row; -1.
    virtual int groupnumber();
    // The action's dowork with the row, its result; -1 without an action.
    virtual int select();
};

// A heading ("My Devices", "Other Devices"); never focused.
class BTLabel : public BTItem {
public:
    explicit BTLabel(int textId) : mTextId(textId) {}
    void draw(SDL_Rect& rect, bool selected) override;
    bool focusable() override;

    int mTextId;
};

// The switch row; the page itself acts on it.
class BTOnOffLabel : public BTItem {
public:
    BTOnOffLabel();
    ~BTOnOffLabel() override;
    void draw(SDL_Rect& rect, bool selected) override;
    int select() override;

    KavlonSurface* mOnImage;
    KavlonSurface* mOffImage;
};

// A device: the texts of its device_info_t, its group and whether its
// connected state is shown (the paired devices). The three icons are the
// page's.
class BTDevice : public BTItem {
public:
    BTDevice(const device_info_t& device, int group, bool mine, Action* action, KavlonSurface* audioIcon,
             KavlonSurface* otherIcon, KavlonSurface* inputIcon);

    void draw(SDL_Rect& rect, bool selected) override;
    bool sameaddress(const std::string& addr) override;
    int groupnumber() override;
    // Nothing (-1) for a connected paired device; else the action's.
    int select() override;
    // Takes the texts and the connected state of device; logs a change.
    void refreshInfo(const device_info_t& device);

    std::string name;
    std::string addr;
    std::string theclass;
    std::string rssi;
    std::string icon;
    bool connected;
    bool mine;
    int group;
    KavlonSurface* mAudioIcon;
    KavlonSurface* mOtherIcon;
    KavlonSurface* mInputIcon;
};

// Asks (title, message) and, on OK, runs the inner action behind a progress
// dialog titled progressTitle. With popup the dialog replaces the popup it
// was chosen in (63) and the inner action goes with the dialog; without it
// the dialog opens over the page (-1) and the inner action stays this
// action's, for the next time. An inner action never handed over is deleted
// with this action.
class BTDialogAction : public Action {
public:
    BTDialogAction(int title, int message, Action* inner, int progressTitle, bool popup);
    ~BTDialogAction() override;
    int dowork(void* arg) override;

    int mTitle;
    int mMessage;
    Action* mInner;
    int mProgressTitle;
    bool mPopup;
};

// Connects the device: "connect ADDR", then waits up to 20 s for the connect
// answer ("stop" when none came). The periodic state requests pause
// meanwhile. -1.
class PairAction : public Action {
public:
    explicit PairAction(std::string addr) : Action(0), mAddr(std::move(addr)) {}
    int dowork(void* arg) override;
    std::string mAddr;
};

// Forgets the device: "remove ADDR", then waits up to 20 s for the remove
// answer ("stop" when none came). -1.
class RemoveAction : public Action {
public:
    explicit RemoveAction(std::string addr) : Action(0), mAddr(std::move(addr)) {}
    int dowork(void* arg) override;
    std::string mAddr;
};

// The connect and remove dialogs for a device.
BTDialogAction* newConnectDialog(const std::string& addr);
BTDialogAction* newRemoveDialog(const std::string& addr);

class BTMenu : public ListMenu {
public:
    // Asks the manager to power the adapter; with Bluetooth on lists the
    // devices and starts a scan (the periodic state requests pause), else
    // shows only the switch. Starts "btmonitor".
    BTMenu();
    // With Bluetooth on ends the scan; the periodic state requests resume;
    // stops "btmonitor".
    ~BTMenu() override;

    // The list's handling; MENU on a paired device opens the remove popup
    // (-1); MENU on any other row is the row's (-1), without a row 11.
    int handleEvent(int key) override;
    // The switch row turns Bluetooth off or on behind a progress dialog;
    // another row runs its own select. -1.
    int select() override;
    void* getItemByIndex(int index) override;
    void draw() override;
    int getListNum() override;
    // One focusable row down or up, wrapping around; 0 (the cursor -1 in an
    // empty page).
    int moveForward() override;
    int moveBackward() override;
    // The Bluetooth events (33 to 39, 50, 51, 54, 55); -1.
    int onUnhandledEvent(int code) override;

    // The switch, "My Devices" with the current devices, "Other Devices";
    // the scanned devices are forgotten.
    void addItems();
    void clearItems();
    BTItem* item(int index);

    // Body of "btmonitor": posts 55 or 54 when the Bluetooth switch turns on
    // or off while the page is open.
    static int monitor_thread(void* arg);
    static std::atomic<bool> sMonitorRunning;

    std::vector<BTItem*> mItems;
    KavlonSurface* mFocusBg;
    KavlonSurface* mNormalBg;
    KavlonSurface* mHeadphoneIcon;
    KavlonSurface* mGamepadIcon;
    KavlonSurface* mBluetoothIcon;

private:
    BTDevice* newDevice(const device_info_t& device, int group, bool mine);
    // The next focusable row in direction (1 or -1), wrapping around.
    void step(int direction);
    // Keeps the cursor on a focusable row after rows went.
    void keepCursorOnRow();
    void pushProgress(int title, int (*work)(void*));
    void notify(int text);

    SDL_Thread* mMonitor = nullptr;
    int mSwitchAtStart = -1;  // the switch slot when the rows were built
};
