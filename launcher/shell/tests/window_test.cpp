// The launcher's frame loop over scripted windows: what each of its codes
// does to the stack, the storage events, the power-off watch, the pacing on
// a stepped clock, and the window state and list position files it leaves.
#include "portico/window.h"

#include <cjson/cJSON.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "events.h"
#include "fullfolder.h"
#include "headless.h"
#include "portico/events.h"
#include "portico/games/catalogue.h"
#include "portico/input.h"
#include "scriptedwindow.h"
#include "statora/system_state.h"
#include "steppedclock.h"
#include "testsupport/sandbox.h"

namespace {

using scripted::codes;
using scripted::Journal;
using scripted::Step;

// A window that takes one event per eventHandling and returns the next code
// of its script (63 once the script is done; each step may act first). The
// journal also has "A.save" when its state is saved; the hooks of the loop
// add their own lines ("main.sdcard44", ...).
class ScriptedWindow : public scripted::Window<KavlosWindow> {
public:
    ScriptedWindow(std::string name, Journal& journal, std::vector<Step> script, int type)
        : Window(std::move(name), journal, std::move(script), type, -1, portico::STACK_CLOSE_TOP,
                 wait_event) {}
    void saveState(cJSON* obj) override {
        journal().add(name() + ".save");
        Window::saveState(obj);
    }
};

Journal* sJournal = nullptr;
KavlosWindow* sMainWindow = nullptr;

class LauncherLoopTest : public headless::ScreenTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(openScreen());
        events::flush();
        sJournal = &journal;
        sMainWindow = nullptr;
        gEnableHomeWindow = 1;
        gRomIdxs.clear();
        sPoweroffdialogshow = false;
        portico::loopHooks() = portico::LoopHooks();
        sandbox::removeAll(portico::kWindowStateFile);
        sandbox::removeAll(portico::kListPositionFile);
    }
    void TearDown() override {
        portico::loopHooks() = portico::LoopHooks();
        portico::launcherPacer().touchBoost(0);
        gEmuList.clear();
        headless::ScreenTest::TearDown();
    }

    ScriptedWindow* make(const std::string& name, std::vector<Step> script, int type = 1) {
        return new ScriptedWindow(name, journal, std::move(script), type);
    }
    // The tab window's part of the storage handling, recorded.
    static void tabHooks() {
        portico::LoopHooks& hooks = portico::loopHooks();
        hooks.mainWindow = [] { return sMainWindow; };
        hooks.handleSdcard = [](KavlosWindow* tab, int code) {
            sJournal->add(std::string(tab == sMainWindow ? "main" : "other") + ".sdcard" +
                          std::to_string(code));
        };
        hooks.rebuildTabs = [](KavlosWindow*) { sJournal->add("main.rebuild"); };
    }
    // The windows of the saved state file, bottom first, as "name:type".
    static std::vector<std::string> savedWindows() {
        std::vector<std::string> names;
        cJSON* root = cJSON_Parse(sandbox::readFile(portico::kWindowStateFile).c_str());
        cJSON* list = cJSON_GetObjectItem(root, "list");
        cJSON* obj = nullptr;
        cJSON_ArrayForEach(obj, list) {
            cJSON* name = cJSON_GetObjectItem(obj, "name");
            names.push_back(std::string(cJSON_IsString(name) ? name->valuestring : "?") + ":" +
                            std::to_string(cJSON_GetObjectItem(obj, "type")->valueint));
        }
        cJSON_Delete(root);
        return names;
    }

    Journal journal;
    stepped::SteppedClock clock;
};

struct WindowSpec {
    std::string name;
    std::vector<int> codes;
    int type = 1;
};

struct LoopCase {
    std::string what;
    std::vector<WindowSpec> stack;  // bottom first
    int pending;                    // events waiting before the loop starts
    std::string journal;
    std::vector<std::string> saved = {};       // the state file's windows; none: no file
    std::vector<std::string> handedBack = {};  // taken off the stack, not deleted
    bool homeWindow = true;                    // gEnableHomeWindow
};

