// The window stack's frame loop over scripted windows: what each code does
// to the stack, popups, the quit event, frame pacing on a stepped clock and
// the window state document.
#include "panora/window.h"

#include <cjson/cJSON.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "events.h"
#include "headless.h"
#include "panora/scale.h"
#include "panora/screen.h"
#include "scriptedwindow.h"
#include "steppedclock.h"
#include "testsupport/sandbox.h"

namespace {

using scripted::codes;
using scripted::Journal;
using scripted::Step;

// A window that takes one event per eventHandling call and returns the next
// code of its script (1005 once the script is done), recording every call.
class ScriptedWindow : public scripted::Window<KavlonWindow> {
public:
    ScriptedWindow(std::string name, Journal& journal, std::vector<Step> script, int type = 0, int title = -1)
        : Window(std::move(name), journal, std::move(script), type, title, STACK_CLOSE_LAST, wait_event) {}
};

class WindowLoopTest : public headless::ScreenTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(openScreen());
        events::flush();
        reset_repeat_key();
    }
    void TearDown() override {
        setKavlonWindowFps(10, 30);
        touchBoostFps(0);
        headless::ScreenTest::TearDown();
    }

    ScriptedWindow* make(const std::string& name, std::vector<Step> script, int type = 0) {
        return new ScriptedWindow(name, journal, std::move(script), type);
    }
    // Every window made was quit and deleted exactly once.
    void expectEachReleasedOnce() { journal.expectEachReleasedOnce(); }

    Journal journal;
    stepped::SteppedClock clock;
};

struct WindowSpec {
    std::string name;
    std::vector<int> codes;
    int type = 0;
};

struct LoopCase {
    std::string what;
    std::vector<WindowSpec> stack;  // bottom first
    int pending;                    // events waiting before the loop starts
    std::string journal;
};

std::vector<LoopCase> loopCases() {
    std::vector<LoopCase> cases = {
        {"1002 from the only window keeps it; 1005 closes the last",
         {{"A", {1002, 1005}}},
         0,
         "A.frame A.ev1002 A.frame A.ev1005 A.exit A.quit A.delete"},
        {"1002 from the only window polls on while events wait",
         {{"A", {1002, 1005}}},
         2,
         "A.frame A.ev1002 A.ev1005 A.exit A.quit A.delete"},
        {"1002 with two windows closes the top one",
         {{"A", {1005}}, {"B", {1002}}},
         0,
         "B.frame B.ev1002 B.exit B.quit B.delete A.frame A.ev1005 A.exit A.quit A.delete"},
        {"1003 from a floating window releases it first, then the rest top down",
         {{"A", {}}, {"B", {}}, {"F", {1003}, -1}},
         0,
         "F.frame F.ev1003 F.quit F.delete B.quit B.delete A.quit A.delete"},
        {"1004 from a plain window releases the stack top down",
         {{"A", {}}, {"B", {1004}}},
         0,
         "B.frame B.ev1004 B.quit B.delete A.quit A.delete"},
        {"25 ends the frame although events wait",
         {{"A", {25, 1005}}},
         3,
         "A.frame A.ev25 A.frame A.ev1005 A.exit A.quit A.delete"},
        {"1008 hands waiting events to the same window without drawing",
         {{"A", {1008, 0, 1005}}},
         2,
         "A.frame A.ev1008 A.ev0 A.frame A.ev1005 A.exit A.quit A.delete"},
        {"a code without action and no event waiting goes to the next frame",
         {{"A", {1007, 1005}}},
         0,
         "A.frame A.ev1007 A.frame A.ev1005 A.exit A.quit A.delete"},
    };
    for (int code : {0, -1, 5, 26, 1006, 1007, 1008}) {
        std::string c = std::to_string(code);
        cases.push_back({"code " + c + " asks nothing of the stack",
                         {{"A", {}}, {"B", {code, 1002}}},
                         2,
                         "B.frame B.ev" + c +
                             " B.ev1002 B.exit B.quit B.delete A.frame A.ev1005 A.exit A.quit A.delete"});
    }
    return cases;
}

