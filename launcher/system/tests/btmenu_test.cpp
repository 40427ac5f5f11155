// The Bluetooth page on the headless screen with the built-in theme: its
// rows and groups under the client's events, the moves that skip headings,
// MENU and choosing on each kind of row, the pair and remove waits on the
// stepped clock, the visible range, the switch watch, and a whole session
// with the answer reader over a fake manager (frames kept as PNG with
// PANORA_TEST_FRAMES).
#include "portico/system/btmenu.h"

#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>
#include <panora/hooks.h>
#include <panora/screen.h>
#include <statora/keyshm.h>

#include <string>
#include <thread>
#include <vector>

#include "events.h"
#include "fakemanager.h"
#include "headless.h"
#include "portico/dialogs.h"
#include "portico/events.h"
#include "portico/lang.h"
#include "portico/progress.h"
#include "portico/theme.h"
#include "portico/window.h"
#include "steppedclock.h"
#include "testsupport/background.h"
#include "testsupport/sandbox.h"
#include "themescreen.h"

namespace {

using namespace portico;
using fakebt::device;
using fakebt::setCurrent;

constexpr const char* kA = "AA:AA:AA:AA:AA:01";
constexpr const char* kB = "BB:BB:BB:BB:BB:02";
constexpr const char* kC = "CC:CC:CC:CC:CC:03";
constexpr const char* kD = "DD:DD:DD:DD:DD:04";

class BtPage : public ThemeScreenTest {
protected:
    void SetUp() override {
        ThemeScreenTest::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER | SDL_INIT_EVENTS), 0);
        SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, 0);
        fakebt::resetClient();
        fakebt::shortenTimings();
        sandbox::removeAll(kBtAudioAddressFile);
        setBluetooth(true);
        gWinList = &mWindows;
        events::flush();
    }
    void TearDown() override {
        closeWindows();
        clearPopupList();
        gWinList = nullptr;
        fakebt::resetClient();
        ThemeScreenTest::TearDown();
    }
    static void setBluetooth(bool on) {
        sBluetoothEnable = 1;
        SetKeyShm(&gShmInfo, MONITOR_BLUETOOTH_SWITCH, on ? 1 : 0);
    }
    // Paired devices A (connected) and B and a scanned C: rows switch 0,
    // heading 1, A 2, B 3, heading 4, C 5.
    static void showThreeDevices(BTMenu& menu) {
        pthread_mutex_lock(&sLock);
        sNewDevList = {device(kC, "phone", "Phone", false)};
        pthread_mutex_unlock(&sLock);
        menu.handleEvent(EVENT_BLUETOOTH_ITEM);
    }
    static void pairTwo() {
        setCurrent({device(kA, "audio-card", "Speaker", true), device(kB, "input-gaming", "Pad", false)});
    }
    void closeWindows() {
        for (KavlosWindow* window : mWindows) {
            window->quit();
            delete window;
        }
        mWindows.clear();
    }
    // The rows as texts: "switch", a heading's text id, "GROUP ADDR name
    // connected" for a device.
    static std::vector<std::string> rows(BTMenu& menu) {
        std::vector<std::string> out;
        for (BTItem* row : menu.mItems) {
            if (dynamic_cast<BTOnOffLabel*>(row))
                out.push_back("switch");
            else if (auto* label = dynamic_cast<BTLabel*>(row))
                out.push_back(std::to_string(label->mTextId));
            else if (auto* d = dynamic_cast<BTDevice*>(row))
                out.push_back(std::to_string(d->group) + " " + d->addr + " " + d->name + " " +
                              (d->connected ? "1" : "0") + (d->mine ? "" : " other"));
        }
        return out;
    }
    // Hands the user events posted so far to the page, as the frame loop
    // does when it is on top.
    static void pump(BTMenu& menu) {
        for (int code : events::takeUserCodes()) menu.handleEvent(code);
    }
    // Pumps the events until the page has shown a notice (a connect or
    // remove answer's).
    bool noticeAfterEvents(BTMenu& menu) {
        return sandbox::waitUntil([&] {
            pump(menu);
            return topWindow<NotifyWindow>() != nullptr;
        });
    }
    template <class Window>
    Window* topWindow() {
        return mWindows.empty() ? nullptr : dynamic_cast<Window*>(mWindows.back());
    }
    // Runs the progress dialog the last action queued to its end, then
    // releases it, as the frame loop does.
    static void runQueuedProgress() {
        ASSERT_EQ(gPopupList.size(), 1u);
        auto* progress = dynamic_cast<ProgressDialog*>(gPopupList.back());
        ASSERT_NE(progress, nullptr);
        gPopupList.clear();
        progress->quit();
        delete progress;
    }

    stepped::SteppedClock mClock;
    std::vector<KavlosWindow*> mWindows;
};