std::vector<LoopCase> loopCases() {
    std::vector<LoopCase> cases = {
        {"60 from the only window keeps it and polls on",
         {{"A", {60, 60, 63}}},
         2,
         "A.frame A.ev60 A.ev60 A.frame A.ev63 A.exit A.quit A.delete"},
        {"60 with two windows closes the top one; the one below is not initialised again",
         {{"A", {63}}, {"B", {60}}},
         0,
         "B.frame B.ev60 B.exit B.quit B.delete A.frame A.ev63 A.exit A.quit A.delete"},
        {"63 closes the last window and the loop ends",
         {{"A", {63}}},
         2,
         "A.frame A.ev63 A.exit A.quit A.delete"},
        {"62 from a popup releases it, saves the rest bottom first and frees them top down",
         {{"A", {}}, {"B", {}}, {"P", {62}, -1}},
         0,
         "P.frame P.ev62 P.quit P.delete A.save B.save B.quit B.delete A.quit A.delete",
         {"A:1", "B:1"}},
        {"62 from a dialog over a dialog releases both floating windows",
         {{"A", {}}, {"D", {}, -2}, {"P", {62}, -1}},
         0,
         "P.frame P.ev62 P.quit P.delete D.quit D.delete A.save A.quit A.delete",
         {"A:1"}},
        {"a floating window under a plain one is never saved",
         {{"A", {}}, {"D", {}, -1}, {"B", {62}}},
         0,
         "B.frame B.ev62 A.save B.save B.quit B.delete D.quit D.delete A.quit A.delete",
         {"A:1", "B:1"}},
        {"61 handles the queued events first, then leaves",
         {{"A", {}}, {"B", {61, 0, 0}}},
         3,
         "B.frame B.ev61 B.ev0 B.ev0 A.save B.save B.quit B.delete A.quit A.delete",
         {"A:1", "B:1"}},
        {"25 ends the frame although events wait",
         {{"A", {25, 63}}},
         3,
         "A.frame A.ev25 A.frame A.ev63 A.exit A.quit A.delete"},
        {"68 takes the tab window off the stack without a call",
         {{"H", {63}, 48}, {"T", {68}, 0}},
         0,
         "T.frame T.ev68 H.frame H.ev63 H.exit H.quit H.delete",
         {},
         {"T"}},
        {"68 with the home window off asks nothing of the stack",
         {{"H", {63}, 48}, {"T", {68, 63}, 0}},
         0,
         "T.frame T.ev68 T.frame T.ev63 T.exit T.quit T.delete H.frame H.ev63 H.exit H.quit H.delete",
         {},
         {},
         false},
        {"68 with the tab window alone keeps it",
         {{"T", {68, 63}, 0}},
         0,
         "T.frame T.ev68 T.frame T.ev63 T.exit T.quit T.delete"},
    };
    for (int code : {0, -1, 5, 26, 64, 65, 66, 67, 69, 1002}) {
        std::string c = std::to_string(code);
        cases.push_back(
            {"code " + c + " asks nothing of the stack",
             {{"A", {}}, {"B", {code, 60}}},
             2,
             "B.frame B.ev" + c + " B.ev60 B.exit B.quit B.delete A.frame A.ev63 A.exit A.quit A.delete"});
    }
    return cases;
}

TEST_F(LauncherLoopTest, CodesActOnTheStackAsTabled) {
    for (const LoopCase& c : loopCases()) {
        SCOPED_TRACE(c.what);
        journal = Journal();
        events::flush();
        sandbox::removeAll(portico::kWindowStateFile);
        sandbox::removeAll(portico::kListPositionFile);
        std::vector<KavlosWindow*> stack;
        std::vector<KavlosWindow*> handedBack;
        for (const WindowSpec& spec : c.stack) {
            std::vector<Step> script;
            for (int code : spec.codes) script.push_back({code, nullptr});
            stack.push_back(make(spec.name, script, spec.type));
            if (std::find(c.handedBack.begin(), c.handedBack.end(), spec.name) != c.handedBack.end())
                handedBack.push_back(stack.back());
        }
        for (int i = 0; i < c.pending; ++i) events::push(events::user(99));
        gEnableHomeWindow = c.homeWindow ? 1 : 0;
        runWindows(stack);
        EXPECT_EQ(journal.text(), c.journal);
        EXPECT_TRUE(stack.empty());
        journal.expectEachReleasedOnce(c.handedBack);
        for (KavlosWindow* window : handedBack) delete window;  // the owner's
        if (c.saved.empty())
            EXPECT_FALSE(sandbox::exists(portico::kWindowStateFile));
        else
            EXPECT_EQ(savedWindows(), c.saved);
        EXPECT_TRUE(sandbox::exists(portico::kListPositionFile));
    }
}

