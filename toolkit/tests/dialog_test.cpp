// Floating windows headless over the default skin: the dialog's key table
// with and without the B-confirm setting, what a popup makes of its list's
// codes, the codes reaching the frame loop, the frozen backdrop under the
// mask, the buttons' layout (also without their images) and the message's
// two forms; dialogs and an options popup kept as PNG.
#include "panora/dialog.h"

#include <statora/keyshm.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "events.h"
#include "headless.h"
#include "images.h"
#include "inkspan.h"
#include "listwindow.h"
#include "panora/lang.h"
#include "panora/screen.h"
#include "panora/skin.h"
#include "panora/surface.h"
#include "skinfolder.h"
#include "skinscreen.h"
#include "steppedclock.h"
#include "testsupport/sandbox.h"

namespace {

using ink::spanOf;

// What an action saw: its runs with their arguments, and its deletion.
struct ActionLog {
    std::vector<void*> args;
    int deleted = 0;
    int runs() const { return static_cast<int>(args.size()); }
};

// Answers its results in turn (the last one from then on), noting its runs
// and its deletion in log.
class RecordingAction : public Action {
public:
    RecordingAction(std::vector<int> results, ActionLog& log)
        : Action(0), mResults(std::move(results)), mLog(log) {}
    ~RecordingAction() override { ++mLog.deleted; }
    int dowork(void* arg) override {
        mLog.args.push_back(arg);
        return mResults[std::min(mLog.args.size(), mResults.size()) - 1];
    }

private:
    std::vector<int> mResults;
    ActionLog& mLog;
};

int sCancels = 0;
void countCancel() {
    ++sCancels;
}

// The window below the floating ones: one colour, and every key it reads
// noted in keys; it leaves the loop on its first key.
class GroundWindow : public listwindow::PlainWindow {
public:
    explicit GroundWindow(std::vector<int>& keys) : mKeys(keys) {}
    int eventHandling() override {
        int key = wait_event();
        if (key)
            mKeys.push_back(key);
        return key ? STACK_QUIT : 0;
    }
    void draw() override {
        SDL_SetRenderDrawColor(gRenderer, 200, 40, 40, 255);
        SDL_RenderClear(gRenderer);
    }

private:
    std::vector<int>& mKeys;
};

class DialogTest : public skinscreen::SkinScreenTest {
protected:
    void SetUp() override {
        SkinScreenTest::SetUp();
        events::flush();
        sCancels = 0;
    }
    void TearDown() override {
        events::flush();
        SkinScreenTest::TearDown();
    }
    static int press(KavlonWindow& window, int key) {
        events::push(events::user(key));
        return window.eventHandling();
    }
    // The frame of window drawn over a fresh snapshot of what lies below.
    static SDL_Surface* drawnOver(FloatWindow& window, KavlonWindow& below) {
        clear();
        below.draw();
        window.init();
        clear();
        window.draw();
        return headless::readWindow();
    }
    // A window below as the programs have one: a list in the default skin.
    static std::unique_ptr<listwindow::ListWindow> listBelow() {
        auto below =
            std::make_unique<listwindow::ListWindow>("skin/bg-list-long-a.png", "skin/bg-list-long-n.png");
        for (const char* label : {"Holiday 2023", "Mountains", "Screenshots", "Scans", "Wallpapers"})
            below->list.add(label);
        return below;
    }
    void removeSkinImage(const char* name) { sandbox::removeAll(folder->path() + "/" + name); }
};

struct DialogCase {
    const char* name;
    bool bConfirms;
    std::vector<int> keys;  // the last one's result is checked
    int result;
    int okRuns, cancels;
    int focus;  // afterwards
};

TEST_F(DialogTest, KeysPressTheFocusedButtonOrCancel) {
    // The action answers 77.
    const DialogCase cases[] = {
        {"opens on OK: RIGHT keeps it", false, {KEY_RIGHT}, -1, 0, 0, DIALOG_OK},
        {"LEFT, LEFT keeps Cancel", false, {KEY_LEFT, KEY_LEFT}, -1, 0, 0, DIALOG_CANCEL},
        {"RIGHT goes back to OK", false, {KEY_LEFT, KEY_RIGHT}, -1, 0, 0, DIALOG_OK},
        {"A on OK runs the action", false, {KEY_A}, 77, 1, 0, DIALOG_OK},
        {"A on Cancel calls back", false, {KEY_LEFT, KEY_LEFT, KEY_A}, STACK_CLOSE, 0, 1, DIALOG_CANCEL},
        {"B cancels", false, {KEY_B}, STACK_CLOSE, 0, 1, DIALOG_OK},
        {"B confirms while set", true, {KEY_B}, 77, 1, 0, DIALOG_OK},
        {"B on Cancel while set", true, {KEY_LEFT, KEY_B}, STACK_CLOSE, 0, 1, DIALOG_CANCEL},
        {"A cancels while set", true, {KEY_A}, STACK_CLOSE, 0, 1, DIALOG_OK},
        {"Y presses OK", false, {KEY_Y}, 77, 1, 0, DIALOG_OK},
        {"Y presses OK while set", true, {KEY_Y}, 77, 1, 0, DIALOG_OK},
        {"Y presses Cancel", true, {KEY_LEFT, KEY_Y}, STACK_CLOSE, 0, 1, DIALOG_CANCEL},
        {"X cancels", false, {KEY_X}, STACK_CLOSE, 0, 1, DIALOG_OK},
        {"X cancels while set", true, {KEY_X}, STACK_CLOSE, 0, 1, DIALOG_OK},
        {"a redraw passes", false, {EVENT_REFRESH}, EVENT_REFRESH, 0, 0, DIALOG_OK},
        {"an SD card mounted passes", false, {EVENT_SDCARD_MOUNTED}, EVENT_SDCARD_MOUNTED, 0, 0, DIALOG_OK},
        {"an SD card removed passes", true, {EVENT_SDCARD_UMOUNTED}, EVENT_SDCARD_UMOUNTED, 0, 0, DIALOG_OK},
        {"the launcher's storage code does not", false, {45}, -1, 0, 0, DIALOG_OK},
        {"UP is nothing", false, {KEY_UP}, -1, 0, 0, DIALOG_OK},
        {"MENU is nothing", false, {KEY_MENU_KEY}, -1, 0, 0, DIALOG_OK},
        {"no input", false, {KEY_NONE}, -1, 0, 0, DIALOG_OK},
    };
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, c.bConfirms ? 1 : 0);
        sCancels = 0;
        ActionLog log;
        DialogWindow dialog("Delete", "Delete this file?", false, new RecordingAction({77}, log),
                            countCancel);
        int result = 0;
        for (int key : c.keys) result = press(dialog, key);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(log.runs(), c.okRuns);
        EXPECT_EQ(sCancels, c.cancels);
        EXPECT_EQ(dialog.focusedButton(), c.focus);
        if (c.okRuns) {
            EXPECT_EQ(log.args.back(), nullptr);
        }
    }
}