TEST_F(BtPage, OpensWithTheDevicesAndAScanOrWithTheSwitchAlone) {
    fakebt::Manager manager;
    pairTwo();
    pthread_mutex_lock(&sLock);
    sNewDevList = {device(kC, "phone", "Phone", false)};
    pthread_mutex_unlock(&sLock);
    sCheckCurrentDevices = 1;
    {
        BTMenu menu;
        EXPECT_EQ(rows(menu),
                  (std::vector<std::string>{"switch", "129", std::string("1 ") + kA + " Speaker 1",
                                            std::string("1 ") + kB + " Pad 0", "130"}));
        EXPECT_EQ(sCheckCurrentDevices.load(), 0);
        pthread_mutex_lock(&sLock);
        EXPECT_TRUE(sNewDevList.empty());
        pthread_mutex_unlock(&sLock);
    }
    EXPECT_EQ(sCheckCurrentDevices.load(), 1);
    ASSERT_TRUE(manager.waitForRequest("scan off"));
    EXPECT_EQ(manager.requests(), (std::vector<std::string>{"power on", "scan on", "scan off"}));

    setBluetooth(false);
    {
        BTMenu menu;
        EXPECT_EQ(rows(menu), std::vector<std::string>{"switch"});
    }
    ASSERT_TRUE(manager.waitForRequest("power on", 2));
    EXPECT_EQ(manager.requests().size(), 4u);
}

TEST_F(BtPage, EventsKeepTheRowsAndGroups) {
    fakebt::Manager manager;
    pairTwo();
    BTMenu menu;
    const std::string a1 = std::string("1 ") + kA + " Speaker 1", b1 = std::string("1 ") + kB + " Pad 0";

    // Scan results: new devices under Other Devices, a known one refreshed.
    pthread_mutex_lock(&sLock);
    sNewDevList = {device(kC, "phone", "Phone", false), device(kD, "", "", false)};
    pthread_mutex_unlock(&sLock);
    menu.handleEvent(EVENT_BLUETOOTH_ITEM);
    pthread_mutex_lock(&sLock);
    sNewDevList[0] = device(kC, "phone", "My phone", false);
    pthread_mutex_unlock(&sLock);
    menu.handleEvent(EVENT_BLUETOOTH_ITEM);
    const std::string c2 = std::string("2 ") + kC + " My phone 0 other",
                      d2 = std::string("2 ") + kD + "  0 other";
    EXPECT_EQ(rows(menu), (std::vector<std::string>{"switch", "129", a1, b1, "130", c2, d2}));

    // State of a paired device.
    setCurrent({device(kA, "audio-card", "Speaker", false), device(kB, "input-gaming", "Pad", false)});
    menu.handleEvent(EVENT_BLUETOOTH_INFO);
    const std::string a0 = std::string("1 ") + kA + " Speaker 0";
    EXPECT_EQ(rows(menu)[2], a0);

    // Connected: devices without a paired row get one before Other Devices,
    // the later ones first; their Other Devices rows stay.
    setCurrent({device(kC, "phone", "My phone", true), device(kD, "", "Dee", true),
                device(kA, "audio-card", "Speaker", false), device(kB, "input-gaming", "Pad", false)});
    menu.handleEvent(EVENT_BLUETOOTH_CONNECT_OK);
    const std::string c1 = std::string("1 ") + kC + " My phone 1", d1 = std::string("1 ") + kD + " Dee 1";
    EXPECT_EQ(rows(menu), (std::vector<std::string>{"switch", "129", a0, b1, d1, c1, "130", c2, d2}));
    ASSERT_NE(topWindow<NotifyWindow>(), nullptr);
    EXPECT_EQ(topWindow<NotifyWindow>()->text(), "Device Connected");

    // Removed: a device's rows go once the manager's list has it; an address
    // without a current device waits for the next event.
    pthread_mutex_lock(&sLock);
    sRemovedDevList = {kD, "EE:EE:EE:EE:EE:05"};
    pthread_mutex_unlock(&sLock);
    menu.handleEvent(EVENT_BLUETOOTH_REMOVED);
    EXPECT_EQ(rows(menu), (std::vector<std::string>{"switch", "129", a0, b1, c1, "130", c2, d2}));
    EXPECT_EQ(fakebt::current().size(), 3u);
    pthread_mutex_lock(&sLock);
    EXPECT_EQ(sRemovedDevList, std::vector<std::string>{"EE:EE:EE:EE:EE:05"});
    pthread_mutex_unlock(&sLock);
    EXPECT_EQ(topWindow<NotifyWindow>()->text(), "Device Removed");

    for (auto [code, text] :
         {std::pair{EVENT_BLUETOOTH_SCAN_FAIL, 167}, std::pair{EVENT_BLUETOOTH_CONNECT_FAIL, 163}}) {
        menu.handleEvent(code);
        ASSERT_NE(topWindow<NotifyWindow>(), nullptr);
        EXPECT_EQ(topWindow<NotifyWindow>()->text(), getLangStr(text));
    }

    // Off and on again.
    menu.handleEvent(EVENT_BLUETOOTH_OFF);
    EXPECT_EQ(rows(menu), std::vector<std::string>{"switch"});
    sCheckCurrentDevices = 1;
    menu.handleEvent(EVENT_BLUETOOTH_ON);
    EXPECT_EQ(rows(menu).size(), 6u);
    EXPECT_EQ(sCheckCurrentDevices.load(), 0);
    EXPECT_TRUE(manager.waitForRequest("scan on", 2));
}

