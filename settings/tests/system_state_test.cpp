#include <linux/capability.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <cjson/cJSON.h>

#include "statora/device.h"
#include "statora/features.h"
#include "statora/keyshm.h"
#include "statora/system_state.h"
#include "testsupport/sandbox.h"

namespace {

const char* const kDoc = SYSTEM_STATE_FILE;
const std::string kAttr = "/sys/devices/virtual/disp/disp/attr/";
constexpr int kUntouched = 77;

int* const kGlobals[] = {&gEnableHomeWindow,      &gAllowFocusOnTab, &gEnableFavoriteTab,
                         &gEnableRecentPlayedTab, &gEnableBestsTab,  &gEnableRetroGameTab,
                         &gEnablePortsTab,        &gEnableAppsTab,   &gEnableNetPlayTab,
                         &gUseJoystick,           &gEnableKeyTone,   &gEnableSSH};

// The "missing" value of every slot; slots 4 and 17 are not part of the document.
const int kSlotDefaults[MONITOR_VALUE_MAX] = {14, 6, 0, 0,   kUntouched, 10, 0, 0,          1, 1,
                                              4,  0, 4, 300, 0,          0,  0, kUntouched, 0, 0};

class SystemState : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_GE(InitKeyShm(&gShmInfo), 0);
        sandbox::removeAll(kDoc);
        sandbox::removeAll(std::string(kDoc) + ".bad");
        sandbox::makeDirs("/mnt/UDISK");
        for (const char* a :
             {"enhance_bright", "enhance_contrast", "enhance_saturation", "color_temperature"}) {
            sandbox::writeFile(kAttr + a, "");
        }
        scramble();
    }
    // Every value set apart from its default, so "left as it was" shows.
    static void scramble() {
        for (int s = 0; s < MONITOR_VALUE_MAX; ++s)
            SetKeyShm(&gShmInfo, static_cast<MonitorValue>(s), kUntouched);
        for (int* g : kGlobals) *g = kUntouched;
        setSyncTimeFromNetworkFlag(kUntouched);
        set24HourClockFlag(kUntouched);
        setTimeZone("Asia/Tokyo");
        setSystemLanguage("en.lang");
        free(gStoreUrl);
        gStoreUrl = strdup("http://old");
    }
    void TearDown() override {
        free(gStoreUrl);
        gStoreUrl = nullptr;
        UninitKeyShm(&gShmInfo);
    }
    static int slot(MonitorValue s) { return GetKeyShm(&gShmInfo, s); }
    static std::string quietLoad(char** theme = nullptr) {
        testing::internal::CaptureStdout();
        loadSystemState(&gShmInfo, theme);
        return testing::internal::GetCapturedStdout();
    }
};

// The document padded with blanks to exactly `size` bytes.
std::string padded(const std::string& json, size_t size) {
    return json + std::string(size - json.size(), ' ');
}

struct LoadCase {
    const char* name;
    std::function<void()> prepare;                    // writes the document (or not)
    std::vector<std::pair<MonitorValue, int>> slots;  // slots the case is about
    bool defaults;                                    // the document is unusable: everything reset
};

void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.name;
}

void doc(const std::string& text) {
    sandbox::writeFile(kDoc, text);
}

