// The keys on the event loop and the key repeat thread: volume, brightness,
// the power key, the on-screen display's shortcut.
#include <cjson/cJSON.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "fixture.h"
#include "hotkeys.h"
#include "statora/system_state.h"

namespace {

using namespace pressward;
using namespace pressward_test;

// A number item of system.json, or -1.
int saved(const char* key) {
    cJSON* root = cJSON_Parse(sandbox::readFile(kDocument).c_str());
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(root, key);
    int value = cJSON_IsNumber(item) ? item->valueint : -1;
    cJSON_Delete(root);
    return value;
}

using Keys = Pressward;

TEST_F(Keys, VolumeAtItsLimitsOnlyShowsTheLimit) {
    struct Case {
        int volume;
        uint16_t code;
        const char* shown;
    };
    for (const Case& c : {Case{20, kKeyVolumeUp, "20"}, Case{0, kKeyVolumeDown, "0"},
                          Case{35, kKeyVolumeUp, "20"}, Case{-4, kKeyVolumeDown, "0"}}) {
        SCOPED_TRACE(c.volume);
        SetKeyShm(&gShmInfo, MONITOR_VOLUME, c.volume);
        sandbox::clearAllToolCalls();
        tap(c.code);
        EXPECT_EQ(slot(MONITOR_VOLUME), c.volume);
        EXPECT_EQ(slot(MONITOR_VOLUME_CHANGED), 0);
        EXPECT_EQ(calls(kVolumeMessage), Calls{{c.shown}});
        EXPECT_FALSE(flag(kDocument));
    }
}

TEST_F(Keys, HeldVolumeDownStepsAtOnceThenEvery100MsAfterHalfASecond) {
    key(kKeyVolumeDown, 1);
    EXPECT_EQ(slot(MONITOR_VOLUME), 4);
    EXPECT_EQ(slot(MONITOR_VOLUME_CHANGED), 1);
    std::vector<int> levels;
    for (int pass = 0; pass < 10; ++pass) {
        clock.advance(100);
        keys->repeatPass();
        levels.push_back(slot(MONITOR_VOLUME));
    }
    EXPECT_EQ(levels, (std::vector<int>{4, 4, 4, 4, 4, 3, 2, 1, 0, 0}));
    EXPECT_EQ(calls(kVolumeMessage), (Calls{{"4"}, {"3"}, {"2"}, {"1"}, {"0"}, {"0"}}));
    EXPECT_EQ(codec(), (std::vector<int>{63, 63}));
    EXPECT_EQ(saved("vol"), 0);

    key(kKeyVolumeDown, 0);
    SetKeyShm(&gShmInfo, MONITOR_VOLUME, 9);
    for (int pass = 0; pass < 10; ++pass) {
        clock.advance(100);
        keys->repeatPass();
    }
    EXPECT_EQ(slot(MONITOR_VOLUME), 9);
}

TEST_F(Keys, VolumeUpAppliesShowsAndSavesTheLevel) {
    tap(kKeyVolumeUp);
    EXPECT_EQ(slot(MONITOR_VOLUME), 6);
    EXPECT_EQ(codec(), (std::vector<int>{codecValue(6), codecValue(6)}));
    EXPECT_EQ(calls(kVolumeMessage), Calls{{"6"}});
    EXPECT_EQ(saved("vol"), 6);
    // The kernel's repeat of a held key is no second press.
    key(kKeyVolumeUp, 1);
    key(kKeyVolumeUp, 2);
    key(kKeyVolumeUp, 2);
    key(kKeyVolumeUp, 0);
    EXPECT_EQ(slot(MONITOR_VOLUME), 7);
}

TEST_F(Keys, VolumeKeysWithTheScreenOffOnlyWhileSomethingStaysAlive) {
    struct Case {
        bool screenOff;
        bool stayAlive;
        bool keyTest;
        int after;
    };
    for (const Case& c : {Case{false, false, false, 6}, Case{true, false, false, 5},
                          Case{true, true, false, 6}, Case{false, false, true, 5}}) {
        SCOPED_TRACE(testing::Message() << c.screenOff << c.stayAlive << c.keyTest);
        SetUp();
        if (c.stayAlive)
            sandbox::writeFile(kStayAlive, "");
        if (c.screenOff) {
            tap(kKeyPower);
            ASSERT_EQ(keys->screen(), Screen::Off);
        }
        if (c.keyTest)
            sandbox::writeFile(kKeyTestMode, "");
        tap(kKeyVolumeUp);
        EXPECT_EQ(slot(MONITOR_VOLUME), c.after);
    }
}

TEST_F(Keys, AVolumeKeyReleasedWhileTheKeysAreOffStopsRepeating) {
    key(kKeyVolumeDown, 1);
    ASSERT_EQ(slot(MONITOR_VOLUME), 4);
    sandbox::writeFile(kKeyTestMode, "");
    key(kKeyVolumeDown, 0);
    for (int pass = 0; pass < 20; ++pass) {
        clock.advance(100);
        keys->repeatPass();
    }
    EXPECT_EQ(slot(MONITOR_VOLUME), 4);
}

TEST_F(Keys, BrightnessWithStartHeldAndSelectNot) {
    struct Case {
        bool start;
        bool select;
        uint16_t code;
        int before;
        int after;
        const char* shown;  // null: no message
    };
    const Case cases[] = {
        {true, false, kKeyL, 5, 4, "4"},    {true, false, kKeyR, 5, 6, "6"},
        {true, false, kKeyL, 0, 0, "0"},    {true, false, kKeyR, 10, 10, "10"},
        {true, true, kKeyL, 5, 5, nullptr}, {false, false, kKeyL, 5, 5, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << c.select << " " << c.code << " from " << c.before);
        SetUp();
        SetKeyShm(&gShmInfo, MONITOR_BRIGHTNESS, c.before);
        if (c.start)
            key(kKeyStart, 1);
        if (c.select)
            key(kKeySelect, 1);
        tap(c.code);
        EXPECT_EQ(slot(MONITOR_BRIGHTNESS), c.after);
        EXPECT_EQ(calls(kBacklightMessage), c.shown ? Calls{{c.shown}} : Calls{});
        if (c.after != c.before) {
            EXPECT_EQ(kernelBrightness(), c.after * 216 / 10 + 4);
            EXPECT_EQ(saved("brightness"), c.after);
        } else {
            EXPECT_EQ(kernelBrightness(), 112);
        }
    }
}

TEST_F(Keys, BrightnessKeysDoNothingWithTheScreenOff) {
    tap(kKeyPower);
    key(kKeyStart, 1);
    tap(kKeyR);
    EXPECT_EQ(slot(MONITOR_BRIGHTNESS), 5);
    EXPECT_EQ(calls(kBacklightMessage), Calls{});
}

TEST_F(Keys, AGrabChangeForgetsTheHeldStart) {
    key(kKeyStart, 1);
    sandbox::writeFile(kGrabFlag, "");
    idle(1);
    tap(kKeyR);
    EXPECT_EQ(slot(MONITOR_BRIGHTNESS), 5);
}

TEST_F(Keys, OneItemSaveKeepsTheOtherItems) {
    sandbox::writeFile(kDocument, "{\"vol\": 5, \"brightness\": 5, \"language\": \"de.lang\"}");
    tap(kKeyVolumeDown);
    EXPECT_EQ(saved("vol"), 4);
    EXPECT_NE(sandbox::readFile(kDocument).find("de.lang"), std::string::npos);
}

TEST_F(Keys, TheWholeDocumentSaveKeepsTheThemeAndTheSettingsLoadedAtStart) {
    sandbox::makeDirs("/mnt/SDCARD/Themes/Dusk");
    sandbox::writeFile(kDocument,
                       "{\"vol\": 5, \"keymap\": 0, \"mute\": 0, \"bgmvol\": 10, \"brightness\": 5, "
                       "\"language\": \"en.lang\", \"theme\": \"/mnt/SDCARD/Themes/Dusk\", "
                       "\"usejoystick\": 3, \"enablekeytone\": 0, \"enablessh\": 1}");
    char* loaded = nullptr;
    loadSystemState(&gShmInfo, &loaded);
    ASSERT_NE(loaded, nullptr);
    theme = loaded;
    free(loaded);
    keys = std::make_unique<KeyPower>(clock, radio, &gShmInfo, theme);
    // Someone else leaves a document that cannot be read.
    sandbox::writeFile(kDocument, "{\"vol\": ");
    tap(kKeyVolumeUp);

    cJSON* root = cJSON_Parse(sandbox::readFile(kDocument).c_str());
    ASSERT_NE(root, nullptr) << sandbox::readFile(kDocument);
    auto number = [&](const char* key) {
        const cJSON* item = cJSON_GetObjectItemCaseSensitive(root, key);
        return cJSON_IsNumber(item) ? item->valueint : -1;
    };
    const cJSON* storedTheme = cJSON_GetObjectItemCaseSensitive(root, "theme");
    EXPECT_STREQ(cJSON_IsString(storedTheme) ? storedTheme->valuestring : "", "/mnt/SDCARD/Themes/Dusk");
    EXPECT_EQ(number("vol"), 6);
    EXPECT_EQ(number("usejoystick"), 3);
    EXPECT_EQ(number("enablekeytone"), 0);
    EXPECT_EQ(number("enablessh"), 1);
    cJSON_Delete(root);
}

// ---- the power key ----

TEST_F(Keys, PowerKeyByHoldTime) {
    struct Case {
        int64_t holdMs;
        Screen after;
        bool closesGame;
        bool powersOff;
    };
    for (const Case& c : {Case{1400, Screen::Off, false, false}, Case{1600, Screen::On, true, false},
                          Case{6000, Screen::On, true, true}}) {
        SCOPED_TRACE(c.holdMs);
        SetUp();
        sandbox::MadeUpProcess game({"/bin/sh", "/tmp/cmd_to_run.sh"});
        hold(kKeyPower, c.holdMs);
        EXPECT_EQ(keys->screen(), c.after);
        const Calls kills = calls(kKillApps);
        if (c.closesGame) {
            ASSERT_FALSE(kills.empty());
            for (const Args& call : kills) EXPECT_EQ(call, Args{std::to_string(game.pid())});
        } else {
            EXPECT_EQ(kills, Calls{});
        }
        EXPECT_EQ(flag(kPoweroffFlag), c.powersOff);
        EXPECT_EQ(calls("poweroff").empty(), !c.powersOff);
    }
}

TEST_F(Keys, AShortPowerPressTurnsTheScreenOffAndOnAgain) {
    hold(kKeyPower, 1400);
    EXPECT_EQ(keys->screen(), Screen::Off);
    EXPECT_EQ(kernelBrightness(), 0);
    EXPECT_EQ(sandbox::readFile(kEffectLR), "5");
    EXPECT_EQ(codec(), (std::vector<int>{63, 63}));
    EXPECT_TRUE(flag(kSystemSuspend));
    EXPECT_EQ(slot(MONITOR_VOLUME), 5);

    clock.advance(2000);
    tap(kKeyPower);
    EXPECT_EQ(keys->screen(), Screen::On);
    EXPECT_EQ(kernelBrightness(), 112);
    EXPECT_EQ(sandbox::readFile(kEffectLR), "1");
    EXPECT_EQ(codec(), (std::vector<int>{codecValue(5), codecValue(5)}));
    EXPECT_FALSE(flag(kSystemSuspend));
}

TEST_F(Keys, ALongPowerPressClosesThePanelWhileTheDisplayDaemonRuns) {
    hold(kKeyPower, 1600);
    EXPECT_FALSE(flag(kHidePanel));
    EXPECT_EQ(calls(kKillApps), Calls{});  // no game runs
    sandbox::MadeUpProcess veilpane({"/usr/kavlon/bin/veilpane"});
    hold(kKeyPower, 1600);
    EXPECT_TRUE(flag(kHidePanel));
    EXPECT_EQ(keys->screen(), Screen::On);
}

TEST_F(Keys, StayAliveKeepsTheVolumeWithTheScreenOff) {
    sandbox::writeFile(kStayAlive, "");
    tap(kKeyPower);
    EXPECT_EQ(keys->screen(), Screen::Off);
    EXPECT_EQ(kernelBrightness(), 0);
    EXPECT_EQ(fakemixer::writes(0, kCodecControl), 0);
}

TEST_F(Keys, TheKeyTestModeTakesThePowerKey) {
    sandbox::writeFile(kKeyTestMode, "");
    sandbox::MadeUpProcess game({"/bin/sh", "/tmp/cmd_to_run.sh"});
    hold(kKeyPower, 1400);
    hold(kKeyPower, 6500);
    EXPECT_EQ(keys->screen(), Screen::On);
    EXPECT_EQ(calls(kKillApps), Calls{});
    EXPECT_EQ(calls("poweroff"), Calls{});
    // A press held into the key test is forgotten at its release.
    sandbox::removeAll(kKeyTestMode);
    key(kKeyPower, 1);
    sandbox::writeFile(kKeyTestMode, "");
    key(kKeyPower, 0);
    for (int pass = 0; pass < 70; ++pass) {
        clock.advance(100);
        keys->repeatPass();
    }
    EXPECT_EQ(calls("poweroff"), Calls{});
}

// ---- events of every kind ----

TEST_F(Keys, EventsOfAnyTypeCodeAndValue) {
    struct Event {
        uint16_t type;
        uint16_t code;
        int32_t value;
    };
    const Event events[] = {
        {kEventAxis, 0, INT_MIN},           {kEventAxis, 0, INT_MAX},
        {kEventAxis, 1, INT_MIN},           {kEventAxis, 0xffff, INT_MAX},
        {kEventAxis, kAxisZ, INT_MIN},      {kEventAxis, kAxisRZ, INT_MAX},
        {kEventKey, 0xffff, INT_MIN},       {kEventKey, 0, INT_MAX},
        {kEventKey, kKeyVolumeUp, INT_MIN}, {kEventKey, kKeyVolumeDown, -1},
        {kEventKey, kKeyMenu, INT_MAX},     {kEventKey, kKeyPower, INT_MIN},
        {0xffff, 0xffff, INT_MIN},          {4, 4, 458752},
        {kEventSync, 0, INT_MAX},
    };
    for (const Event& e : events) keys->handleEvent(e.type, e.code, e.value);
    EXPECT_EQ(slot(MONITOR_VOLUME), 5);
    EXPECT_EQ(keys->screen(), Screen::On);
    for (const Event& e : events) {
        if (e.type == kEventKey)
            keys->handleEvent(e.type, e.code, 0);
    }
    keys->handleEvent(kEventAxis, kAxisZ, 0);
    keys->handleEvent(kEventAxis, kAxisRZ, 0);
    EXPECT_EQ(keys->hotKeys().heldCount(), 0);
    EXPECT_FALSE(flag(kKeyPressedCount));
}

TEST_F(Keys, AStickAtRestIsNoActivity) {
    struct Step {
        uint16_t code;
        int32_t value;
        bool activity;
    };
    const Step steps[] = {
        {0, 5000, false}, {4, -9999, false}, {1, 20000, true}, {3, 20999, false},
        {0, 19000, true}, {0, 18001, false}, {2, 40, true},    {0, -30000, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.code << " " << s.value);
        clock.advance(1000);
        const int64_t before = keys->lastActivity();
        axis(s.code, s.value);
        EXPECT_EQ(keys->lastActivity() != before, s.activity);
    }
}

// ---- the on-screen display's shortcut ----

TEST(Shortcut, NamesToKeyCodes) {
    struct Case {
        const char* text;
        Shortcut keys;
    };
    const Case cases[] = {
        {"MENU+SELECT", {kKeyMenu, kKeySelect, 0, 0}},
        {"START+R2", {kKeyStart, kKeyR2, 0, 0}},
        {"MENU+MENU", {kKeyMenu, kKeyMenu, 0, 0}},
        {"MENU+L2+R2", {kKeyMenu, kKeyL2, kKeyR2, 0}},
        {"SELECT+L", {kKeySelect, kKeyL, 0, 0}},
        {"OFF", {0, 0, 0, 0}},
        {"", {0, 0, 0, 0}},
        {"MENU+A\n", {kKeyMenu, kKeyA, 0, 0}},
        {"A+B+X+Y+L+R", {kKeyA, kKeyB, kKeyX, kKeyY}},
        {"menu+select", {0, 0, 0, 0}},
        {"MENU+FOO+R", {kKeyMenu, 0, kKeyR, 0}},
        {"+MENU", {0, 0, 0, 0}},
        {"MENU++L", {kKeyMenu, 0, 0, 0}},
        {"MENU+", {kKeyMenu, 0, 0, 0}},
        {"++++++++", {0, 0, 0, 0}},
        {"%s%n+%x", {0, 0, 0, 0}},
        {"MENU\nSELECT", {0, 0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(parseShortcut(c.text), c.keys) << '"' << c.text << '"';
    // A NUL ends the text.
    EXPECT_EQ(parseShortcut(std::string_view("MENU\0+SELECT", 12)), (Shortcut{kKeyMenu, 0, 0, 0}));
}

TEST_F(Keys, TheShortcutFileIsReadTo127Bytes) {
    // 128 bytes: the last one is not read, so "L2" is "L".
    sandbox::writeFile(kHotKeyShow, "MENU+" + std::string(120, 'X') + "+L2");
    idle(1);
    EXPECT_EQ(keys->hotKeys().shortcut(), (Shortcut{kKeyMenu, 0, kKeyL, 0}));
    sandbox::writeFile(kHotKeyShow, "MENU+" + std::string(119, 'X') + "+L2");
    idle(1);
    EXPECT_EQ(keys->hotKeys().shortcut(), (Shortcut{kKeyMenu, 0, kKeyL2, 0}));
    // Gone, or not a file: no shortcut.
    sandbox::removeAll(kHotKeyShow);
    idle(1);
    EXPECT_EQ(keys->hotKeys().shortcut(), Shortcut{});
    ASSERT_TRUE(sandbox::returnsWithFifoAt(kHotKeyShow, [&] { idle(1); }));
    EXPECT_EQ(keys->hotKeys().shortcut(), Shortcut{});
}

class Panel : public Pressward {
protected:
    void shortcut(const char* name) {
        sandbox::writeFile(kHotKeyShow, name);
        idle(1);
    }
};

TEST_F(Panel, AShortcutHeldAndReleasedAsksForThePanel) {
    shortcut("MENU+SELECT");
    sandbox::MadeUpProcess veilpane({"/usr/kavlon/bin/veilpane"});
    key(kKeyMenu, 1);
    EXPECT_EQ(sandbox::readFile(kKeyPressedCount), "1\n");
    key(kKeySelect, 1);
    EXPECT_EQ(sandbox::readFile(kKeyPressedCount), "2\n");
    key(kKeyMenu, 0);
    EXPECT_EQ(sandbox::readFile(kKeyPressedCount), "1\n");
    EXPECT_FALSE(flag(kShowPanel));
    key(kKeySelect, 0);
    EXPECT_FALSE(flag(kKeyPressedCount));
    EXPECT_TRUE(flag(kShowPanel));
}

TEST_F(Panel, NoPanelRequestWithoutTheDisplayDaemonOrTheWholeShortcut) {
    shortcut("MENU+SELECT");
    key(kKeyMenu, 1);
    key(kKeySelect, 1);
    key(kKeySelect, 0);
    key(kKeyMenu, 0);
    EXPECT_FALSE(flag(kShowPanel));  // no veilpane runs

    sandbox::MadeUpProcess veilpane({"/usr/kavlon/bin/veilpane"});
    tap(kKeyMenu);
    tap(kKeySelect);
    EXPECT_FALSE(flag(kShowPanel));
}

TEST_F(Panel, ADoubledKeyCountsWithin600Ms) {
    sandbox::MadeUpProcess veilpane({"/usr/kavlon/bin/veilpane"});
    shortcut("MENU+MENU");
    struct Case {
        int64_t apartMs;
        bool panel;
    };
    for (const Case& c : {Case{500, true}, Case{700, false}, Case{600, true}}) {
        SCOPED_TRACE(c.apartMs);
        sandbox::removeAll(kShowPanel);
        clock.advance(5000);
        tap(kKeyMenu);
        EXPECT_FALSE(flag(kShowPanel));
        clock.advance(c.apartMs);
        key(kKeyMenu, 1);
        clock.advance(300);
        key(kKeyMenu, 0);
        EXPECT_EQ(flag(kShowPanel), c.panel);
    }
}

TEST_F(Panel, TheTriggersCountAsHeldAbove128) {
    sandbox::MadeUpProcess veilpane({"/usr/kavlon/bin/veilpane"});
    shortcut("MENU+L2+R2");
    key(kKeyMenu, 1);
    axis(kAxisZ, 128);
    EXPECT_EQ(sandbox::readFile(kKeyPressedCount), "1\n");
    axis(kAxisZ, 129);
    axis(kAxisZ, 255);
    EXPECT_EQ(sandbox::readFile(kKeyPressedCount), "2\n");
    axis(kAxisRZ, 200);
    EXPECT_EQ(sandbox::readFile(kKeyPressedCount), "3\n");
    key(kKeyMenu, 0);
    axis(kAxisZ, 0);
    EXPECT_FALSE(flag(kShowPanel));
    axis(kAxisRZ, 100);
    EXPECT_FALSE(flag(kKeyPressedCount));
    EXPECT_TRUE(flag(kShowPanel));
}

TEST_F(Panel, OffAsksForNothingButKeepsTheCount) {
    sandbox::MadeUpProcess veilpane({"/usr/kavlon/bin/veilpane"});
    shortcut("OFF");
    key(kKeyMenu, 1);
    key(kKeySelect, 1);
    EXPECT_EQ(sandbox::readFile(kKeyPressedCount), "2\n");
    key(kKeySelect, 0);
    key(kKeyMenu, 0);
    EXPECT_FALSE(flag(kKeyPressedCount));
    EXPECT_FALSE(flag(kShowPanel));
}

}  // namespace