TEST_F(BtPage, MovesSkipHeadingsAndWrapAround) {
    pairTwo();
    BTMenu menu;
    showThreeDevices(menu);
    struct Step {
        int key;
        int cursor;
    };
    const Step steps[] = {{KEY_DOWN, 2}, {KEY_DOWN, 3}, {KEY_DOWN, 5}, {KEY_DOWN, 0}, {KEY_UP, 5},
                          {KEY_UP, 3},   {KEY_UP, 2},   {KEY_UP, 0},   {KEY_UP, 5}};
    for (const Step& step : steps) {
        menu.handleEvent(step.key);
        EXPECT_EQ(menu.getCurrentPos(), step.cursor) << "key " << step.key;
    }
    menu.clearItems();
    EXPECT_EQ(menu.moveForward(), 0);
    EXPECT_EQ(menu.getCurrentPos(), -1);
    EXPECT_EQ(menu.getItemByIndex(0), nullptr);
}

TEST_F(BtPage, MenuAndChoosingOnEachKindOfRow) {
    pairTwo();
    BTMenu menu;
    showThreeDevices(menu);

    struct Case {
        const char* what;
        int cursor;
        bool popup;  // MENU opens the remove popup
        int chosen;  // what choosing opens: 0 nothing, 1 the connect dialog
    };
    const Case cases[] = {
        {"the switch", 0, false, -1},
        {"a heading", 1, false, 0},
        {"a connected paired device", 2, true, 0},
        {"a disconnected one", 3, true, 1},
        {"an other device", 5, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        menu.restorePos(c.cursor, 0, 5);
        EXPECT_EQ(menu.handleEvent(KEY_MENU_KEY), -1);
        auto* popup = topWindow<PopUpWindow>();
        ASSERT_EQ(popup != nullptr, c.popup);
        if (popup) {
            ASSERT_EQ(popup->getMenu()->getListNum(), 1);
            auto* row = static_cast<TextMenuItemProvider*>(popup->getMenu()->getItemByIndex(0));
            EXPECT_EQ(row->getLabel(), "Remove");
            // Its row queues the remove dialog in its place.
            EXPECT_EQ(popup->getMenu()->select(), STACK_CLOSE_TOP);
            ASSERT_EQ(gPopupList.size(), 1u);
            auto* dialog = dynamic_cast<DialogWindow*>(gPopupList.back());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->mTitleIndex, 52);
            EXPECT_EQ(dialog->mMessageIndex, 165);
            clearPopupList();
        }
        closeWindows();
        if (c.cursor == 0)
            continue;  // the switch: below
        EXPECT_EQ(menu.handleEvent(KEY_A), -1);
        auto* dialog = topWindow<DialogWindow>();
        ASSERT_EQ(dialog != nullptr, c.chosen == 1);
        if (dialog) {
            EXPECT_EQ(dialog->mTitleIndex, 113);
            EXPECT_EQ(dialog->mMessageIndex, 166);
        }
        closeWindows();
    }

    // The switch turns Bluetooth off behind a progress dialog.
    menu.restorePos(0, 0, 5);
    EXPECT_EQ(menu.handleEvent(KEY_A), -1);
    auto* progress = topWindow<ProgressDialog>();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->mTitleId, 190);
    progress->quit();
    const std::vector<int> codes = events::takeUserCodes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), EVENT_BLUETOOTH_OFF), codes.end());
    closeWindows();

    menu.clearItems();
    EXPECT_EQ(menu.handleEvent(KEY_MENU_KEY), KEY_MENU_KEY);
}