TEST_F(LauncherLoopTest, LeavingThroughTheLastWindowKeepsTheCommandScriptAndAnOldStateFile) {
    sandbox::writeFile("/tmp/cmd_to_run.sh", "run the game\n");
    sandbox::writeFile(portico::kWindowStateFile, "old state");
    std::vector<KavlosWindow*> stack = {make("A", codes({63}))};
    runWindows(stack);
    EXPECT_EQ(sandbox::readFile("/tmp/cmd_to_run.sh"), "run the game\n");
    EXPECT_EQ(sandbox::readFile(portico::kWindowStateFile), "old state");
    EXPECT_EQ(sandbox::readFile(portico::kListPositionFile), "{\n\t\"list\":\t[]\n}");
}

TEST_F(LauncherLoopTest, BurstOfEventsIsHandledInOneFrame) {
    std::vector<int> script(50, 0);
    script.push_back(63);
    std::vector<Step> steps;
    for (int code : script) steps.push_back({code, nullptr});
    std::vector<KavlosWindow*> stack = {make("A", steps)};
    for (int i = 0; i < 50; ++i) events::push(events::hat(SDL_HAT_CENTERED));
    runWindows(stack);
    EXPECT_EQ(journal.count("A.frame"), 2) << journal.text();
    EXPECT_EQ(journal.count("A.ev0"), 50);
    EXPECT_EQ(clock.sleeps(), (std::vector<unsigned>{100, 100}));
}

struct StorageCase {
    std::string what;
    std::vector<WindowSpec> stack;
    bool tabWindow;  // the tab hooks are set, with a tab window of their own
    std::string journal;
    bool reloaded = true;  // the loop emptied and reloaded the catalogue itself
};

TEST_F(LauncherLoopTest, StorageEventsReleaseEveryWindowButTheHomeAndTabOnes) {
    const StorageCase cases[] = {
        {"a mount with four windows releases the two upper ones without their exit animation",
         {{"H", {63}, 48}, {"T", {63}, 0}, {"M1", {}}, {"M2", {44}}},
         true,
         "M2.frame M2.ev44 M2.quit M2.delete M1.quit M1.delete main.rebuild main.sdcard44 "
         "T.frame T.ev63 T.exit T.quit T.delete H.frame H.ev63 H.exit H.quit H.delete"},
        {"an unmount hands the code to the tab window",
         {{"H", {63}, 48}, {"T", {63}, 0}, {"M", {45}}},
         true,
         "M.frame M.ev45 M.quit M.delete main.sdcard45 main.sdcard45 "
         "T.frame T.ev63 T.exit T.quit T.delete H.frame H.ev63 H.exit H.quit H.delete",
         false},
        {"a search opened from the home window goes, with two windows left as well",
         {{"H", {63}, 48}, {"S", {48}, 34}},
         false,
         "S.frame S.ev48 S.quit S.delete H.frame H.ev63 H.exit H.quit H.delete"},
        {"the home window alone hands a mount to the tab window off the stack",
         {{"H", {44, 63}, 48}},
         true,
         "H.frame H.ev44 main.rebuild main.sdcard44 H.frame H.ev63 H.exit H.quit H.delete"},
        {"the tab window alone takes an unmount once",
         {{"T", {49, 63}, 0}},
         true,
         "T.frame T.ev49 main.sdcard49 T.frame T.ev63 T.exit T.quit T.delete",
         false},
    };
    for (const StorageCase& c : cases) {
        SCOPED_TRACE(c.what);
        journal = Journal();
        std::vector<KavlosWindow*> stack;
        for (const WindowSpec& spec : c.stack) {
            std::vector<Step> script;
            for (int code : spec.codes) script.push_back({code, nullptr});
            stack.push_back(make(spec.name, script, spec.type));
        }
        portico::loopHooks() = portico::LoopHooks();
        KavlosWindow* ownTab = nullptr;
        if (c.tabWindow) {
            tabHooks();
            bool onStack = c.stack.size() >= 2 || c.stack[0].type == 0;
            sMainWindow = onStack ? stack[c.stack.size() >= 2 ? 1 : 0] : (ownTab = make("own", codes({}), 0));
        }
        gEmuList.assign(1, EmuItem{});
        runWindows(stack);
        EXPECT_EQ(journal.text(), c.journal);
        // The catalogue was emptied and reloaded (its stand-in loads
        // nothing), or left to the tab window.
        EXPECT_EQ(gEmuList.empty(), c.reloaded);
        if (ownTab) {
            journal.windows.pop_back();
            delete ownTab;
        }
        journal.expectEachReleasedOnce();
        sMainWindow = nullptr;
    }
}

