// The player window: its arithmetic, its keys against the idling stand-in
// player, and what it draws.
#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include <panora/dialog.h>
#include <panora/hooks.h>
#include <panora/input.h>
#include <panora/skin.h>

#include "app.h"
#include "fixture.h"
#include "screen_fixture.h"
#include "settingwindow.h"
#include "testsupport/background.h"
#include "testsupport/sandbox.h"

namespace {

using vtest::standinArgvs;
using vtest::standinCommands;

TEST(DisplayRect, RatiosInTheWindowAndInFullScreen) {
    struct Case {
        PLAYER_ASPECT_RATIO ratio;
        SDL_Rect area;
        bool fits;
        SDL_Rect out;
    } cases[] = {
        {RATIO4_3, kVideoWindowArea, true, {715, 85, 480, 360}},
        {RATIO16_9, kVideoWindowArea, true, {650, 93, 610, 343}},
        {RATIO4_3, kVideoFullArea, true, {160, 0, 960, 720}},
        {RATIO16_9, kVideoFullArea, true, {0, 0, 1280, 720}},
        {RATIO_DEFAULT, kVideoWindowArea, false, {}},
        {static_cast<PLAYER_ASPECT_RATIO>(7), kVideoFullArea, false, {}},
        // A tall area: the width decides.
        {RATIO16_9, {0, 0, 320, 720}, true, {0, 270, 320, 180}},
    };
    for (const Case& c : cases) {
        SDL_Rect out = {-1, -1, -1, -1};
        EXPECT_EQ(calcDisplayRect(c.ratio, c.area, out), c.fits) << c.ratio;
        if (c.fits) {
            EXPECT_EQ(out.x, c.out.x);
            EXPECT_EQ(out.y, c.out.y);
            EXPECT_EQ(out.w, c.out.w);
            EXPECT_EQ(out.h, c.out.h);
        }
    }
}

TEST(PlayTimes, MinutesUpToAnHourThenHours) {
    const std::pair<int, const char*> cases[] = {
        {-1, "00:00"},
        {0, "00:00"},
        {999, "00:00"},
        {61000, "01:01"},
        {3599999, "59:59"},
        {3600000, "60:00"},
        {3600999, "60:00"},
        {3601000, "1:00:01"},
        {7200000, "2:00:00"},
        {36000000, "10:00:00"},
        {2147483647, "596:31:23"},
    };
    for (const auto& [ms, text] : cases) EXPECT_EQ(formatPlayTime(ms), text) << ms;
}

TEST(ProgressBar, PiecesInProportionWithoutOverflow) {
    constexpr int kTwoHours = 2 * 3600 * 1000;
    struct Case {
        int room, piece, position, duration, pieces;
    } cases[] = {
        // The window's bar (570 less two 6-pixel caps), 2-pixel pieces.
        {558, 2, kTwoHours / 2, kTwoHours, 139},
        {558, 2, kTwoHours / 4, kTwoHours, 69},
        {558, 2, kTwoHours, kTwoHours, 279},
        {558, 2, kTwoHours - 1, kTwoHours, 278},
        // Full screen, 1200 long.
        {1188, 2, kTwoHours / 2, kTwoHours, 297},
        {1188, 2, kTwoHours / 3, kTwoHours, 198},
        // Near the int limit, where 32-bit products would overflow.
        {1188, 2, 2147483646, 2147483647, 593},
        {558, 1, 2147483647, 2147483647, 558},
        {558, 2, 1073741823, 2147483647, 139},
        // Nothing to draw; a position past the end fills the bar.
        {558, 2, 0, kTwoHours, 0},
        {558, 2, 1000, 0, 0},
        {558, 2, -5, kTwoHours, 0},
        {558, 2, kTwoHours * 1, kTwoHours / 2, 279},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(progressPieces(c.room, c.piece, c.position, c.duration), c.pieces)
            << c.position << " of " << c.duration << " in " << c.room;
    }
}

TEST(CommandLineFile, TheFilesFolderBecomesTheBase) {
    struct Case {
        const char* file;
        const char* base;
    } cases[] = {
        {"", "/mnt/"},
        {"/mnt/SDCARD/Movies/a.mkv", "/mnt/SDCARD/Movies"},
        {"/a.mkv", "/"},
        {"a.mkv", "/mnt/"},
        {"Movies/a.mkv", "Movies"},
    };
    for (const Case& c : cases) {
        gUserPath = "/mnt/";
        gUserFile = c.file;
        takeUserFile();
        EXPECT_EQ(gUserPath, c.base) << c.file;
    }
    gUserFile.clear();
}

TEST(SavedFolder, UsedOnlyUnderTheDefaultBase) {
    struct Case {
        const char* base;
        const char* saved;
        const char* start;
    } cases[] = {
        {"/mnt/", "/mnt/SDCARD/Movies", "/mnt/SDCARD/Movies"}, {"/mnt/", "", nullptr},
        {"/mnt/SDCARD/", "/mnt/SDCARD/Movies", nullptr},       {"/mnt", "/mnt/SDCARD/Movies", nullptr},
        {"/mnt/SDCARD/Movies", "/mnt/SDCARD/Movies", nullptr},
    };
    for (const Case& c : cases) {
        gUserPath = c.base;
        gSavedDir = c.saved;
        const char* start = savedStartFolder();
        EXPECT_EQ(start ? std::string(start) : "(none)", c.start ? std::string(c.start) : "(none)") << c.base;
    }
    gSavedDir.clear();
}

class Window : public vtest::ScreenTest {
protected:
    void SetUp() override {
        vtest::ScreenTest::SetUp();
        sandbox::removeAll("/mnt/SDCARD/Movies");
        sandbox::makeDirs("/mnt/SDCARD/Movies/Sub");
        for (const char* name : {"a.mkv", "b.mkv", "c.mkv", "Sub/x.mkv"})
            sandbox::writeFile(std::string("/mnt/SDCARD/Movies/") + name, "");
        gPlayerAspectRatio = RATIO_DEFAULT;
    }
    std::string movie(const char* name) { return std::string("/mnt/SDCARD/Movies/") + name; }
    std::vector<std::string> labels() {
        std::vector<std::string> names;
        for (int i = 0; i < window->menu().getListNum(); ++i)
            names.push_back(static_cast<TextMenuItemProvider*>(window->menu().getItemByIndex(i))->getLabel());
        return names;
    }
};

TEST_F(Window, ListsFoldersAndVideoFilesOnly) {
    for (const char* name : {"clip", "clip.TS", "clip.ts", "notes.txt", ".hidden.mkv", "z.webm", "y.pmp"})
        sandbox::writeFile(movie(name), "");
    sandbox::makeDirs(movie(".cache"));
    open("/mnt/SDCARD/Movies");
    // Folders first, then files, each in byte order; ".ts" once.
    EXPECT_EQ(labels(), (std::vector<std::string>{"Sub", ".hidden.mkv", "a.mkv", "b.mkv", "c.mkv", "clip.ts",
                                                  "y.pmp", "z.webm"}));
    for (const char* name : {"x.avi", "x.flv", "x.mp4", "x.asf", "x.mpg", "x.mpeg", "x.mov", "x.vob", "x.3gp",
                             "x.wmv", "x.mkv", "x.ts", "x.webm", "x.pmp"})
        EXPECT_TRUE(file_filter(name, "/")) << name;
    for (const char* name : {"x.MKV", "x", "x.", "mkv", ".mkv.txt", "x.ts2", "x.mp"})
        EXPECT_FALSE(file_filter(name, "/")) << name;
}

TEST_F(Window, EmptyAndUnreadableFoldersShowNoFiles) {
    sandbox::makeDirs("/mnt/Empty");
    open("/mnt/Empty");
    EXPECT_EQ(window->menu().getListNum(), 0);
    open("/mnt/Missing");
    EXPECT_EQ(window->menu().getListNum(), 0);
    SDL_Surface* image = frame("video_no_files");
    SDL_FreeSurface(image);
}

// The keys in order, each row with what the stand-in must have received
// and started by then and how the window stands afterwards.
TEST_F(Window, KeysDriveThePlayer) {
    struct Step {
        const char* what;
        int code;
        int advanceMs;
        std::vector<std::string> commands;  // new since the step before
        std::vector<std::string> started;   // new since the step before
        int result;
        bool playing;
        bool fullscreen;
        int playIndex;
    };
    const std::string win = "win 650 85 610 360";
    const Step steps[] = {
        {"SELECT before anything plays", KEY_SELECT_COIN, 0, {}, {}, 0, false, false, -1},
        {"R before a file was prepared", KEY_HOTKEY2, 0, {}, {}, 0, false, false, -1},
        {"L before a file was prepared", KEY_HOTKEY1, 0, {}, {}, 0, false, false, -1},
        {"START on a folder row", KEY_START, 0, {}, {}, 0, false, false, -1},
        {"DOWN to a.mkv", KEY_DOWN, 0, {}, {}, 0, false, false, -1},
        {"START plays the focused file", KEY_START, 0, {win, "play"}, {"a.mkv"}, 0, true, false, 1},
        {"START pauses", KEY_START, 0, {"pause"}, {}, 0, false, false, 1},
        {"START resumes the same file", KEY_START, 0, {"play"}, {}, 0, true, false, 1},
        {"RIGHT skips forward", KEY_RIGHT, 0, {"fastforward"}, {}, KEY_RIGHT, true, false, 1},
        {"LEFT skips back", KEY_LEFT, 0, {"rewind"}, {}, KEY_LEFT, true, false, 1},
        {"R plays the next file", KEY_HOTKEY2, 0, {win, "play"}, {"b.mkv"}, 0, true, false, 2},
        {"the end of a file plays the next",
         EVENT_PLAY_COMPLETE,
         0,
         {win, "play"},
         {"c.mkv"},
         0,
         true,
         false,
         3},
        {"R at the end of the list starts nothing", KEY_HOTKEY2, 0, {}, {}, 0, true, false, 3},
        {"L plays the previous file", KEY_HOTKEY1, 0, {win, "play"}, {"b.mkv"}, 0, true, false, 2},
        {"SELECT goes full screen", KEY_SELECT_COIN, 0, {"win 0 0 1280 720"}, {}, 0, true, true, 2},
        {"UP in full screen", KEY_UP, 0, {}, {}, 0, true, true, 2},
        {"back leaves full screen", KEY_B, 0, {win}, {}, 0, true, false, 2},
        {"confirming another file plays it", EVENT_PLAY_FILE, 0, {win, "play"}, {"a.mkv"}, 0, true, false, 1},
        {"a second play event within 200 ms is dropped", EVENT_PLAY_FILE, 200, {}, {}, 0, true, false, 1},
        {"one 201 ms after the last acted on is not", EVENT_PLAY_FILE, 1, {"pause"}, {}, 0, false, false, 1},
        {"A on it resumes it", KEY_A, 300, {"play"}, {}, 0, true, false, 1},
        {"Y does nothing", KEY_Y, 0, {}, {}, 0, true, false, 1},
    };
    open("/mnt/SDCARD/Movies");
    std::vector<std::string> commands;
    std::vector<std::vector<std::string>> started;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        advance(step.advanceMs);
        EXPECT_EQ(send(step.code), step.result);
        pump();
        commands.insert(commands.end(), step.commands.begin(), step.commands.end());
        for (const std::string& name : step.started) started.push_back({"tplayerslave", movie(name.c_str())});
        ASSERT_TRUE(vtest::waitForCommands(commands.size()));
        EXPECT_EQ(standinCommands(), commands);
        EXPECT_EQ(standinArgvs(), started);
        EXPECT_EQ(window->isPlaying(), step.playing);
        EXPECT_EQ(window->isFullscreen(), step.fullscreen);
        EXPECT_EQ(window->playIndex(), step.playIndex);
    }
    // Nothing more went out than the steps say.
    window->player().setVolume(55);
    commands.push_back("volume 55");
    ASSERT_TRUE(vtest::waitForCommands(commands.size()));
    EXPECT_EQ(standinCommands(), commands);
}