TEST_F(BtPage, PairAndRemoveWaitForTheirOwnAnswerAndElseWriteStop) {
    struct Case {
        const char* what;
        bool pair;
        bool answered;
    };
    const Case cases[] = {
        {"pair answered", true, true},
        {"pair timed out", true, false},
        {"remove answered", false, true},
        {"remove timed out", false, false},
    };
    sandbox::fakeTool("amixer");
    fakebt::Manager manager;
    manager.startReader();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string request = std::string(c.pair ? "connect " : "remove ") + kA;
        manager.setReply([request, c](const std::string& r) -> std::string {
            if (r != request)
                return "";
            // An answer of the other kind first: it must not end the wait.
            std::string other = c.pair ? R"({"func":"remove","addr":"BB:BB:BB:BB:BB:02","result":1})"
                                       : R"({"func":"connect","addr":"BB:BB:BB:BB:BB:02","connected":0})";
            if (!c.answered)
                return other;
            return other +
                   (c.pair
                        ? R"({"func":"connect","addr":"AA:AA:AA:AA:AA:01","icon":"audio","name":"S","connected":1})"
                        : R"({"func":"remove","addr":"AA:AA:AA:AA:AA:01","result":1})");
        });
        const size_t before = manager.requests().size();
        auto since = [&] {
            std::vector<std::string> sent = manager.requests();
            sent.erase(sent.begin(), sent.begin() + static_cast<long>(before));
            // (The periodic state requests of a paired device aside.)
            sent.erase(std::remove_if(sent.begin(), sent.end(),
                                      [](const std::string& r) { return r.rfind("info ", 0) == 0; }),
                       sent.end());
            return sent;
        };
        sCheckCurrentDevices = 1;
        std::atomic<bool> done{false};
        std::thread worker([&] {
            PairAction pair(kA);
            RemoveAction remove(kA);
            EXPECT_EQ(c.pair ? pair.dowork(nullptr) : remove.dowork(nullptr), -1);
            done = true;
        });
        ASSERT_TRUE(sandbox::waitUntil([&] { return !since().empty(); }));
        if (!c.answered) {
            EXPECT_EQ(sCheckCurrentDevices.load(), 0);
            // The other answer has come and gone; the wait goes on until the
            // clock passes 20 s.
            const int otherEvent = c.pair ? EVENT_BLUETOOTH_REMOVED : EVENT_BLUETOOTH_CONNECT_FAIL;
            ASSERT_TRUE(sandbox::waitUntil([&] {
                const std::vector<int> codes = events::takeUserCodes();
                return std::find(codes.begin(), codes.end(), otherEvent) != codes.end();
            }));
            EXPECT_FALSE(done.load());
            mClock.advance(kBtPairWaitMs + 1);
        }
        worker.join();
        EXPECT_EQ(sCheckCurrentDevices.load(), 1);
        std::vector<std::string> expected = {request};
        if (!c.answered)
            expected.push_back("stop");
        EXPECT_TRUE(sandbox::waitUntil([&] { return since().size() >= expected.size(); }));
        EXPECT_EQ(since(), expected);
        events::flush();
    }
}