TEST_F(LauncherLoopTest, PowerOffFlagShowsTheProgressDialogWithoutItsInit) {
    sandbox::writeFile(portico::kPowerOffFlag, "");
    portico::loopHooks().powerOffProgress = [] {
        return static_cast<KavlosWindow*>(new ScriptedWindow(
            "P", *sJournal, {{60, [] { sandbox::removeAll(portico::kPowerOffFlag); }}}, -1));
    };
    std::vector<KavlosWindow*> stack = {make("A", codes({63}))};
    runWindows(stack);
    EXPECT_EQ(journal.text(), "P.frame P.ev60 P.exit P.quit P.delete A.frame A.ev63 A.exit A.quit A.delete");
    EXPECT_TRUE(sPoweroffdialogshow);

    // Without the dialogs the flag changes nothing.
    journal = Journal();
    sPoweroffdialogshow = false;
    portico::loopHooks().powerOffProgress = nullptr;
    sandbox::writeFile(portico::kPowerOffFlag, "");
    stack = {make("A", codes({63}))};
    runWindows(stack);
    EXPECT_EQ(journal.text(), "A.frame A.ev63 A.exit A.quit A.delete");
    EXPECT_FALSE(sPoweroffdialogshow);
}

// Runs one window for `frames` frames without input (the last closes it),
// each frame paced; each draw takes `work` ms of the stepped clock. Returns
// the sleeps.
std::vector<unsigned> paceFrames(Journal& journal, stepped::SteppedClock& clock, int frames, int64_t work,
                                 std::function<void()> first = nullptr) {
    size_t before = clock.sleeps().size();
    std::vector<Step> script(static_cast<size_t>(frames - 1), {0, nullptr});
    script[0].before = first;
    auto* window = new ScriptedWindow("W", journal, script, 1);
    window->drawTakes = [&clock, work] { clock.advance(work); };
    std::vector<KavlosWindow*> stack = {window};
    runWindows(stack);
    std::vector<unsigned> all = clock.sleeps();
    return std::vector<unsigned>(all.begin() + static_cast<long>(before), all.end());
}

TEST_F(LauncherLoopTest, FramesLast100MsOr33For3sAfterAListKey) {
    std::vector<unsigned> sleeps = paceFrames(journal, clock, 100, 5, [] { touchBoostFps(3000); });
    // 3000 ms at 33 ms a frame: 91 boosted frames (the last with 30 ms left).
    ASSERT_EQ(sleeps.size(), 100u);
    EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), 28u), 91);
    EXPECT_EQ(sleeps[90], 28u);
    EXPECT_EQ(sleeps[91], 95u);

    // A shorter or no boost does not shorten a running one.
    sleeps = paceFrames(journal, clock, 4, 0, [] {
        touchBoostFps(3000);
        touchBoostFps(100);
        touchBoostFps(0);
    });
    EXPECT_EQ(sleeps, (std::vector<unsigned>{33, 33, 33, 33}));
    portico::launcherPacer().touchBoost(0);

    // A frame longer than its period is not made up; a clock set back never
    // sleeps more than one period.
    EXPECT_EQ(paceFrames(journal, clock, 3, 150), std::vector<unsigned>{});
    EXPECT_EQ(paceFrames(journal, clock, 3, -3600 * 1000), (std::vector<unsigned>{100, 100, 100}));
}