TEST_F(DialogTest, WithoutActionOrCallbackTheButtonsClose) {
    DialogWindow bare(-1, STRING_LOADING, false, nullptr, nullptr);
    EXPECT_EQ(press(bare, KEY_A), STACK_CLOSE);
    EXPECT_EQ(press(bare, KEY_B), STACK_CLOSE);
    EXPECT_EQ(press(bare, KEY_LEFT), -1);
    EXPECT_EQ(press(bare, KEY_A), STACK_CLOSE);
    // The action goes with its dialog, the callback is a plain function.
    ActionLog log;
    {
        DialogWindow dialog("t", "m", true, new RecordingAction({1002}, log), countCancel);
        EXPECT_EQ(dialog.handleCancel(), STACK_CLOSE);
        EXPECT_EQ(dialog.handleOK(), STACK_CLOSE);
        EXPECT_EQ(sCancels, 1);
        EXPECT_EQ(log.runs(), 1);
        EXPECT_EQ(log.deleted, 0);
    }
    EXPECT_EQ(log.deleted, 1);
    EXPECT_EQ(sCancels, 1);
}

struct PopupCase {
    const char* name;
    int actionResult;
    bool wrap;
    int key;
    int result;
};

TEST_F(DialogTest, PopupMakesTheListsPlainCodesClose) {
    const PopupCase cases[] = {
        {"an action's 1003 leaves", STACK_QUIT, true, KEY_A, STACK_QUIT},
        {"an action's 1005", STACK_CLOSE_LAST, true, KEY_A, STACK_CLOSE_LAST},
        {"an action's 1 closes", 1, true, KEY_A, STACK_CLOSE},
        {"an action's 2 closes", 2, true, KEY_A, STACK_CLOSE},
        {"a negative answer asks nothing", -7, true, KEY_A, -1},
        {"the back key closes", 1003, true, KEY_B, STACK_CLOSE},
        {"DOWN comes back", 1003, true, KEY_DOWN, KEY_DOWN},
        {"a redraw comes back", 1003, true, EVENT_REFRESH, EVENT_REFRESH},
        {"UP on the first row without wrap-around", 1003, false, KEY_UP, STACK_LIST_TOP},
    };
    for (const PopupCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* menu = new TextMenu(nullptr, nullptr, 5, 0);
        ActionLog log;
        menu->insertItem(new TextMenuItem("Play", nullptr, new RecordingAction({c.actionResult}, log), true));
        menu->setWrap(c.wrap);
        PopUpWindow popup(-1, menu, "skin/bg-menu-06.png");
        EXPECT_EQ(press(popup, c.key), c.result);
    }
    PopUpWindow empty(-1, nullptr, "skin/bg-menu-06.png");
    EXPECT_EQ(empty.eventHandling(), STACK_CLOSE);
    // The popup deletes its list, and the list its rows with their actions.
    ActionLog log;
    auto* menu = new TextMenu(nullptr, nullptr, 5, 0);
    menu->insertItem(new TextMenuItem("Play", nullptr, new RecordingAction({1}, log), true));
    delete new PopUpWindow(-1, menu, "skin/bg-menu-06.png");
    EXPECT_EQ(log.deleted, 1);
}