const LoadCase kLoadCases[] = {
    {"absent", [] {}, {}, true},
    {"empty", [] { doc(""); }, {}, true},
    {"invalid json", [] { doc(R"({"vol": 3,)"); }, {}, true},
    {"root not an object", [] { doc(R"([{"vol": 3}])"); }, {}, true},
    {"too large", [] { doc(padded(R"({"vol": 3})", 131072)); }, {}, true},
    {"largest allowed", [] { doc(padded(R"({"vol": 3})", 131071)); }, {{MONITOR_VOLUME, 3}}, false},
    {"vol 25", [] { doc(R"({"vol": 25})"); }, {{MONITOR_VOLUME, 14}}, false},
    {"vol -1", [] { doc(R"({"vol": -1})"); }, {{MONITOR_VOLUME, 14}}, false},
    {"vol truncated", [] { doc(R"({"vol": 7.9})"); }, {{MONITOR_VOLUME, 7}}, false},
    {"vol as text", [] { doc(R"({"vol": "9"})"); }, {{MONITOR_VOLUME, 14}}, false},
    {"VOL upper case", [] { doc(R"({"VOL": 9})"); }, {{MONITOR_VOLUME, 9}}, false},
    {"localised vol", [] { doc(R"({"vol": 3, "Vol.EN.lang": 4})"); }, {{MONITOR_VOLUME, 4}}, false},
    {"mute alone", [] { doc(R"({"mute": 1})"); }, {{MONITOR_MUTE, 1}, {MONITOR_VOLUME, 14}}, false},
    {"mute non-zero", [] { doc(R"({"mute": -4})"); }, {{MONITOR_MUTE, 1}}, false},
    {"bgmvol 30",
     [] { doc(R"({"bgmvol": 30, "vol": 5})"); },
     {{MONITOR_BGM_VOLUME, 10}, {MONITOR_VOLUME, 5}},
     false},
    {"keymap 2", [] { doc(R"({"keymap": 2})"); }, {{MONITOR_KEYMAP, 0}}, false},
    {"brightness 11", [] { doc(R"({"brightness": 11})"); }, {{MONITOR_BRIGHTNESS, 6}}, false},
    {"upper bounds kept",
     [] { doc(R"({"vol": 20, "keymap": 1, "bgmvol": 20, "brightness": 10, "rumblelevel": 5})"); },
     {{MONITOR_VOLUME, 20},
      {MONITOR_KEYMAP, 1},
      {MONITOR_BGM_VOLUME, 20},
      {MONITOR_BRIGHTNESS, 10},
      {MONITOR_RUMBLE_LEVEL, 5}},
     false},
    {"cpufreq -3", [] { doc(R"({"cpufreq": -3})"); }, {{MONITOR_CPU_FREQ, 0}}, false},
    {"cpufreq 7", [] { doc(R"({"cpufreq": 7})"); }, {{MONITOR_CPU_FREQ, 7}}, false},
    {"wifi true", [] { doc(R"({"wifi": true})"); }, {{MONITOR_WIFI_SWITCH, kUntouched}}, false},
    {"switches",
     [] { doc(R"({"wifi": 3, "hostap": 0, "bluetooth": -1, "netplay": 9, "ledswitch": 0})"); },
     {{MONITOR_WIFI_SWITCH, 1},
      {MONITOR_HOSTAP_SWITCH, 0},
      {MONITOR_BLUETOOTH_SWITCH, 1},
      {MONITOR_NETPLAY_MODE, 1},
      {MONITOR_LED_SWITCH, 0}},
     false},
    {"as stored",
     [] { doc(R"({"ledvalue": 99, "menustylel1": -2, "dimtime": -5, "osdshortcut": 30})"); },
     {{MONITOR_LED_BRIGHTNESS, 99},
      {MONITOR_MENULIST_STYLE_L1, -2},
      {MONITOR_DIM_TIME, -5},
      {MONITOR_OSD_SHORTCUT, 30}},
     false},
    {"rumble and confirm",
     [] { doc(R"({"rumblelevel": 6, "bconfirm": 2})"); },
     {{MONITOR_RUMBLE_LEVEL, 4}, {MONITOR_B_CONFIRM, 1}},
     false},
    {"unpersisted slots",
     [] { doc(R"({"vol_changed": 1, "rumbleswitch": 1})"); },
     {{MONITOR_VOLUME_CHANGED, kUntouched}, {MONITOR_RUMBLE_SWITCH, kUntouched}},
     false},
};

class Load : public SystemState, public testing::WithParamInterface<LoadCase> {};