TEST_F(LauncherLoopTest, StateFilesHoldTheirKeysInOrder) {
    gRomIdxs = {{"/mnt/SDCARD/Roms/GBA", 12, 10, 16}, {"/mnt/SDCARD/Roms/FC/hacks", 0, 0, 5}};
    ScriptedWindow* a = make("A", codes({}), 0);
    a->title = 140;
    std::vector<KavlosWindow*> stack = {a, make("B", codes({62}), 23)};
    runWindows(stack);

    auto keys = [](cJSON* obj) {
        std::vector<std::string> names;
        cJSON* item = nullptr;
        cJSON_ArrayForEach(item, obj) names.push_back(item->string);
        return names;
    };
    std::string text = sandbox::readFile(portico::kWindowStateFile);
    EXPECT_NE(text.find("\n\t\t"), std::string::npos) << "printed formatted: " << text;
    cJSON* state = cJSON_Parse(text.c_str());
    ASSERT_NE(state, nullptr) << text;
    cJSON* windows = cJSON_GetObjectItem(state, "list");
    ASSERT_EQ(cJSON_GetArraySize(windows), 2);
    EXPECT_EQ(keys(cJSON_GetArrayItem(windows, 0)),
              (std::vector<std::string>{"title", "type", "name", "step"}));
    EXPECT_EQ(cJSON_GetObjectItem(cJSON_GetArrayItem(windows, 0), "title")->valueint, 140);
    EXPECT_EQ(cJSON_GetObjectItem(cJSON_GetArrayItem(windows, 1), "type")->valueint, 23);
    cJSON_Delete(state);

    cJSON* positions = cJSON_Parse(sandbox::readFile(portico::kListPositionFile).c_str());
    cJSON* list = cJSON_GetObjectItem(positions, "list");
    ASSERT_EQ(cJSON_GetArraySize(list), 2);
    cJSON* second = cJSON_GetArrayItem(list, 1);
    EXPECT_EQ(keys(second), (std::vector<std::string>{"rompath", "pos", "start", "end"}));
    EXPECT_STREQ(cJSON_GetObjectItem(second, "rompath")->valuestring, "/mnt/SDCARD/Roms/FC/hacks");
    EXPECT_EQ(cJSON_GetObjectItem(cJSON_GetArrayItem(list, 0), "pos")->valueint, 12);
    EXPECT_EQ(cJSON_GetObjectItem(cJSON_GetArrayItem(list, 0), "start")->valueint, 10);
    EXPECT_EQ(cJSON_GetObjectItem(cJSON_GetArrayItem(list, 0), "end")->valueint, 16);
    cJSON_Delete(positions);
}

// /mnt on a file system of its own that is full, with an old position file.
class FullPositionFolder : public LauncherLoopTest {
protected:
    void SetUp() override {
        LauncherLoopTest::SetUp();
        full_ = std::make_unique<FullFolder>("/mnt");
        ASSERT_TRUE(full_->mounted());
        sandbox::writeFile(portico::kListPositionFile, kOld);
        full_->fill();
    }
    void TearDown() override {
        full_.reset();
        LauncherLoopTest::TearDown();
    }
    static constexpr const char* kOld = "{\"list\": [{\"rompath\": \"/mnt/SDCARD/Roms/GBA\", \"pos\": 3}]}";
    std::unique_ptr<FullFolder> full_;
};

TEST_F(FullPositionFolder, FailedWriteKeepsTheOldPositionFileWhole) {
    gRomIdxs = {{std::string(4000, 'r'), 1, 0, 5}};
    std::vector<KavlosWindow*> stack = {make("A", codes({63}))};
    runWindows(stack);
    EXPECT_EQ(sandbox::readFile(portico::kListPositionFile), kOld);
    EXPECT_EQ(portico::saveRomIdxs(), -1);
}

}  // namespace