TEST_F(Window, KeysWhileTheListLoadsAreDropped) {
    gUserPath = "/mnt/SDCARD/Movies";
    window = new PlayerWindow(nullptr);
    stack.push_back(window);
    sLoading.store(true);  // as init sets it, with no loader yet
    EXPECT_EQ(send(KEY_DOWN), 0);
    EXPECT_EQ(send(KEY_A), 0);
    EXPECT_EQ(send(EVENT_REFRESH), EVENT_REFRESH);
    window->init();
    ASSERT_TRUE(sandbox::waitUntil([] { return !sLoading.load(); }));
    pump();
    EXPECT_EQ(window->menu().getCurrentPos(), 0);
    EXPECT_TRUE(standinArgvs().empty());
}

TEST_F(Window, MenuOpensTheSettingsAndBackAtTheBaseAsksToQuit) {
    open("/mnt/SDCARD/Movies");
    EXPECT_EQ(send(KEY_MENU_KEY), 0);
    ASSERT_EQ(stack.size(), 2u);
    EXPECT_NE(dynamic_cast<PlayerSettingWindow*>(stack.back()), nullptr);
    delete stack.back();
    stack.pop_back();
    EXPECT_EQ(send(KEY_B), 0);
    ASSERT_EQ(stack.size(), 2u);
    EXPECT_NE(dynamic_cast<DialogWindow*>(stack.back()), nullptr);
    // Its OK stops the player, keeps the folder and leaves.
    gSavedDir.clear();
    EXPECT_EQ(send(KEY_A), STACK_QUIT);
    EXPECT_EQ(gSavedDir, "/mnt/SDCARD/Movies");
}