TEST_F(BtPage, VisibleRangeFollowsTheCursorAndShowsTheTopHeading) {
    std::vector<device_info_t> devices;
    for (int i = 0; i < 10; ++i) {
        char addr[32];
        snprintf(addr, sizeof addr, "00:00:00:00:00:%02X", i);
        devices.push_back(device(addr, i % 2 ? "audio-card" : "input-gaming",
                                 ("Device " + std::to_string(i)).c_str(), i == 0));
    }
    setCurrent(devices);
    BTMenu menu;  // 13 rows: switch, heading, 10 devices, heading
    struct Case {
        int cursor, first, last;  // before drawing
        int drawnFirst, drawnLast;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 5},     // an unset range starts at the top
        {8, 0, 5, 3, 8},     // below the range: the cursor is the last row
        {2, 3, 8, 2, 7},     // above it: the cursor is the first
        {2, 1, 6, 1, 6},     // within the range: kept
        {11, 7, 12, 7, 12},  // the last rows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cursor);
        menu.restorePos(c.cursor, c.first, c.last);
        SDL_RenderClear(gRenderer);
        menu.draw();
        EXPECT_EQ(menu.getFirst(), c.drawnFirst);
        EXPECT_EQ(menu.getLast(), c.drawnLast);
    }
    menu.restorePos(2, 0, 5);
    SDL_RenderClear(gRenderer);
    background->render(nullptr, nullptr, false, nullptr);
    menu.draw();
    SDL_Surface* frame = headless::readWindow();
    ASSERT_NE(frame, nullptr);
    headless::keepFrame(frame, "btmenu.png");
    // Headings have no row background: the heading's rows differ from the
    // device rows beside them at the row's left end.
    EXPECT_NE(headless::pixelAt(frame, 20, 80 + 96 + 48), headless::pixelAt(frame, 20, 80 + 2 * 96 + 48));
    SDL_FreeSurface(frame);
}

TEST_F(BtPage, SwitchChangedElsewhereShowsTheMatchingProgress) {
    fakebt::Manager manager(
        [](const std::string& r) { return r == "getdevs" ? std::string(R"({"func":"getdevs"})") : ""; });
    manager.startReader();
    BTMenu menu;
    for (auto [on, code, title] : {std::tuple{false, EVENT_BLUETOOTH_SWITCH_OFF, 190},
                                   std::tuple{true, EVENT_BLUETOOTH_SWITCH_ON, 191}}) {
        SCOPED_TRACE(code);
        events::flush();
        setBluetooth(on);
        std::vector<int> codes;
        ASSERT_TRUE(sandbox::waitUntil([&] {
            for (int posted : events::takeUserCodes()) codes.push_back(posted);
            return !codes.empty();
        }));
        EXPECT_EQ(codes, std::vector<int>{code});
        menu.handleEvent(code);
        auto* progress = topWindow<ProgressDialog>();
        ASSERT_NE(progress, nullptr);
        EXPECT_EQ(progress->mTitleId, title);
        progress->quit();
        closeWindows();
        // The work's own event rebuilds the rows.
        pump(menu);
        EXPECT_EQ(rows(menu).size(), on ? 3u : 1u);
    }
}