TEST_P(Load, Table) {
    const LoadCase& c = GetParam();
    c.prepare();
    char* theme = strdup("/kept");
    char* before = theme;
    std::string log = quietLoad(&theme);
    for (int s = 0; s < MONITOR_VALUE_MAX; ++s) {
        auto m = static_cast<MonitorValue>(s);
        int expected = kSlotDefaults[s];
        bool keptWhenMissing =
            m == MONITOR_WIFI_SWITCH || m == MONITOR_HOSTAP_SWITCH || m == MONITOR_BLUETOOTH_SWITCH;
        if (keptWhenMissing && !c.defaults)
            expected = kUntouched;
        for (const auto& [which, value] : c.slots) {
            if (which == m)
                expected = value;
        }
        EXPECT_EQ(slot(m), expected) << "slot " << s;
    }
    if (c.defaults) {
        EXPECT_EQ(theme, before);  // left as it was
        EXPECT_EQ(gStoreUrl, nullptr);
        EXPECT_EQ(getTimeZone(), nullptr);
        EXPECT_EQ(getSyncTimeFromNetworkFlag(), 1);
        EXPECT_EQ(get24HourClockFlag(), 1);
        for (int* g : kGlobals) EXPECT_EQ(*g, g == &gEnableSSH ? 0 : 1);
        EXPECT_EQ(sandbox::readFile(kAttr + "color_temperature"), "0");  // applied through the setters
        EXPECT_EQ(sandbox::readFile(kAttr + "enhance_bright"), "50");
    } else {
        EXPECT_EQ(theme, nullptr);  // no theme item: none
        EXPECT_EQ(gStoreUrl, nullptr);
        EXPECT_STREQ(getTimeZone(), "Asia/Tokyo");  // "unchanged" rows
        EXPECT_EQ(getSyncTimeFromNetworkFlag(), kUntouched);
        EXPECT_EQ(gEnableKeyTone, kUntouched);
        EXPECT_EQ(gEnableSSH, kUntouched);
        EXPECT_EQ(gUseJoystick, 1);
        EXPECT_EQ(gEnableHomeWindow, 1);
        EXPECT_EQ(sandbox::readFile(kAttr + "enhance_bright"), "");  // no colour item: nothing written
    }
    EXPECT_STREQ(getSystemLanguage(), "en.lang");
    if (std::string(c.name) == "too large") {
        EXPECT_EQ(log,
                  "/mnt/UDISK/system.json invalid size 131072\n"
                  "/mnt/UDISK/system.json is not usable, kept as /mnt/UDISK/system.json.bad\n");
    }
    if (theme != before)
        free(before);
    free(theme);
}

INSTANTIATE_TEST_SUITE_P(SystemJson, Load, testing::ValuesIn(kLoadCases), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n) {
        if (!isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    }
    return n;
});

TEST_F(SystemState, GlobalsStringsAndColours) {
    sandbox::makeDirs("/mnt/SDCARD/Themes/dark");
    doc(R"({"language": "ch.lang", "theme": "/mnt/SDCARD/Themes/dark", "storeurl": "http://store",
            "timezone": "/usr/share/zoneinfo/Europe/Paris", "usenetworktime": 0, "24hourclock": 5,
            "colorbrightness": 12, "colorcontrast": 0, "colortemperature": 25, "colorsaturation": 7,
            "enablehome": 0, "focusontab": 2, "favoritetab": 0, "recentplayedtab": 0, "beststab": 0,
            "retrogametab": 0, "portstab": 0, "appstab": 0, "netplaytab": -1, "usejoystick": 3,
            "enablekeytone": 0, "enablessh": 4})");
    char* theme = nullptr;
    quietLoad(&theme);
    EXPECT_STREQ(theme, "/mnt/SDCARD/Themes/dark");
    free(theme);
    EXPECT_STREQ(getSystemLanguage(), "ch.lang");
    EXPECT_STREQ(gStoreUrl, "http://store");
    EXPECT_STREQ(getTimeZone(), "Europe/Paris");
    EXPECT_EQ(getSyncTimeFromNetworkFlag(), 0);
    EXPECT_EQ(get24HourClockFlag(), 1);
    EXPECT_EQ(getColorBrightness(), 10);
    EXPECT_EQ(getContrast(), 1);
    EXPECT_EQ(getColorTemperature(), 20);
    EXPECT_EQ(getSaturation(), 7);
    EXPECT_EQ(sandbox::readFile(kAttr + "color_temperature"), "50");
    EXPECT_EQ(sandbox::readFile(kAttr + "enhance_saturation"), "70");
    EXPECT_EQ(gEnableHomeWindow, 0);
    EXPECT_EQ(gAllowFocusOnTab, 2);
    EXPECT_EQ(gEnableNetPlayTab, -1);
    EXPECT_EQ(gUseJoystick, 3);
    EXPECT_EQ(gEnableKeyTone, 0);
    EXPECT_EQ(gEnableSSH, 1);
}

TEST_F(SystemState, ThemeMustExist) {
    doc(R"({"theme": "/mnt/SDCARD/Themes/gone"})");
    char* theme = strdup("/old");
    char* old = theme;
    quietLoad(&theme);
    EXPECT_EQ(theme, nullptr);
    free(old);
    quietLoad(nullptr);  // no out-parameter: fine

    sandbox::makeDirs("/mnt/SDCARD/Themes/blue");
    doc(R"({"theme": "/mnt/SDCARD/Themes/blue", "vol": 1})");
    SetKeyShm(&gShmInfo, MONITOR_VOLUME, kUntouched);
    loadThemeInfo(&theme);
    EXPECT_STREQ(theme, "/mnt/SDCARD/Themes/blue");
    EXPECT_EQ(slot(MONITOR_VOLUME), kUntouched);  // only the theme is read
    free(theme);

    theme = strdup("/kept");
    old = theme;
    sandbox::removeAll(kDoc);
    loadThemeInfo(&theme);
    doc("{");
    testing::internal::CaptureStdout();
    loadThemeInfo(&theme);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(theme, old);
    free(theme);
}