TEST_F(Window, FullScreenPanelShowsForAMomentAfterAKey) {
    open("/mnt/SDCARD/Movies");
    send(KEY_DOWN);
    send(KEY_START);
    send(KEY_SELECT_COIN);
    ASSERT_TRUE(window->isFullscreen());
    auto alphaAt = [&](int x, int y) {
        SDL_Surface* image = frame();
        const Uint32 alpha = vtest::pixelAt(image, x, y) >> 24;
        SDL_FreeSurface(image);
        return alpha;
    };
    // No key yet: the video alone.
    EXPECT_EQ(alphaAt(640, 650), 0u);
    EXPECT_EQ(alphaAt(640, 50), 0u);
    for (int key : {KEY_START, KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN}) {
        SCOPED_TRACE(key);
        advance(5000);
        send(key);
        EXPECT_GT(alphaAt(640, 650), 0u);  // the panel
        EXPECT_GT(alphaAt(640, 50), 0u);   // the file's name
        advance(1499);
        EXPECT_GT(alphaAt(640, 650), 0u);
        advance(1);
        EXPECT_EQ(alphaAt(640, 650), 0u);
    }
    advance(5000);
    send(KEY_UP);
    SDL_FreeSurface(frame("video_fullscreen_panel"));
}

TEST_F(Window, VideoAreaIsLeftTransparentOnceAFilePlays) {
    open("/mnt/SDCARD/Movies");
    SDL_Surface* before = frame("video_window_start");
    // The placeholder, the background and the list are opaque.
    EXPECT_GE(vtest::pixelAt(before, 700, 100) >> 24, 250u);
    EXPECT_GE(vtest::pixelAt(before, 300, 300) >> 24, 250u);
    SDL_FreeSurface(before);
    send(KEY_DOWN);
    send(KEY_DOWN);
    send(KEY_START);
    vtest::writeStatus(R"({"status": "playing", "duration": 7200000, "position": 3600000})");
    ASSERT_TRUE(sandbox::waitUntil([&] { return window->player().getPositionMS() == 3600000; }));
    SDL_Surface* playing = frame("video_window_playing");
    for (SDL_Point p : {SDL_Point{651, 86}, {955, 265}, {1259, 444}})
        EXPECT_EQ(vtest::pixelAt(playing, p.x, p.y) >> 24, 0u) << p.x << "," << p.y;
    for (SDL_Point p : {SDL_Point{649, 300}, {955, 84}, {955, 446}, {1260, 300}, {100, 700}})
        EXPECT_GE(vtest::pixelAt(playing, p.x, p.y) >> 24, 250u) << p.x << "," << p.y;
    // Half of the bar is played: its middle pieces stop at 670 + 6 + 279.
    const Uint32 played = vtest::pixelAt(playing, 900, 481);
    const Uint32 ahead = vtest::pixelAt(playing, 1100, 481);
    EXPECT_NE(played, ahead);
    EXPECT_EQ(window->getTitle(), nullptr);  // the focused row's name stands there
    EXPECT_EQ(window->currentName(), "b.mkv");
    SDL_FreeSurface(playing);
}