TEST_F(WindowLoopTest, CodesActOnTheStackAsTabled) {
    for (const LoopCase& c : loopCases()) {
        SCOPED_TRACE(c.what);
        journal = Journal();
        events::flush();
        std::vector<KavlonWindow*> stack;
        for (const WindowSpec& spec : c.stack) {
            std::vector<Step> script;
            for (int code : spec.codes) script.push_back({code, nullptr});
            stack.push_back(make(spec.name, script, spec.type));
        }
        for (int i = 0; i < c.pending; ++i) events::push(events::user(99));
        runWindows(stack);
        EXPECT_EQ(journal.text(), c.journal);
        EXPECT_TRUE(stack.empty());
        expectEachReleasedOnce();
    }
}

TEST_F(WindowLoopTest, TwoPopupsInOneFrameShowOnlyTheSecondAfterItsInit) {
    std::vector<KavlonWindow*> stack;
    stack.push_back(make("A", {{0,
                                [&] {
                                    add2PopupList(make("P1", codes({})));
                                    add2PopupList(make("P2", codes({1002})));
                                }},
                               {1005, nullptr}}));
    runWindows(stack);
    // P1 is released unshown (quit without init); P2 is drawn in a frame of
    // its own before it gets input.
    EXPECT_EQ(journal.text(),
              "A.frame P1.quit P1.delete A.ev0 A.frame P2.init P2.frame P2.ev1002 P2.exit P2.quit P2.delete "
              "A.frame A.ev1005 A.exit A.quit A.delete");
    expectEachReleasedOnce();
    EXPECT_TRUE(gPopupList.empty());
    // The frame that pushed the popup was not paced.
    EXPECT_EQ(clock.sleeps().size(), 3u);
}

TEST_F(WindowLoopTest, PopupStillQueuedWhenTheLoopEndsIsReleased) {
    std::vector<KavlonWindow*> stack;
    stack.push_back(make("A", {{1003, [&] { add2PopupList(make("P", codes({}))); }}}));
    runWindows(stack);
    EXPECT_EQ(journal.text(), "A.frame A.ev1003 A.quit A.delete P.quit P.delete");
    EXPECT_TRUE(gPopupList.empty());
}

TEST_F(WindowLoopTest, WindowPushedThroughTheStackIsOnTopFromTheNextFrame) {
    std::vector<KavlonWindow*> stack;
    stack.push_back(make("A", {{0,
                                [&] {
                                    ScriptedWindow* b = make("B", codes({}));
                                    b->init();
                                    gWinList->push_back(b);
                                }},
                               {0, nullptr},
                               {1005, nullptr}}));
    events::push(events::user(99));
    events::push(events::user(99));
    runWindows(stack);
    // The window drawn in the frame keeps the frame's input.
    EXPECT_EQ(journal.text(),
              "A.frame B.init A.ev0 A.ev0 B.frame B.ev1005 B.exit B.quit B.delete A.frame A.ev1005 A.exit "
              "A.quit A.delete");
    EXPECT_EQ(gWinList, &stack);
}

TEST_F(WindowLoopTest, QuitEventEndsTheLoopAndTheNextRunStartsClean) {
    std::vector<KavlonWindow*> stack;
    stack.push_back(make("A", codes({})));
    stack.push_back(make("F", codes({0}), -1));
    events::push(events::ofType(SDL_QUIT));
    runWindows(stack);
    EXPECT_EQ(journal.text(), "F.frame F.ev0 F.quit F.delete A.quit A.delete");
    expectEachReleasedOnce();

    // SDL is still up: the same program can run the loop and draw again.
    journal = Journal();
    stack.push_back(make("C", codes({0, 1005})));
    runWindows(stack);
    EXPECT_EQ(journal.text(), "C.frame C.ev0 C.frame C.ev1005 C.exit C.quit C.delete");
    EXPECT_NE(gRenderer, nullptr);
}

// Runs one window for `frames` frames (each returning 25, the last 1005);
// each draw takes `work` ms of the stepped clock. Returns the sleeps.
std::vector<unsigned> paceFrames(Journal& journal, stepped::SteppedClock& clock, int frames, int64_t work,
                                 std::function<void(int frame)> atFrame = nullptr) {
    size_t before = clock.sleeps().size();
    std::vector<Step> script;
    for (int i = 0; i < frames - 1; ++i)
        script.push_back({25, atFrame ? std::function<void()>([=] { atFrame(i); }) : nullptr});
    auto* window = new ScriptedWindow("W", journal, script);
    window->drawTakes = [&clock, work] { clock.advance(work); };
    std::vector<KavlonWindow*> stack = {window};
    runWindows(stack);
    std::vector<unsigned> all = clock.sleeps();
    return std::vector<unsigned>(all.begin() + static_cast<long>(before), all.end());
}