// The text of a formatted print of the given items, as the JSON library writes it.
std::string printed(const std::vector<std::pair<std::string, std::string>>& items) {
    std::string out = "{\n";
    for (size_t i = 0; i < items.size(); ++i) {
        out += "\t\"" + items[i].first + "\":\t" + items[i].second + (i + 1 < items.size() ? ",\n" : "\n");
    }
    return out + "}";
}

TEST_F(SystemState, SavePrintsItemsInOrder) {
    quietLoad();  // defaults
    SetKeyShm(&gShmInfo, MONITOR_MUTE, 5);
    SetKeyShm(&gShmInfo, MONITOR_VOLUME_CHANGED, 3);
    SetKeyShm(&gShmInfo, MONITOR_RUMBLE_SWITCH, 1);
    saveSystemState(&gShmInfo, nullptr);
    EXPECT_EQ(sandbox::readFile(kDoc), printed({{"vol", "14"},
                                                {"keymap", "0"},
                                                {"mute", "1"},
                                                {"bgmvol", "10"},
                                                {"brightness", "6"},
                                                {"language", "\"en.lang\""},
                                                {"hostap", "0"},
                                                {"netplay", "0"},
                                                {"wifi", "0"},
                                                {"cpufreq", "0"},
                                                {"ledswitch", "1"},
                                                {"ledvalue", "4"},
                                                {"menustylel1", "1"},
                                                {"menustylel2", "0"},
                                                {"bluetooth", "0"},
                                                {"usenetworktime", "1"},
                                                {"24hourclock", "1"},
                                                {"rumblelevel", "4"},
                                                {"dimtime", "300"},
                                                {"colorbrightness", "5"},
                                                {"colorcontrast", "5"},
                                                {"colortemperature", "10"},
                                                {"colorsaturation", "5"},
                                                {"enablehome", "1"},
                                                {"focusontab", "1"},
                                                {"bconfirm", "0"},
                                                {"osdshortcut", "0"},
                                                {"favoritetab", "1"},
                                                {"recentplayedtab", "1"},
                                                {"beststab", "1"},
                                                {"retrogametab", "1"},
                                                {"portstab", "1"},
                                                {"appstab", "1"},
                                                {"netplaytab", "1"},
                                                {"usejoystick", "1"},
                                                {"enablekeytone", "1"},
                                                {"enablessh", "0"}}));
}

TEST_F(SystemState, SaveAddsThemeStoreAndZoneWhenSet) {
    quietLoad();
    setTimeZone("Europe/Paris");
    gStoreUrl = strdup("http://store");
    saveSystemState(&gShmInfo, "/mnt/SDCARD/Themes/dark");
    std::string text = sandbox::readFile(kDoc);
    auto at = [&](const char* key) { return text.find(std::string("\t\"") + key + "\":"); };
    EXPECT_NE(text.find("\t\"theme\":\t\"/mnt/SDCARD/Themes/dark\",\n"), std::string::npos) << text;
    EXPECT_LT(at("language"), at("theme"));
    EXPECT_LT(at("theme"), at("hostap"));
    EXPECT_LT(at("menustylel2"), at("storeurl"));
    EXPECT_LT(at("storeurl"), at("bluetooth"));
    EXPECT_LT(at("24hourclock"), at("timezone"));
    EXPECT_LT(at("timezone"), at("rumblelevel"));
    EXPECT_NE(text.find("\"timezone\":\t\"Europe/Paris\""), std::string::npos);
    EXPECT_NE(text.back(), '\n');

    saveSystemState(&gShmInfo, nullptr);  // drops the theme
    EXPECT_EQ(sandbox::readFile(kDoc).find("\"theme\""), std::string::npos);
}