TEST_F(Window, PlayMarkStaysWithItsFolder) {
    open("/mnt/SDCARD/Movies");
    send(KEY_DOWN);
    send(KEY_START);
    send(KEY_UP);
    // Where the mark of row 1 stands.
    auto markArea = [&] {
        SDL_Surface* image = frame();
        std::vector<Uint32> area;
        for (int y = 80 + 96 + 30; y < 80 + 96 + 66; y += 3)
            for (int x = 560; x < 596; x += 3) area.push_back(vtest::pixelAt(image, x, y));
        SDL_FreeSurface(image);
        return area;
    };
    const std::vector<Uint32> marked = markArea();
    send(KEY_START);  // paused: the other mark
    EXPECT_NE(markArea(), marked);
    send(KEY_START);
    // In another folder no mark; back, on the same row again.
    send(KEY_A);
    pump();
    EXPECT_EQ(labels(), (std::vector<std::string>{"..", "x.mkv"}));
    EXPECT_NE(markArea(), marked);
    EXPECT_EQ(send(KEY_B), EVENT_CHDIR);
    EXPECT_EQ(markArea(), marked);
    window->menu().setPlayIndex(-1);
    EXPECT_NE(markArea(), marked);
}

// "-f": the loader puts the cursor on the file's row and playing starts
// without a key.
TEST_F(Window, CommandLineFileIsFocusedAndPlayed) {
    for (int i = 0; i < 9; ++i) sandbox::writeFile(movie(("m" + std::to_string(i) + ".mkv").c_str()), "");
    // Rows: Sub, a, b, c, m0 .. m8 (13 in all).
    struct Case {
        const char* file;
        bool plays;
        int cursor, first, last;
    } cases[] = {
        {"/mnt/SDCARD/Movies/b.mkv", true, 2, 2, 7},     {"/mnt/SDCARD/Movies/m6.mkv", true, 10, 7, 12},
        {"/mnt/SDCARD/Movies/m8.mkv", true, 12, 7, 12},  {"/mnt/SDCARD/Movies/B.MKV", false, 0, 0, 5},
        {"/mnt/SDCARD/Movies/gone.mkv", false, 0, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        vtest::useStandin();
        gUserFile = c.file;
        takeUserFile();
        open(gUserPath);
        EXPECT_EQ(window->menu().getCurrentPos(), c.cursor);
        window->menu().fitVisibleRange(6);
        EXPECT_EQ(window->menu().getFirst(), c.first);
        EXPECT_EQ(window->menu().getLast(), c.last);
        const std::vector<std::vector<std::string>> expected =
            c.plays ? std::vector<std::vector<std::string>>{{"tplayerslave", c.file}}
                    : std::vector<std::vector<std::string>>{};
        EXPECT_EQ(standinArgvs(), expected);
        EXPECT_EQ(window->isPlaying(), c.plays);
        stack.clear();
        delete window;
    }
    // A bare name is looked for in the base folder by its full path.
    vtest::useStandin();
    gUserPath = "/mnt/SDCARD/Movies";
    gUserFile = "a.mkv";
    takeUserFile();
    EXPECT_EQ(gUserPath, "/mnt/SDCARD/Movies");
    open(gUserPath);
    EXPECT_TRUE(standinArgvs().empty());
    gUserFile.clear();
}

}  // namespace
