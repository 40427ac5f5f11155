// The checklist: keys moving the cursor, checking rows and leaving, and
// what ShowWindow installs, removes or leaves alone.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "keyslate.h"
#include "statora/keyshm.h"
#include "support/fixture.h"
#include "testsupport/sandbox.h"

using namespace keyslate;

namespace {

class KeyslateList : public ::testing::Test {
protected:
    void SetUp() override {
        fixture::useHeadlessSdl();
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ASSERT_EQ(TTF_Init(), 0);
        ASSERT_GE(InitKeyShm(&gShmInfo), 0);
        SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, 0);
        fixture::makeAppDir();
        fixture::makeSceneDir();
        screen_ =
            SDL_CreateRGBSurface(0, kScreenWidth, kScreenHeight, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
        ASSERT_NE(screen_, nullptr);
    }
    void TearDown() override {
        SDL_FreeSurface(screen_);
        UninitKeyShm(&gShmInfo);
        TTF_Quit();
        SDL_Quit();
    }

    // Runs the list with the keys already queued; the number of frames shown.
    int showWith(const std::vector<int>& keys) {
        for (int code : keys) fixture::pushKey(fixture::keyFor(code));
        int frames = 0;
        ShowWindow(screen_, [&](SDL_Surface*) { ++frames; });
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        return frames;
    }

    SDL_Surface* screen_ = nullptr;
};

TEST_F(KeyslateList, KeysMoveTheCursorCheckRowsAndLeave) {
    const struct {
        const char* what;
        int entries;
        int bConfirm;
        std::vector<int> keys;
        std::vector<int> results;
        int selection;
        int startpos;
        std::set<int> checked;
    } cases[] = {
        {"A checks the cursor row", 3, 0, {KEY_A}, {EVENT_REDRAW}, 0, 0, {0}},
        {"B leaves", 3, 0, {KEY_B}, {EVENT_LEAVE}, 0, 0, {}},
        {"with B confirming, A leaves", 3, 1, {KEY_A}, {EVENT_LEAVE}, 0, 0, {}},
        {"with B confirming, B checks", 3, 1, {KEY_B}, {EVENT_REDRAW}, 0, 0, {0}},
        {"X checks and unchecks either way",
         3,
         1,
         {KEY_X, KEY_DOWN, KEY_X, KEY_X},
         {EVENT_REDRAW, EVENT_REDRAW, EVENT_REDRAW, EVENT_REDRAW},
         1,
         0,
         {0}},
        {"six entries, down five times: fourth row, scrolled twice",
         6,
         0,
         {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN},
         std::vector<int>(5, EVENT_REDRAW),
         3,
         2,
         {}},
        {"a check after scrolling marks the entry under the cursor",
         6,
         0,
         {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_A},
         std::vector<int>(6, EVENT_REDRAW),
         3,
         2,
         {5}},
        {"up scrolls back once the cursor is at the top",
         6,
         0,
         {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_UP, KEY_UP, KEY_UP, KEY_UP},
         std::vector<int>(9, EVENT_REDRAW),
         0,
         1,
         {}},
        {"two entries: down reaches the second row and stops",
         2,
         0,
         {KEY_DOWN, KEY_DOWN, KEY_DOWN},
         std::vector<int>(3, EVENT_REDRAW),
         1,
         0,
         {}},
        {"up at the top of an unscrolled list", 3, 0, {KEY_UP}, {EVENT_REDRAW}, 0, 0, {}},
        {"other keys do nothing", 3, 0, {KEY_LEFT, KEY_START}, {EVENT_IGNORED, EVENT_IGNORED}, 0, 0, {}},
    };
    for (const auto& c : cases) {
        SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, c.bConfirm);
        MenuData menu;
        for (int i = 0; i < c.entries; ++i) menu.items.push_back(MenuItem{"row", "r.sh", false});
        menu.selection = 0;
        menu.startpos = 0;
        std::vector<int> results;
        for (int code : c.keys) {
            fixture::pushKey(fixture::keyFor(code));
            results.push_back(handle_event(menu));
        }
        std::set<int> checked;
        for (int i = 0; i < c.entries; ++i) {
            if (menu.items[static_cast<size_t>(i)].selected)
                checked.insert(i);
        }
        EXPECT_EQ(results, c.results) << c.what;
        EXPECT_EQ(menu.selection, c.selection) << c.what;
        EXPECT_EQ(menu.startpos, c.startpos) << c.what;
        EXPECT_EQ(checked, c.checked) << c.what;
    }
}

TEST_F(KeyslateList, MissingPictureOrFontChangesNothing) {
    std::vector<std::string> files;
    for (const std::string& picture : fixture::kPictures) files.push_back("skin/" + picture);
    files.push_back(kFontFile);
    for (const std::string& file : files) {
        fixture::makeAppDir();
        fixture::writeEntries(2);
        fixture::installScene("a.sh", "old a\n");
        fixture::installScene("c.sh", "not listed\n");
        sandbox::removeAll(std::string(fixture::kAppDir) + "/" + file);
        testing::internal::CaptureStderr();
        // Were the list shown, leaving would copy a.sh again.
        EXPECT_EQ(showWith({KEY_B}), 0) << file;
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string name = file.substr(file.rfind('/') + 1);
        const std::string message =
            file == kFontFile ? "open font " + name + " fail : " : "open menubg " + name + " fail\n";
        EXPECT_NE(err.find(message), std::string::npos) << err;
        EXPECT_EQ(fixture::sceneNames(), (std::set<std::string>{"a.sh", "c.sh"})) << file;
        EXPECT_EQ(sandbox::readFile(fixture::sceneFile("a.sh")), "old a\n") << file;
    }
}

TEST_F(KeyslateList, LeavingUnchangedCopiesEveryCheckedScriptAgain) {
    fixture::writeEntries(3);
    fixture::installScene("b.sh", "old b\n");
    EXPECT_EQ(showWith({KEY_B}), 3) << "the list, then two frames while it closes";
    EXPECT_EQ(fixture::sceneNames(), (std::set<std::string>{"b.sh"}));
    EXPECT_EQ(sandbox::readFile(fixture::sceneFile("b.sh")), "#!/bin/sh\necho b.sh\n");
}

TEST_F(KeyslateList, NoRowsShowNothing) {
    fixture::writeScriptList("[]");
    fixture::installScene("a.sh");
    testing::internal::CaptureStderr();
    EXPECT_EQ(showWith({KEY_B}), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "no items\n");
    EXPECT_EQ(fixture::sceneNames(), (std::set<std::string>{"a.sh"}));
}

TEST_F(KeyslateList, ShellMetacharactersAreShownAndCopiedAsText) {
    const std::string name = "$(touch /tmp/pwned); `touch /tmp/pwned` | touch /tmp/pwned";
    const std::string launch = "m$(touch pwned);'x'&.sh";
    fixture::writeScriptList(R"([{"name": "$(touch /tmp/pwned); `touch /tmp/pwned` | touch /tmp/pwned", )"
                             R"("launch": "m$(touch pwned);'x'&.sh"}])");
    fixture::writeScript(launch, "#!/bin/sh\n");
    testing::internal::CaptureStdout();
    EXPECT_EQ(showWith({KEY_A, KEY_B}), 4);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("draw_menu_string " + name + " at 40,276 1200x90"), std::string::npos) << out;
    EXPECT_EQ(fixture::sceneNames(), (std::set<std::string>{launch}));
    EXPECT_FALSE(sandbox::exists("/tmp/pwned"));
    EXPECT_FALSE(sandbox::exists(std::string(fixture::kAppDir) + "/pwned"));
}

}  // namespace