TEST_F(SystemState, SaveThenLoadLosesNothing) {
    sandbox::makeDirs("/mnt/SDCARD/Themes/t");
    const int values[MONITOR_VALUE_MAX] = {7, 3, 1, 0, 0, 12, 1, 2, 0, 2, 9, 3, 5, 60, 1, 1, 1, 0, 21, 1};
    for (int s = 0; s < MONITOR_VALUE_MAX; ++s) SetKeyShm(&gShmInfo, static_cast<MonitorValue>(s), values[s]);
    int g = 0;
    for (int* global : kGlobals) *global = (g++ % 2);
    gUseJoystick = 2;
    setSystemLanguage("jp.lang");
    setTimeZone("America/Lima");
    setSyncTimeFromNetworkFlag(0);
    set24HourClockFlag(0);
    setColorBrightness(2);
    setContrast(3);
    setColorTemperature(4);
    setSaturation(6);
    free(gStoreUrl);
    gStoreUrl = strdup("http://store");
    saveSystemState(&gShmInfo, "/mnt/SDCARD/Themes/t");
    std::string saved = sandbox::readFile(kDoc);

    scramble();
    setColorBrightness(9);
    char* theme = nullptr;
    quietLoad(&theme);
    EXPECT_STREQ(theme, "/mnt/SDCARD/Themes/t");
    free(theme);
    for (int s = 0; s < MONITOR_VALUE_MAX; ++s) {
        if (s == MONITOR_VOLUME_CHANGED || s == MONITOR_RUMBLE_SWITCH)
            continue;
        EXPECT_EQ(slot(static_cast<MonitorValue>(s)), values[s]) << s;
    }
    EXPECT_STREQ(getSystemLanguage(), "jp.lang");
    EXPECT_STREQ(getTimeZone(), "America/Lima");
    EXPECT_STREQ(gStoreUrl, "http://store");
    saveSystemState(&gShmInfo, "/mnt/SDCARD/Themes/t");
    EXPECT_EQ(sandbox::readFile(kDoc), saved);
}

TEST_F(SystemState, SaveWithoutRecordKeepsTheDocument) {
    const std::string original = R"({"vol": 3, "dimtime": 60})";
    doc(original);
    KeyShmInfo failed{-1, reinterpret_cast<KeyShmValue*>(-1)};
    KeyShmInfo detached{};
    for (KeyShmInfo* info : {&failed, &detached, static_cast<KeyShmInfo*>(nullptr)}) {
        testing::internal::CaptureStdout();
        saveSystemState(info, nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "settings record not attached, /mnt/UDISK/system.json is kept\n");
        EXPECT_EQ(sandbox::readFile(kDoc), original);
    }
}