TEST_F(WindowLoopTest, FramesLastTheirPeriodAndTheBoostCountsDown) {
    struct Case {
        const char* what;
        int fps, boostFps, boostMs;
        int64_t work;
        std::vector<unsigned> sleeps;
    };
    const Case cases[] = {
        {"defaults: 100 ms frames", 10, 30, 0, 30, {70, 70, 70}},
        {"5 and 5 mean 10 and 30", 5, 5, 66, 0, {33, 33, 100}},
        {"6 and 60 are kept", 6, 60, 20, 0, {16, 16, 166}},
        {"a frame longer than its period is not made up", 10, 30, 0, 150, {}},
        {"a clock set back sleeps no more than one period", 10, 30, 0, -3600 * 1000, {100, 100, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setKavlonWindowFps(c.fps, c.boostFps);
        touchBoostFps(c.boostMs);
        EXPECT_EQ(paceFrames(journal, clock, 3, c.work), c.sleeps);
        touchBoostFps(0);
    }
}

TEST_F(WindowLoopTest, BoostKeepsTheLargerRemainderAndZeroEndsIt) {
    touchBoostFps(3000);
    touchBoostFps(1000);
    std::vector<unsigned> sleeps = paceFrames(journal, clock, 95, 0);
    // 3000 ms at 33 ms a frame: 91 boosted frames (the last with 30 ms left).
    ASSERT_EQ(sleeps.size(), 95u);
    EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), 33u), 91);
    EXPECT_EQ(sleeps[90], 33u);
    EXPECT_EQ(sleeps[91], 100u);

    touchBoostFps(3000);
    sleeps = paceFrames(journal, clock, 4, 0, [](int frame) {
        if (frame == 1)
            touchBoostFps(0);
    });
    EXPECT_EQ(sleeps, (std::vector<unsigned>{33, 100, 100, 100}));
}

// A window that fills the screen with its colour and answers the keys of
// its table (any other code: 0). The first time it handles input it notes
// the colour at the centre of the screen.
class ColourWindow : public KavlonWindow {
public:
    ColourWindow(const char* name, Journal& journal, Uint8 r, Uint8 g, Uint8 b, int type,
                 std::map<int, std::function<int()>> keys)
        : KavlonWindow(-1, type),
          mName(name),
          mJournal(journal),
          mR(r),
          mG(g),
          mB(b),
          mKeys(std::move(keys)) {}
    ~ColourWindow() override { mJournal.add(mName + ".delete"); }
    int eventHandling() override {
        if (!mSeen) {
            mSeen = true;
            if (SDL_Surface* frame = headless::readWindow()) {
                char seen[32];
                snprintf(seen, sizeof seen, ".saw=%08x", headless::pixelAt(frame, 640, 360));
                mJournal.add(mName + seen);
                headless::keepFrame(frame, "window-stack-" + mName);
                SDL_FreeSurface(frame);
            }
        }
        int key = wait_event();
        auto it = mKeys.find(key);
        return it == mKeys.end() ? 0 : it->second();
    }
    void draw() override {
        FillRect(nullptr, nullptr, 40, 40, 40, 255);
        SDL_Rect box = {340, 210, 600, 300};
        FillRect(nullptr, type < 0 ? &box : nullptr, mR, mG, mB, 255);
    }
    void quit() override { mJournal.add(mName + ".quit"); }
    void init() override {}
    void saveState(cJSON*) override {}
    int restoreState(cJSON*) override { return 0; }
    void refresh() override {}

private:
    std::string mName;
    Journal& mJournal;
    Uint8 mR, mG, mB;
    std::map<int, std::function<int()>> mKeys;
    bool mSeen = false;
};