TEST_F(BtPage, SessionWithTheManagerListsConnectsAndRemovesAndTheAudioFileFollows) {
    sandbox::fakeTool("amixer");
    const std::string speaker = fakebt::deviceFields(kA, "audio-card", "Speaker", 0);
    fakebt::Manager manager([&](const std::string& r) -> std::string {
        if (r == "getdevs")
            return "{\"func\":\"getdevs\",\"devices\":[{" + speaker + "}]}";
        if (r == "scan on")
            return R"({"func":"scan","addr":"CC:CC:CC:CC:CC:03","icon":"audio-headset","name":"Headset","path":"","theclass":"0x240404","connected":0})"
                   R"({"func":"scan","addr":"DD:DD:DD:DD:DD:04","icon":"input-gaming","name":"","path":"","theclass":"","connected":0})";
        if (r.rfind("connect ", 0) == 0) {
            const std::string addr = r.substr(8);
            const bool headset = addr == kC;
            return "{\"func\":\"connect\"," +
                   fakebt::deviceFields(addr, headset ? "audio-headset" : "audio-card",
                                        headset ? "Headset" : "Speaker", 1) +
                   "}";
        }
        if (r.rfind("remove ", 0) == 0)
            return "{\"func\":\"remove\",\"addr\":\"" + r.substr(7) + "\",\"result\":1}";
        return "";
    });
    manager.startReader();
    getBluetoothDevices();  // as the start-up does
    BTMenu menu;
    ASSERT_TRUE(sandbox::waitUntil([&] {
        pump(menu);
        return menu.getListNum() == 6;
    }));
    const std::string a0 = std::string("1 ") + kA + " Speaker 0";
    const std::string c2 = std::string("2 ") + kC + " Headset 0 other",
                      d2 = std::string("2 ") + kD + "  0 other";
    EXPECT_EQ(rows(menu), (std::vector<std::string>{"switch", "129", a0, "130", c2, d2}));
    SDL_RenderClear(gRenderer);
    menu.draw();
    if (SDL_Surface* frame = headless::readWindow()) {
        headless::keepFrame(frame, "btmenu-session.png");
        SDL_FreeSurface(frame);
    }

    std::string address;
    auto connect = [&](int cursor) {
        menu.restorePos(cursor, 0, 5);
        ASSERT_EQ(menu.handleEvent(KEY_A), -1);
        auto* dialog = topWindow<DialogWindow>();
        ASSERT_NE(dialog, nullptr);
        mWindows.pop_back();
        EXPECT_EQ(dialog->handleOK(), STACK_CLOSE_TOP);
        delete dialog;  // closed by 63 while the progress dialog runs
        runQueuedProgress();
        // The answer's event may come after the wait has ended.
        EXPECT_TRUE(noticeAfterEvents(menu));
        closeWindows();
    };
    // The headset from Other Devices: paired, connected, its audio address left.
    connect(4);
    const std::string c1 = std::string("1 ") + kC + " Headset 1";
    EXPECT_EQ(rows(menu), (std::vector<std::string>{"switch", "129", a0, c1, "130", c2, d2}));
    EXPECT_EQ(getSpecifcBTDev("audio", address), 1);
    EXPECT_EQ(sandbox::readFile(kBtAudioAddressFile), kC);
    // The speaker: the file follows the most recently connected one.
    connect(2);
    EXPECT_EQ(rows(menu)[2], std::string("1 ") + kA + " Speaker 1");
    EXPECT_EQ(getSpecifcBTDev("audio", address), 1);
    EXPECT_EQ(sandbox::readFile(kBtAudioAddressFile), kA);

    // MENU, Remove, OK: the speaker goes, and with it its audio address.
    menu.restorePos(2, 0, 5);
    ASSERT_EQ(menu.handleEvent(KEY_MENU_KEY), -1);
    auto* popup = topWindow<PopUpWindow>();
    ASSERT_NE(popup, nullptr);
    popup->draw();
    if (SDL_Surface* frame = headless::readWindow()) {
        headless::keepFrame(frame, "btmenu-remove.png");
        SDL_FreeSurface(frame);
    }
    auto* row = static_cast<TextMenuItemProvider*>(popup->getMenu()->getItemByIndex(0));
    EXPECT_EQ(row->getAction()->dowork(row), STACK_CLOSE_TOP);
    closeWindows();  // the popup, closed by 63
    ASSERT_EQ(gPopupList.size(), 1u);
    auto* dialog = dynamic_cast<DialogWindow*>(gPopupList.back());
    ASSERT_NE(dialog, nullptr);
    gPopupList.clear();
    EXPECT_EQ(dialog->handleOK(), STACK_CLOSE_TOP);
    delete dialog;
    runQueuedProgress();
    EXPECT_TRUE(noticeAfterEvents(menu));
    closeWindows();
    EXPECT_EQ(rows(menu), (std::vector<std::string>{"switch", "129", c1, "130", c2, d2}));
    EXPECT_FALSE(sandbox::exists(kBtAudioAddressFile));
    EXPECT_EQ(getSpecifcBTDev("audio", address), 1);
    EXPECT_EQ(sandbox::readFile(kBtAudioAddressFile), kC);

    // (Besides the periodic state requests, which resume after each wait.)
    std::vector<std::string> sent = manager.requests();
    sent.erase(std::remove_if(sent.begin(), sent.end(),
                              [](const std::string& r) { return r.rfind("info ", 0) == 0; }),
               sent.end());
    EXPECT_EQ(sent, (std::vector<std::string>{"getdevs", "power on", "scan on", std::string("connect ") + kC,
                                              std::string("connect ") + kA, std::string("remove ") + kA}));
}

}  // namespace