TEST_F(SystemState, SaveKeepsPermissions) {
    doc("{}");
    chmod(kDoc, 0600);
    saveSystemState(&gShmInfo, nullptr);
    struct stat st;
    ASSERT_EQ(stat(kDoc, &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// Allocations of the JSON library fail from the n-th on.
int sAllocationsLeft = 0;
void* failingMalloc(size_t size) {
    return sAllocationsLeft-- > 0 ? malloc(size) : nullptr;
}

TEST_F(SystemState, FailedBuildLeavesTheOldDocument) {
    const std::string original = R"({"vol": 3})";
    doc(original);
    for (int allowed : {0, 3, 6}) {  // the object, "vol", "keymap" cannot be made
        sAllocationsLeft = allowed;
        cJSON_Hooks hooks = {failingMalloc, free};
        cJSON_InitHooks(&hooks);
        testing::internal::CaptureStdout();
        saveSystemState(&gShmInfo, nullptr);
        std::string log = testing::internal::GetCapturedStdout();
        cJSON_InitHooks(nullptr);
        EXPECT_EQ(log, "build /mnt/UDISK/system.json fail, the document is kept\n") << allowed;
        EXPECT_EQ(sandbox::readFile(kDoc), original) << allowed;
    }
}

// /mnt/UDISK on a small file system that is full: every write fails.
class FullStorage : public SystemState {
protected:
    void SetUp() override {
        SystemState::SetUp();
        ASSERT_EQ(mount("full", "/mnt/UDISK", "tmpfs", 0, "size=64k"), 0) << strerror(errno);
        doc(R"({"vol": 3, "dimtime": 10})");
        original_ = sandbox::readFile(kDoc);
        FILE* filler = fopen("/mnt/UDISK/filler", "w");
        ASSERT_NE(filler, nullptr);
        std::string block(1024, 'x');
        while (fwrite(block.data(), 1, block.size(), filler) == block.size() && fflush(filler) == 0) {
        }
        fclose(filler);
    }
    void TearDown() override {
        umount2("/mnt/UDISK", MNT_DETACH);
        SystemState::TearDown();
    }
    void expectDocumentWhole() {
        EXPECT_EQ(sandbox::readFile(kDoc), original_);
        for (const auto& entry : std::filesystem::directory_iterator("/mnt/UDISK")) {
            std::string name = entry.path().filename();
            EXPECT_TRUE(name == "system.json" || name == "filler") << name;
        }
    }
    std::string original_;
};

TEST_F(FullStorage, FailedSaveLeavesTheOldDocument) {
    testing::internal::CaptureStdout();
    saveSystemState(&gShmInfo, nullptr);
    EXPECT_NE(testing::internal::GetCapturedStdout(), "");
    expectDocumentWhole();
}

TEST_F(FullStorage, FailedItemSaveLeavesTheOldDocument) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(saveOneItemInSystemState("vol", 5), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "open /mnt/UDISK/system.json fail\n");
    expectDocumentWhole();
}

TEST_F(SystemState, SaveOneItemKeepsOthersAndAppends) {
    doc(R"({"a": 1, "VOL": 3, "b": "x"})");
    testing::internal::CaptureStdout();
    EXPECT_EQ(saveOneItemInSystemState("vol", 5), 0);
    std::string log = testing::internal::GetCapturedStdout();
    std::string expected = printed({{"a", "1"}, {"b", "\"x\""}, {"vol", "5"}});
    EXPECT_EQ(sandbox::readFile(kDoc), expected);
    EXPECT_EQ(log, "write " + expected + " to /mnt/UDISK/system.json\n");
    EXPECT_EQ(slot(MONITOR_VOLUME), kUntouched);  // the file only
}

TEST_F(SystemState, SaveOneItemOnMissingDocument) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(saveOneItemInSystemState("dimtime", 60), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(sandbox::readFile(kDoc), printed({{"dimtime", "60"}}));
}

TEST_F(SystemState, SaveOneItemRefusesAnUnusableDocument) {
    for (const char* text : {R"({"vol": 3,)", "", "[1, 2]"}) {
        doc(text);
        testing::internal::CaptureStdout();
        EXPECT_EQ(saveOneItemInSystemState("vol", 5), -1) << text;
        std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("parse json /mnt/UDISK/system.json fail while save vol\n"), std::string::npos)
            << log;
        EXPECT_EQ(sandbox::readFile(kDoc), text);
    }
}

TEST(LoadContent, SizesAndReads) {
    struct Case {
        size_t size;
        int result;
        const char* log;
    } cases[] = {{0, -1, "doc invalid size 0\n"},
                 {1, 0, ""},
                 {131071, 0, ""},
                 {131072, -1, "doc invalid size 131072\n"}};
    for (const Case& c : cases) {
        sandbox::writeFile("/tmp/doc", std::string(c.size, 'z'));
        FILE* file = fopen("/tmp/doc", "r");
        ASSERT_NE(file, nullptr);
        char* text = reinterpret_cast<char*>(1);  // any value: set by the call
        testing::internal::CaptureStdout();
        EXPECT_EQ(loadContent("doc", file, &text), c.result) << c.size;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.log);
        if (c.result == 0) {
            EXPECT_EQ(std::string(text), std::string(c.size, 'z'));
        } else {
            EXPECT_EQ(text, nullptr);  // nothing allocated
        }
        free(text);
        fclose(file);
    }
}

TEST(OpenDocument, OnlyRegularFilesAreOpened) {
    sandbox::removeAll("/tmp/docs");
    sandbox::writeFile("/tmp/docs/file", "text");
    sandbox::makeDirs("/tmp/docs/folder");
    symlink("/tmp/docs/file", "/tmp/docs/link");
    struct Case {
        const char* path;
        bool opened;
        int error;
        std::string log;
    } cases[] = {
        {"/tmp/docs/file", true, 0, ""},
        {"/tmp/docs/link", true, 0, ""},
        {"/tmp/docs/none", false, ENOENT, ""},
        {"/tmp/docs/folder", false, EINVAL, "/tmp/docs/folder is not a regular file, not read\n"},
        {"/dev/null", false, EINVAL, "/dev/null is not a regular file, not read\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        testing::internal::CaptureStdout();
        errno = 0;
        FILE* file = statora::openDocument(c.path);
        int error = errno;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.log);
        EXPECT_EQ(file != nullptr, c.opened);
        if (file) {
            char* text = nullptr;
            EXPECT_EQ(loadContent(c.path, file, &text), 0);
            EXPECT_STREQ(text, "text");
            free(text);
            fclose(file);
        } else {
            EXPECT_EQ(error, c.error);
        }
    }
    FILE* fifo = nullptr;
    EXPECT_TRUE(sandbox::returnsWithFifoAt("/tmp/docs/fifo",
                                           [&] { fifo = statora::openDocument("/tmp/docs/fifo"); }));
    EXPECT_EQ(fifo, nullptr);
}

