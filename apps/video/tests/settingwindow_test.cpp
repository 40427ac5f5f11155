// The settings page: its rows, what they change and what reaches the player
// when the page closes.
#include <gtest/gtest.h>

#include <panora/dialog.h>
#include <panora/input.h>
#include <panora/lang.h>

#include "fixture.h"
#include "screen_fixture.h"
#include "settingwindow.h"
#include "testsupport/background.h"
#include "testsupport/sandbox.h"
#include "texts.h"

namespace {

using vtest::standinCommands;

TEST(AspectRatioRow, StepsRoundBothWays) {
    initDefLang();
    AspectRatioHandler handler;
    struct Case {
        int from, key, to;
        const char* shown;
    } cases[] = {
        {0, KEY_RIGHT, 1, "4:3"}, {1, KEY_RIGHT, 2, "16:9"}, {2, KEY_RIGHT, 0, "Default"},
        {0, KEY_LEFT, 2, "16:9"}, {2, KEY_LEFT, 1, "4:3"},   {1, KEY_LEFT, 0, "Default"},
        {1, KEY_UP, 1, "4:3"},    {5, KEY_UP, 0, "Default"}, {-1, KEY_RIGHT, 0, "Default"},
    };
    for (const Case& c : cases) {
        gPlayerAspectRatio = static_cast<PLAYER_ASPECT_RATIO>(c.from);
        EXPECT_TRUE(handler.changeValue(c.key));
        EXPECT_EQ(gPlayerAspectRatio, c.to) << c.from << " key " << c.key;
        EXPECT_STREQ(handler.getShowValue(), c.shown);
    }
    gPlayerAspectRatio = RATIO_DEFAULT;
}

TEST(AudioTrackRow, StaysWithinTheTracks) {
    initDefLang();
    for (int tracks : {0, 1}) {
        AudioTrackHandler handler(tracks);
        gAudioTrack = 0;
        handler.changeValue(KEY_RIGHT);
        handler.changeValue(KEY_LEFT);
        EXPECT_EQ(gAudioTrack, 0) << tracks;
    }
    AudioTrackHandler three(3);
    std::vector<int> seen;
    for (int key : {KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_LEFT, KEY_LEFT, KEY_LEFT, KEY_RIGHT}) {
        three.changeValue(key);
        seen.push_back(gAudioTrack);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 2, 1, 0, 0, 1}));
    EXPECT_STREQ(three.getShowValue(), "AudioTrack 1");
    gAudioTrack = 0;
}

class SettingPage : public vtest::ScreenTest {
protected:
    void SetUp() override {
        vtest::ScreenTest::SetUp();
        sandbox::removeAll("/mnt/SDCARD/Movies");
        sandbox::writeFile("/mnt/SDCARD/Movies/a.mkv", "");
        gPlayerAspectRatio = RATIO_DEFAULT;
        open("/mnt/SDCARD/Movies");
        send(KEY_START);  // a.mkv plays
        ASSERT_TRUE(window->isPlaying());
    }
    PlayerSettingWindow* openPage() {
        EXPECT_EQ(send(KEY_MENU_KEY), 0);
        auto* page = dynamic_cast<PlayerSettingWindow*>(stack.back());
        EXPECT_NE(page, nullptr);
        return page;
    }
    // As the frame loop closes the top window.
    void closeTop() {
        stack.back()->quit();
        delete stack.back();
        stack.pop_back();
    }
    // The commands after `before`, once the marker has come after them.
    std::vector<std::string> commandsSince(size_t before) {
        const std::string marker = "volume " + std::to_string(++mMarker);
        window->player().setVolume(mMarker);
        EXPECT_TRUE(sandbox::waitUntil([&] {
            const auto lines = standinCommands();
            return !lines.empty() && lines.back() == marker;
        }));
        std::vector<std::string> lines = standinCommands();
        if (lines.size() < before + 1)
            return {"(lost)"};
        return std::vector<std::string>(lines.begin() + static_cast<long>(before), lines.end() - 1);
    }
    int mMarker = 60;
};

TEST_F(SettingPage, AudioTrackChangeIsSentWhenThePageCloses) {
    vtest::writeStatus(R"({"status": "playing", "audiotrack": 0})");
    vtest::writeInfo(R"({"audiostreamcount": 3})");
    ASSERT_TRUE(sandbox::waitUntil([&] { return window->player().getAudioTrackNum() == 3; }));
    gAudioTrack = 5;  // from the settings file: replaced by the player's
    openPage();
    EXPECT_EQ(gAudioTrack, 0);
    send(KEY_DOWN);
    send(KEY_DOWN);
    for (int i = 0; i < 4; ++i) send(KEY_RIGHT);
    EXPECT_EQ(gAudioTrack, 2);
    send(KEY_LEFT);
    EXPECT_EQ(send(KEY_B), STACK_CLOSE);
    size_t before = standinCommands().size();
    closeTop();
    EXPECT_EQ(commandsSince(before), (std::vector<std::string>{"audiotrack 1"}));

    // Left as the player has it: nothing is sent.
    openPage();
    EXPECT_EQ(send(KEY_X), STACK_CLOSE);
    before = standinCommands().size();
    closeTop();
    EXPECT_TRUE(commandsSince(before).empty());
}

TEST_F(SettingPage, AspectRatioChangeSendsOneRectangle) {
    struct Case {
        bool fullscreen;
        int key;
        std::string win;
    } cases[] = {
        {false, KEY_RIGHT, "win 715 85 480 360"},
        {false, KEY_RIGHT, "win 650 93 610 343"},
        {true, KEY_LEFT, "win 160 0 960 720"},
        {true, KEY_RIGHT, "win 0 0 1280 720"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.win);
        if (window->isFullscreen() != c.fullscreen)
            send(KEY_SELECT_COIN);
        openPage();
        send(KEY_DOWN);
        send(c.key);
        send(KEY_B);
        const size_t before = standinCommands().size();
        closeTop();
        EXPECT_EQ(commandsSince(before), std::vector<std::string>{c.win});
    }
    // Opened and closed without a change: nothing.
    openPage();
    send(KEY_B);
    const size_t before = standinCommands().size();
    closeTop();
    EXPECT_TRUE(commandsSince(before).empty());
    SDL_FreeSurface(frame());
}

TEST_F(SettingPage, QuitRowQueuesTheQuitDialog) {
    PlayerSettingWindow* page = openPage();
    SDL_FreeSurface(frame("video_settings"));
    ASSERT_EQ(page->menu().getCurrentPos(), 0);
    EXPECT_EQ(send(KEY_A), STACK_CLOSE_LAST);
    ASSERT_EQ(gPopupList.size(), 1u);
    auto* dialog = dynamic_cast<DialogWindow*>(gPopupList.back());
    ASSERT_NE(dialog, nullptr);
    closeTop();
    gPopupList.clear();
    dialog->init();
    stack.push_back(dialog);
    SDL_FreeSurface(frame("video_quit_dialog"));
    const pid_t player = window->player().playerPid();
    ASSERT_GT(player, 0);
    gSavedDir.clear();
    EXPECT_EQ(send(KEY_A), STACK_QUIT);
    EXPECT_EQ(window->player().playerPid(), -1);
    EXPECT_EQ(gSavedDir, "/mnt/SDCARD/Movies");
}

}  // namespace