TEST_F(DialogTest, CodesReachTheFrameLoop) {
    stepped::SteppedClock clock;
    {
        // A negative answer keeps the dialog open; the action's second
        // answer closes it, and the next key goes to the window below.
        std::vector<int> groundKeys;
        ActionLog log;
        std::vector<KavlonWindow*> stack = {new GroundWindow(groundKeys)};
        auto* dialog = new DialogWindow("Quit", "Quit the player?", false,
                                        new RecordingAction({-5, STACK_CLOSE}, log), nullptr);
        dialog->init();
        stack.push_back(dialog);
        for (int key : {KEY_A, KEY_A, KEY_B}) events::push(events::user(key));
        runWindows(stack);
        EXPECT_EQ(log.runs(), 2);
        EXPECT_EQ(log.deleted, 1);
        EXPECT_EQ(groundKeys, std::vector<int>{KEY_B});
        EXPECT_TRUE(stack.empty());
    }
    {
        // An SD card removed while a dialog is open reaches the loop (it
        // asks nothing of it); 1003 from a popup's row leaves the program.
        std::vector<int> groundKeys;
        ActionLog log;
        std::vector<KavlonWindow*> stack = {new GroundWindow(groundKeys)};
        auto* menu = new TextMenu(nullptr, nullptr, 5, 0);
        menu->insertItem(
            new TextMenuItem("Stop and quit", nullptr, new RecordingAction({STACK_QUIT}, log), true));
        auto* popup = new PopUpWindow(-1, menu, "skin/bg-menu-06.png");
        popup->init();
        stack.push_back(popup);
        for (int key : {int(EVENT_SDCARD_UMOUNTED), int(KEY_A)}) events::push(events::user(key));
        runWindows(stack);
        EXPECT_EQ(log.runs(), 1);
        EXPECT_EQ(log.deleted, 1);
        EXPECT_TRUE(groundKeys.empty());
        EXPECT_TRUE(stack.empty());
    }
}

// A dialog that notes the corner of the frame it is shown in, then leaves.
class CornerDialog : public DialogWindow {
public:
    explicit CornerDialog(Uint32& corner)
        : DialogWindow("Quit", "Quit?", false, nullptr, nullptr), mCorner(corner) {}
    int eventHandling() override {
        SDL_Surface* frame = headless::readWindow();
        mCorner = headless::pixelAt(frame, 5, 5);
        SDL_FreeSurface(frame);
        return STACK_QUIT;
    }

private:
    Uint32& mCorner;
};

TEST_F(DialogTest, QueuedDialogShowsTheWindowBelowAsTheLoopLastDrewIt) {
    stepped::SteppedClock clock;
    // The ground (200, 40, 40) queues the dialog on its first key; the
    // frame loop initialises it after presenting the ground's frame.
    class QueueingGround : public GroundWindow {
    public:
        QueueingGround(std::vector<int>& keys, Uint32& corner) : GroundWindow(keys), mCorner(corner) {}
        int eventHandling() override {
            if (wait_event())
                add2PopupList(new CornerDialog(mCorner));
            return 0;
        }

    private:
        Uint32& mCorner;
    };
    std::vector<int> keys;
    Uint32 corner = 0;
    std::vector<KavlonWindow*> stack = {new QueueingGround(keys, corner)};
    events::push(events::user(KEY_A));
    runWindows(stack);
    // The default mask darkens the red ground without hiding it.
    int r = corner >> 16 & 0xFF, g = corner >> 8 & 0xFF;
    EXPECT_GT(r, 20);
    EXPECT_LT(r, 200);
    EXPECT_GT(r, 3 * g);
}