// Every writer refuses a text longer than the reader takes: the document
// stays readable instead of every later start falling back to defaults.
TEST(ReplaceDocument, WritesOnlyWhatCanBeReadBack) {
    struct Case {
        size_t size;
        bool written;
    } cases[] = {{0, false}, {1, true}, {131071, true}, {131072, false}, {500000, false}};
    sandbox::removeAll("/tmp/written");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        sandbox::writeFile("/tmp/written/doc", "old");
        testing::internal::CaptureStdout();
        int result = statora::replaceDocument("/tmp/written/doc", std::string(c.size, 'z').c_str());
        std::string log = testing::internal::GetCapturedStdout();
        if (c.written) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(log, "");
            EXPECT_EQ(sandbox::readFile("/tmp/written/doc"), std::string(c.size, 'z'));
        } else {
            EXPECT_EQ(result, -1);
            EXPECT_EQ(errno, EFBIG);
            EXPECT_EQ(log, "/tmp/written/doc not written: " + std::to_string(c.size) +
                               " bytes, a document holds 1 to 131071\n");
            EXPECT_EQ(sandbox::readFile("/tmp/written/doc"), "old");
        }
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator("/tmp/written"), {}), 1);
    }
}

TEST(ReplaceFile, WithAModeSetsItExactlyAndReplacesALink) {
    sandbox::removeAll("/tmp/answer");
    sandbox::writeFile("/tmp/answer/target", "keep", 0600);
    ASSERT_EQ(symlink("/tmp/answer/target", "/tmp/answer/doc"), 0);
    const mode_t old = umask(077);
    EXPECT_EQ(statora::replaceFile("/tmp/answer/doc", "new", 0755), 0);
    umask(old);
    struct stat st;
    ASSERT_EQ(lstat("/tmp/answer/doc", &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0755u);
    EXPECT_EQ(sandbox::readFile("/tmp/answer/doc"), "new");
    EXPECT_EQ(sandbox::readFile("/tmp/answer/target"), "keep");
    // Without a mode the old file's permissions are kept.
    chmod("/tmp/answer/doc", 0640);
    EXPECT_EQ(statora::replaceFile("/tmp/answer/doc", "newer"), 0);
    ASSERT_EQ(lstat("/tmp/answer/doc", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// A document that loads but whose formatted print is longer than a document
// may be: compact, exactly as long as the reader takes.
std::string longestCompactDocument() {
    std::string head = R"({"vol":3,"storeurl":")";
    return head + std::string(131071 - head.size() - 2, 'u') + "\"}";
}

TEST_F(SystemState, SavesThatWouldPrintPastTheLimitKeepTheDocument) {
    const std::string original = longestCompactDocument();
    doc(original);
    quietLoad();
    ASSERT_EQ(slot(MONITOR_VOLUME), 3);
    ASSERT_NE(gStoreUrl, nullptr);

    testing::internal::CaptureStdout();
    saveSystemState(&gShmInfo, nullptr);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("/mnt/UDISK/system.json not written: "), std::string::npos) << log.substr(0, 200);
    EXPECT_EQ(sandbox::readFile(kDoc), original);

    testing::internal::CaptureStdout();
    EXPECT_EQ(saveOneItemInSystemState("dimtime", 60), -1);
    log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("/mnt/UDISK/system.json not written: "), std::string::npos) << log.substr(0, 200);
    EXPECT_NE(log.find("open /mnt/UDISK/system.json fail\n"), std::string::npos);
    EXPECT_EQ(sandbox::readFile(kDoc), original);

    // The next start still finds the user's settings.
    scramble();
    quietLoad();
    EXPECT_EQ(slot(MONITOR_VOLUME), 3);
    EXPECT_EQ(gEnableHomeWindow, 1);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("/mnt/UDISK"), {}), 1);
}

const std::string kAside = std::string(SYSTEM_STATE_FILE) + ".bad";

