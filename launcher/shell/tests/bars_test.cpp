// The launcher's chrome read back headless: the background's cross-fade on
// a stepped clock with its LED changes, the navigation bar's cells over fake
// battery files, the status bar's hints and the clock's texts.
#include "portico/bars.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <panora/screen.h>
#include <statora/keyshm.h>

#include "headless.h"
#include "images.h"
#include "portico/caches.h"
#include "portico/drawing.h"
#include "portico/lang.h"
#include "portico/settings.h"
#include "portico/theme.h"
#include "resfolder.h"
#include "steppedclock.h"
#include "testsupport/background.h"
#include "testsupport/sandbox.h"
#include "themescreen.h"

namespace {

const std::string kTheme = "/tmp/bars-theme/";
constexpr const char* kEffectLr = "/sys/class/led_anim/effect_lr";
constexpr const char* kBattery = "/sys/class/power_supply/axp2202-battery/";
constexpr const char* kEffectLog = "/tmp/effect-runs";

constexpr Uint32 kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kBlack = 0xFF000000;

// Test icons: one colour and size each.
struct TestIcon {
    const char* name;
    Uint32 colour;
    int w, h;
};
const TestIcon kIcons[] = {
    {"skin/ic-batery-0%.png", 0xFFFF00FF, 20, 16},   {"skin/ic-charging.png", 0xFF00FFFF, 10, 20},
    {"skin/ic-sound-n.png", 0xFF008080, 21, 17},     {"skin/ic-sound-mute.png", 0xFF804000, 21, 17},
    {"skin/tips-A.png", 0xFFFF8000, 30, 30},         {"skin/tips-B.png", 0xFF0080FF, 44, 30},
    {"skin/tips-MENU.png", 0xFF80FF00, 40, 26},      {"skin/tips-SELECT.png", 0xFF8000FF, 40, 26},
    {"skin/icon-bluetooth.png", 0xFF202080, 21, 17},
};

const TestIcon& icon(const std::string& name) {
    for (const TestIcon& i : kIcons)
        if (name == i.name)
            return i;
    ADD_FAILURE() << name;
    return kIcons[0];
}

SDL_Rect find(SDL_Surface* frame, Uint32 colour) {
    return headless::boundsOf(frame, colour);
}

std::string readText(const char* path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

using Frame = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

class Bars : public ThemeScreenTest {
protected:
    void SetUp() override {
        ThemeScreenTest::SetUp();
        if (HasFatalFailure())
            return;
        SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, 0);
        SetKeyShm(&gShmInfo, MONITOR_VOLUME, 10);
        sandbox::removeAll(kTheme);
        sandbox::makeDirs(kTheme + "skin");
        for (const TestIcon& i : kIcons) images::savePng(images::solid(i.w, i.h, i.colour), kTheme + i.name);
        images::savePng(images::solid(1280, 720, kRed), kTheme + "skin/a.png");
        images::savePng(images::solid(1280, 720, kGreen), kTheme + "skin/b.png");
        images::savePng(images::solid(1280, 720, kBlue), kTheme + "skin/c.png");
        mBuiltIn = gThemePath;
        gThemePath = const_cast<char*>(kTheme.c_str());
        gIconCache.clear();
        gBgCache.clear();
        delete gBackground.surface;
        gBackground.surface = nullptr;
        gBackground.path.clear();
        gBackground.alpha = 255;
        for (const char* path : {kEffectLr, kEffectLog}) sandbox::removeAll(path);
        sandbox::makeDirs("/sys/class/led_anim");
        battery("100\n", "Discharging\n");
    }
    void TearDown() override {
        if (gVolumePlayTimer)
            SDL_RemoveTimer(gVolumePlayTimer);
        gVolumePlayTimer = 0;
        gIconCache.clear();
        gBgCache.clear();
        delete gBackground.surface;
        gBackground.surface = nullptr;
        gThemePath = mBuiltIn;
        ThemeScreenTest::TearDown();
    }
    static void battery(const char* capacity, const char* status) {
        sandbox::makeDirs(kBattery);
        sandbox::writeFile(std::string(kBattery) + "capacity", capacity);
        sandbox::writeFile(std::string(kBattery) + "status", status);
    }
    static Frame frame() { return Frame(headless::readWindow(), SDL_FreeSurface); }
    static Uint32 centre() {
        Frame f = frame();
        return headless::pixelAt(f.get(), 640, 360);
    }
    static void clear() {
        SDL_SetRenderDrawColor(gRenderer, 0, 0, 0, 255);
        SDL_RenderClear(gRenderer);
    }
    char* mBuiltIn = nullptr;
};

int channel(Uint32 p, int shift) {
    return (p >> shift) & 0xFF;
}

TEST_F(Bars, FirstBackgroundAtOnceThenFadesInHalfAndWholeWithOneLedChange) {
    stepped::SteppedClock clock;
    draw_back_internal("skin/a.png", "FF0000", "");
    EXPECT_EQ(centre(), kRed);
    EXPECT_FALSE(sandbox::exists(kEffectLr)) << "the first background changes no LED";

    draw_back_internal("skin/b.png", "00FF00", "");
    EXPECT_EQ(centre(), kRed);
    EXPECT_EQ(readText(kEffectLr), "1");
    sandbox::removeAll(kEffectLr);

    clock.advance(250);
    draw_back_internal("skin/b.png", "00FF00", "");
    EXPECT_EQ(gBackground.alpha, 127);
    Uint32 half = centre();
    EXPECT_NEAR(channel(half, 8), 127, 2);
    EXPECT_NEAR(channel(half, 16), 128, 2);

    clock.advance(249);
    draw_back_internal("skin/b.png", "00FF00", "");
    EXPECT_LT(gBackground.alpha, 255);
    clock.advance(1);
    draw_back_internal("skin/b.png", "00FF00", "");
    EXPECT_EQ(gBackground.alpha, 255);
    EXPECT_EQ(centre(), kGreen);
    clock.advance(1000);
    draw_back_internal("skin/b.png", "00FF00", "");
    EXPECT_EQ(centre(), kGreen);
    EXPECT_FALSE(sandbox::exists(kEffectLr)) << "the same image changes no LED again";
}

TEST_F(Bars, ThirdBackgroundDuringAFadeKeepsTheSecondBakedInAtItsOpacity) {
    stepped::SteppedClock clock;
    draw_back_internal("skin/a.png", "", "");
    draw_back_internal("skin/b.png", "", "");
    clock.advance(250);
    draw_back_internal("skin/b.png", "", "");
    draw_back_internal("skin/c.png", "", "");
    Uint32 baked = centre();
    EXPECT_NEAR(channel(baked, 16), 128, 2) << std::hex << baked;
    EXPECT_NEAR(channel(baked, 8), 127, 2) << std::hex << baked;
    EXPECT_EQ(channel(baked, 0), 0);
    clock.advance(500);
    draw_back_internal("skin/c.png", "", "");
    EXPECT_EQ(centre(), kBlue);
}

TEST_F(Bars, AnEffectIsOneJobPerChangeAndSetsNoColour) {
    stepped::SteppedClock clock;
    std::string effect = std::string("echo run >> ") + kEffectLog;
    draw_back_internal("skin/a.png", "FF0000", effect);
    draw_back_internal("skin/b.png", "FF0000", effect);
    for (int i = 0; i < 5; ++i) {
        clock.advance(200);
        draw_back_internal("skin/b.png", "FF0000", effect);
    }
    ASSERT_TRUE(sandbox::waitUntil([] { return readText(kEffectLog) == "run\n"; }, 20000))
        << readText(kEffectLog);
    draw_back_internal("skin/a.png", "FF0000", effect);
    ASSERT_TRUE(sandbox::waitUntil([] { return readText(kEffectLog) == "run\nrun\n"; }, 20000))
        << readText(kEffectLog);
    EXPECT_FALSE(sandbox::exists(kEffectLr));
}

TEST_F(Bars, BatteryFourPercentChargingLaysTheCellsFromTheRight) {
    battery("4\n", "Charging\n");
    clear();
    draw_nav_bar("Games");
    Frame f = frame();
    auto at = [&](const char* name) { return find(f.get(), icon(name).colour); };
    const TestIcon& charging = icon("skin/ic-charging.png");
    EXPECT_EQ(at("skin/ic-charging.png").x, 1240 + (33 - charging.w) / 2);
    EXPECT_EQ(at("skin/ic-batery-0%.png").x, 1205 + (33 - icon("skin/ic-batery-0%.png").w) / 2);
    // The sound cell ends at 1154: 33 wide from 1121.
    EXPECT_EQ(at("skin/ic-sound-n.png").x, 1121 + (33 - icon("skin/ic-sound-n.png").w) / 2);
    headless::keepFrame(f.get(), "launcher_nav_bar");

    SetKeyShm(&gShmInfo, MONITOR_VOLUME, 0);
    clear();
    draw_nav_bar(nullptr);
    f = frame();
    EXPECT_EQ(at("skin/ic-sound-n.png").w, 0);
    EXPECT_GT(at("skin/ic-sound-mute.png").w, 0);
}

TEST_F(Bars, ConfirmHintFollowsTheSwapAndStylesChooseTheOtherHints) {
    struct Case {
        int bConfirm, style;
        std::vector<const char*> shown, hidden;
    };
    const Case cases[] = {
        {0, 0, {"skin/tips-A.png", "skin/tips-MENU.png", "skin/tips-SELECT.png"}, {"skin/tips-B.png"}},
        {1, 0, {"skin/tips-B.png", "skin/tips-MENU.png"}, {"skin/tips-A.png"}},
        {0, 48, {"skin/tips-A.png", "skin/tips-MENU.png"}, {"skin/tips-SELECT.png"}},
        {0, 27, {"skin/tips-A.png"}, {"skin/tips-MENU.png", "skin/tips-B.png"}},
        {0, 34, {"skin/tips-A.png", "skin/tips-B.png"}, {"skin/tips-MENU.png"}},
        {1, 34, {"skin/tips-B.png", "skin/tips-A.png"}, {"skin/tips-MENU.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "B confirms " << c.bConfirm << ", style " << c.style);
        SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, c.bConfirm);
        clear();
        draw_stat_bar_style1(c.style);
        Frame f = frame();
        SDL_Rect confirm = find(f.get(), icon(c.bConfirm ? "skin/tips-B.png" : "skin/tips-A.png").colour);
        EXPECT_EQ(confirm.x, 30);
        for (const char* name : c.shown) EXPECT_GT(find(f.get(), icon(name).colour).w, 0) << name;
        for (const char* name : c.hidden) EXPECT_EQ(find(f.get(), icon(name).colour).w, 0) << name;
    }
}

TEST_F(Bars, NoConfirmHintMeansNoClock) {
    sandbox::removeAll(kTheme + "skin/tips-A.png");
    gIconCache.clear();
    // The built-in theme's hint would be found in "../res/": hide it too.
    sandbox::removeAll(resfolder::kRes + "/skin/tips-A.png");
    clear();
    draw_stat_bar_style1(0);
    Frame f = frame();
    EXPECT_EQ(find(f.get(), kBlack).w, 1280) << "the bar stays empty";
    for (int y = 650; y < 720; ++y)
        for (int x = 0; x < 1280; x += 4)
            ASSERT_EQ(headless::pixelAt(f.get(), x, y), kBlack) << x << "," << y;
}

TEST(StatTime, TwelveHourClockShowsPmFromNoon) {
    struct Case {
        int hour, minute;
        bool clock24;
        const char *mark, *digits;
    };
    const Case cases[] = {
        {12, 30, false, "PM", "12:30"}, {13, 5, false, "PM", "01:05"},  {0, 10, false, "AM", "00:10"},
        {11, 59, false, "AM", "11:59"}, {23, 59, false, "PM", "11:59"}, {13, 5, true, "", "13:05"},
        {0, 10, true, "", "00:10"},
    };
    for (const Case& c : cases) {
        std::tm now{};
        now.tm_hour = c.hour;
        now.tm_min = c.minute;
        StatTimeText t = statTimeText(now, c.clock24);
        EXPECT_EQ(t.mark, c.mark) << c.hour << ":" << c.minute;
        EXPECT_EQ(t.digits, c.digits) << c.hour << ":" << c.minute;
    }
}

TEST_F(Bars, ASecondVolumeChangeReplacesTheClickTimer) {
    SetKeyShm(&gShmInfo, MONITOR_VOLUME_CHANGED, 1);
    draw_nav_bar("Games");
    SDL_TimerID first = gVolumePlayTimer;
    EXPECT_NE(first, 0);
    EXPECT_EQ(GetKeyShm(&gShmInfo, MONITOR_VOLUME_CHANGED), 0);
    SetKeyShm(&gShmInfo, MONITOR_VOLUME_CHANGED, 1);
    draw_nav_bar("Games");
    EXPECT_NE(gVolumePlayTimer, 0);
    EXPECT_NE(gVolumePlayTimer, first);
    EXPECT_FALSE(SDL_RemoveTimer(first)) << "the first timer is gone";
    EXPECT_EQ(GetKeyShm(&gShmInfo, MONITOR_VOLUME_CHANGED), 0);
    SDL_TimerID second = gVolumePlayTimer;
    draw_nav_bar("Games");
    EXPECT_EQ(gVolumePlayTimer, second) << "no change, no new timer";
}

}  // namespace