TEST_F(DialogTest, BackdropIsTheScreenAsItWasWhenItOpenedUnderTheMask) {
    // A mask of half-transparent black in place of the skin's.
    images::savePng(images::solid(1280, 720, 0x80000000), folder->path() + "/skin/float-win-mask.png");
    init_shared_skin();
    ASSERT_NE(gBackgroundFloat, nullptr);
    clear(200, 0, 0);
    SDL_Rect right = {640, 0, 640, 720};
    SDL_SetRenderDrawColor(gRenderer, 0, 0, 200, 255);
    SDL_RenderFillRect(gRenderer, &right);
    DialogWindow dialog("Delete", "Delete this file?", false, nullptr, nullptr);
    dialog.init();
    // What happens on the screen afterwards is not seen, nor taken again.
    clear(0, 200, 0);
    dialog.init();
    clear();
    dialog.draw();
    SDL_Surface* frame = headless::readWindow();
    auto channels = [](Uint32 p) {
        return std::vector<int>{int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)};
    };
    auto near = [](std::vector<int> got, std::vector<int> want) {
        for (size_t i = 0; i < got.size(); ++i) {
            if (std::abs(got[i] - want[i]) > 2)
                return false;
        }
        return true;
    };
    // Outside the panel (820 x 500 at 230, 110): the old picture, halved.
    for (SDL_Point p : {SDL_Point{10, 10}, SDL_Point{200, 700}})
        EXPECT_TRUE(near(channels(headless::pixelAt(frame, p.x, p.y)), {100, 0, 0}));
    for (SDL_Point p : {SDL_Point{1270, 10}, SDL_Point{1100, 650}})
        EXPECT_TRUE(near(channels(headless::pixelAt(frame, p.x, p.y)), {0, 0, 100}));
    // The panel covers it in the middle.
    EXPECT_FALSE(near(channels(headless::pixelAt(frame, 400, 300)), {100, 0, 0}));
    SDL_FreeSurface(frame);

    // Without the mask the picture is drawn as it was; a floating window
    // that was never initialised has none and draws nothing.
    delete gBackgroundFloat;
    gBackgroundFloat = nullptr;
    FloatWindow bare(-1);
    clear(0, 0, 50);
    bare.draw();
    dialog.draw();
    frame = headless::readWindow();
    EXPECT_TRUE(near(channels(headless::pixelAt(frame, 10, 10)), {200, 0, 0}));
    SDL_FreeSurface(frame);
    clear(0, 0, 50);
    bare.draw();
    frame = headless::readWindow();
    EXPECT_TRUE(near(channels(headless::pixelAt(frame, 10, 10)), {0, 0, 50}));
    SDL_FreeSurface(frame);
}

struct LayoutCase {
    const char* name;
    std::vector<const char*> missing;  // images the theme lacks
    SDL_Rect cancel, ok;               // where the buttons stand
};