TEST_F(WindowLoopTest, TwoWindowsAndAPopupRunToTheirEndOnPadInput) {
    ColourWindow* popup = nullptr;
    auto* home = new ColourWindow("home", journal, 0, 0, 255, 0, {{KEY_B, [] { return STACK_CLOSE_LAST; }}});
    auto* list = new ColourWindow("list", journal, 0, 255, 0, 1,
                                  {{KEY_A,
                                    [&] {
                                        popup = new ColourWindow("popup", journal, 255, 0, 0, -1,
                                                                 {{KEY_B, [] { return STACK_CLOSE; }}});
                                        add2PopupList(popup);
                                        return static_cast<int>(EVENT_REFRESH);
                                    }},
                                   {KEY_B, [] { return STACK_CLOSE; }}});
    // The pad's buttons arrive between frames: A, then B three times.
    std::vector<SDL_Event> input = {events::buttonUp(PAD_BUTTON_A), events::buttonUp(PAD_BUTTON_B),
                                    events::buttonUp(PAD_BUTTON_B), events::buttonUp(PAD_BUTTON_B)};
    size_t next = 0;
    clock.onSleep([&] {
        if (next < input.size())
            events::push(input[next++]);
    });
    std::vector<KavlonWindow*> stack = {home, list};
    runWindows(stack);

    EXPECT_EQ(next, input.size());
    EXPECT_TRUE(stack.empty());
    // Each window was on the screen when it got its first input, the popup
    // too; each is released once.
    EXPECT_EQ(journal.text(),
              "list.saw=ff00ff00 popup.saw=ffff0000 popup.quit popup.delete list.quit list.delete "
              "home.saw=ff0000ff home.quit home.delete");
    EXPECT_NE(popup, nullptr);
}

class WindowStateTest : public ::testing::Test {
protected:
    Journal journal;
    const std::string path = "/tmp/windowstate/state.json";
};

TEST_F(WindowStateTest, DocumentListsTheStackBottomFirst) {
    std::vector<KavlonWindow*> stack = {new ScriptedWindow("home", journal, codes({}), 0, 4),
                                        new ScriptedWindow("menu", journal, codes({}), -1, -1)};
    sandbox::writeFile(path, "old");
    saveWindowsState(stack, path.c_str());

    cJSON* doc = cJSON_Parse(sandbox::readFile(path).c_str());
    ASSERT_NE(doc, nullptr) << sandbox::readFile(path);
    cJSON* list = cJSON_GetObjectItemCaseSensitive(doc, "list");
    ASSERT_TRUE(cJSON_IsArray(list));
    ASSERT_EQ(cJSON_GetArraySize(list), 2);
    const char* names[] = {"home", "menu"};
    const int titles[] = {4, -1}, types[] = {0, -1};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        cJSON* obj = cJSON_GetArrayItem(list, i);
        // "title" and "type" first, then the window's own keys.
        std::vector<std::string> keys;
        for (cJSON* item = obj->child; item; item = item->next) keys.push_back(item->string);
        EXPECT_EQ(keys, (std::vector<std::string>{"title", "type", "name", "step"}));
        EXPECT_EQ(cJSON_GetObjectItemCaseSensitive(obj, "title")->valueint, titles[i]);
        EXPECT_EQ(cJSON_GetObjectItemCaseSensitive(obj, "type")->valueint, types[i]);
        EXPECT_STREQ(cJSON_GetObjectItemCaseSensitive(obj, "name")->valuestring, names[i]);
    }
    cJSON_Delete(doc);
    freeWindows(stack);
    EXPECT_TRUE(stack.empty());
}

TEST_F(WindowStateTest, EmptyStackOrUnwritablePlaceLeavesFilesAsTheyWere) {
    std::vector<KavlonWindow*> none;
    sandbox::writeFile(path, "{\"list\": [\"kept\"]}");
    saveWindowsState(none, path.c_str());
    EXPECT_EQ(sandbox::readFile(path), "{\"list\": [\"kept\"]}");
    saveWindowsState(none, "/tmp/windowstate/absent.json");
    EXPECT_FALSE(sandbox::exists("/tmp/windowstate/absent.json"));

    std::vector<KavlonWindow*> stack = {new ScriptedWindow("home", journal, codes({}))};
    saveWindowsState(stack, "/tmp/windowstate/no/such/folder/state.json");
    EXPECT_FALSE(sandbox::exists("/tmp/windowstate/no"));
    freeWindows(stack);
}

}  // namespace