TEST_F(SystemState, UnusableDocumentIsKeptAsideBeforeTheNextSave) {
    const std::string docs[] = {R"({"vol": 3, "dimtime": 60)", R"(["vol", 3])", "",
                                padded(R"({"vol": 3})", 131072)};
    for (const std::string& bad : docs) {
        SCOPED_TRACE(bad.substr(0, 20));
        doc(bad);
        chmod(kDoc, 0640);
        std::string log = quietLoad();
        EXPECT_EQ(slot(MONITOR_VOLUME), 14);  // defaults
        EXPECT_NE(log.find("/mnt/UDISK/system.json is not usable, kept as /mnt/UDISK/system.json.bad\n"),
                  std::string::npos)
            << log;
        EXPECT_EQ(sandbox::readFile(kDoc), bad);  // still in place for other readers
        saveSystemState(&gShmInfo, nullptr);
        EXPECT_NE(sandbox::readFile(kDoc), bad);
        EXPECT_TRUE(sandbox::exists(kAside));
        EXPECT_EQ(sandbox::readFile(kAside), bad);  // replaced by each failed load
        struct stat st;
        ASSERT_EQ(stat(kAside.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
    }
    // Loads that use the document, or find none, leave the kept one alone.
    const std::string kept = sandbox::readFile(kAside);
    quietLoad();
    sandbox::removeAll(kDoc);
    quietLoad();
    EXPECT_EQ(sandbox::readFile(kAside), kept);
}

TEST_F(SystemState, MissingDocumentIsNotKeptAside) {
    quietLoad();
    EXPECT_FALSE(sandbox::exists(kAside));
    doc(R"({"vol": 3})");
    quietLoad();
    EXPECT_FALSE(sandbox::exists(kAside));
}

// A document the process may not read is kept under a second name.
TEST_F(SystemState, UnreadableDocumentIsKeptAside) {
    const std::string original = R"({"vol": 3})";
    doc(original);
    chmod(kDoc, 0);
    fflush(stdout);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Without the capabilities that pass over file permissions.
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2] = {};
        if (syscall(SYS_capset, &header, data) != 0 || access(kDoc, R_OK) == 0)
            _exit(2);
        loadSystemState(&gShmInfo, nullptr);
        _exit(GetKeyShm(&gShmInfo, MONITOR_VOLUME) == 14 ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    chmod(kDoc, 0644);
    saveSystemState(&gShmInfo, nullptr);
    EXPECT_EQ(sandbox::readFile(kAside), original);
}

// Readers never wait on a FIFO put in the document's place.
TEST_F(SystemState, FifoInPlaceOfTheDocument) {
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"load", [] { loadSystemState(&gShmInfo, nullptr); }},
        {"theme",
         [] {
             char* theme = nullptr;
             loadThemeInfo(&theme);
             free(theme);
         }},
        {"save one", [] { EXPECT_EQ(saveOneItemInSystemState("vol", 5), -1); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        testing::internal::CaptureStdout();
        EXPECT_TRUE(sandbox::returnsWithFifoAt(kDoc, call));
        std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("/mnt/UDISK/system.json is not a regular file, not read\n"), std::string::npos)
            << log;
    }
    EXPECT_EQ(slot(MONITOR_VOLUME), 14);
    EXPECT_FALSE(sandbox::exists(kAside));  // nothing to keep
}

// A writer in another process saves over and over while this one loads:
// every load finds a whole document, never a part, and nothing is left
// beside it.
TEST_F(SystemState, ReadersRacingAWriterProcessSeeWholeDocuments) {
    gEnableHomeWindow = 0;  // set apart from its default
    free(gStoreUrl);
    gStoreUrl = strdup(std::string(20000, 's').c_str());  // a long write
    saveSystemState(&gShmInfo, nullptr);
    fflush(stdout);
    pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        if (!freopen("/dev/null", "w", stdout))
            _exit(1);
        for (int i = 0; i < 200; ++i) {
            if (i % 4 == 0) {
                saveSystemState(&gShmInfo, nullptr);
            } else if (saveOneItemInSystemState("dimtime", i) != 0) {
                _exit(1);
            }
        }
        _exit(0);
    }
    int loads = 0;
    int fallbacks = 0;
    int status = 0;
    testing::internal::CaptureStdout();
    while (waitpid(writer, &status, WNOHANG) == 0 && loads < 100000) {
        gEnableHomeWindow = kUntouched;
        loadSystemState(&gShmInfo, nullptr);
        fallbacks += gEnableHomeWindow != 0;
        ++loads;
    }
    std::string log = testing::internal::GetCapturedStdout();
    if (loads == 100000) {
        ASSERT_EQ(waitpid(writer, &status, 0), writer);
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(fallbacks, 0) << "of " << loads << " loads";
    EXPECT_EQ(log.find("invalid size"), std::string::npos) << log.substr(0, 300);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("/mnt/UDISK"))
        names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"system.json"});
}

}  // namespace