TEST_F(DialogTest, ButtonsStandWhereTheirImagesOrTheirFixedBoxesPutThem) {
    // Panel 820 x 500 at (230, 110); buttons 260 x 72.
    const LayoutCase cases[] = {
        {"the default skin", {}, {330, 500, 260, 72}, {690, 500, 260, 72}},
        {"no button images",
         {"skin/btn-bg-f.png", "skin/btn-bg-n.png"},
         {330, 500, 200, 60},
         {630, 500, 200, 60}},
        {"no focused image", {"skin/btn-bg-f.png"}, {330, 500, 200, 60}, {630, 500, 200, 60}},
        // Without a panel the pair is centred in x 338, 604 wide, on the
        // 60-pixel row at 428.
        {"no panel", {"skin/pop-bg.png"}, {374, 422, 260, 72}, {734, 422, 260, 72}},
        {"nothing at all",
         {"skin/pop-bg.png", "skin/btn-bg-f.png", "skin/btn-bg-n.png"},
         {434, 428, 200, 60},
         {734, 428, 200, 60}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        folder.reset();
        folder = std::make_unique<skinfolder::ProgramFolder>();
        for (const char* name : c.missing) removeSkinImage(name);
        DialogWindow dialog("Delete", "Delete this file?", false, nullptr, nullptr);
        dialog.init();
        clear();
        dialog.draw();
        SDL_Surface* frame = headless::readWindow();
        // Each button's text (white) is centred in its box.
        for (const SDL_Rect& box : {c.cancel, c.ok}) {
            ink::Span text = spanOf(frame, box, ink::isWhite);
            EXPECT_FALSE(text.empty());
            if (text.empty())
                continue;
            EXPECT_NEAR(text.centreX(), box.x + box.w / 2, 3);
            EXPECT_NEAR(text.centreY(), box.y + box.h / 2, 4);
            EXPECT_GT(text.minX, box.x);
            EXPECT_LT(text.maxX, box.x + box.w);
        }
        SDL_FreeSurface(frame);
    }
}

TEST_F(DialogTest, OneLineMessageTakesTheTitleColourLinesTheTextColour) {
    // The message box: 186 below the panel's top (296), 100 high.
    const SDL_Rect messageBox = {230, 296, 820, 100};
    {
        DialogWindow dialog("Delete", "Delete this file?", false, nullptr, nullptr);
        dialog.init();
        clear();
        dialog.draw();
        SDL_Surface* frame = headless::readWindow();
        ink::Span green = spanOf(frame, messageBox, ink::isHighlight);
        ASSERT_FALSE(green.empty());
        EXPECT_TRUE(spanOf(frame, messageBox, ink::isWhite).empty());
        EXPECT_NEAR(green.centreX(), 640, 4);
        EXPECT_NEAR(green.centreY(), messageBox.y + messageBox.h / 2, 6);
        // The title, centred 80 below the panel's top, in the title colour.
        ink::Span title = spanOf(frame, {230, 190, 820, 43}, ink::isHighlight);
        ASSERT_FALSE(title.empty());
        EXPECT_NEAR(title.centreX(), 640, 4);
        SDL_FreeSurface(frame);
    }
    {
        DialogWindow dialog("Delete", "Delete this file?\nIt cannot be undone.", true, nullptr, nullptr);
        dialog.init();
        clear();
        dialog.draw();
        SDL_Surface* frame = headless::readWindow();
        EXPECT_TRUE(spanOf(frame, messageBox, ink::isHighlight).empty());
        // Two lines, one in each half of the box.
        ink::Span top = spanOf(frame, {230, 296, 820, 50}, ink::isWhite);
        ink::Span bottom = spanOf(frame, {230, 346, 820, 60}, ink::isWhite);
        ASSERT_FALSE(top.empty());
        ASSERT_FALSE(bottom.empty());
        EXPECT_LT(top.maxY, bottom.minY);
        EXPECT_NEAR(top.centreX(), 640, 4);
        EXPECT_NEAR(bottom.centreX(), 640, 4);
        SDL_FreeSurface(frame);
    }
}

TEST_F(DialogTest, FramesInTheDefaultSkin) {
    auto below = listBelow();
    struct Frame {
        const char* name;
        bool multiLine;
        const char* message;
        bool cancelFocused;
    } frames[] = {
        {"dialog_one_line", false, "Delete Holiday 2023?", false},
        {"dialog_lines", true, "Delete Holiday 2023?\n12 pictures, 48 MB.", true},
    };
    for (const Frame& f : frames) {
        DialogWindow dialog("Deletion", f.message, f.multiLine, nullptr, nullptr);
        if (f.cancelFocused)
            press(dialog, KEY_LEFT);
        SDL_Surface* frame = drawnOver(dialog, *below);
        headless::keepFrame(frame, f.name);
        SDL_FreeSurface(frame);
    }
    // An options popup as the programs build one: five rows in 338, 208,
    // 604 x 304, the text centred and 20 in, only the focused row's image.
    auto* menu = new TextMenu("skin/bg-menu-item.png", nullptr, 6, 0);
    menu->setXOffset(20);
    menu->setDrawTextInCenter(true);
    menu->setDrawNum(false);
    menu->setDrawStatNum(false);
    SDL_Rect area = {338, 208, 604, 304};
    menu->updateRectAndNum(area, 5);
    for (const char* label :
         {"Background Play", "Stop And Quit Player", "Play/Pause", "Music Information", "Settings"})
        menu->insertItem(new TextMenuItem(label, nullptr, nullptr, false));
    menu->restorePos(1, -1, -1);
    PopUpWindow popup(-1, menu, "skin/bg-menu-06.png");
    SDL_Surface* frame = drawnOver(popup, *below);
    // The focused row's image under the second row, the labels centred.
    ink::Span labels = spanOf(frame, area, ink::isWhite);
    ASSERT_FALSE(labels.empty());
    EXPECT_NEAR(labels.centreX(), 640, 30);
    EXPECT_GE(labels.minY, area.y);
    headless::keepFrame(frame, "popup_list");
    SDL_FreeSurface(frame);
}

}  // namespace
