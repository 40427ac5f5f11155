// The start-up's steps one by one in the test's sandbox: what each leaves in
// the files other programs read, which commands it runs, and how it takes
// missing or broken input.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include <panora/hooks.h>
#include <statora/features.h>
#include <statora/keyshm.h>
#include <statora/system_state.h>
#include <testsupport/sandbox.h>

#include "portico/games/catalogue.h"
#include "portico/games/recent.h"
#include "portico/start.h"
#include "portico/system/bluetooth.h"
#include "portico/system/store.h"

namespace {

using namespace portico;
using Calls = std::vector<std::vector<std::string>>;

class StepsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_GE(InitKeyShm(&gShmInfo), 0); }
    void TearDown() override { UninitKeyShm(&gShmInfo); }
    // Runs step with standard output caught; returns what it printed.
    template <class Step>
    std::string logOf(Step step) {
        testing::internal::CaptureStdout();
        step();
        return testing::internal::GetCapturedStdout();
    }
};

void setThemePath(const char* path) {
    free(gThemePath);
    gThemePath = path ? strdup(path) : nullptr;
}

TEST_F(StepsTest, BluetoothFollowsTheFeatureTheSwitchAndTheManagersFifo) {
    const std::string turnOff = "/tmp/system/bluetooth_turn_off";
    struct Row {
        std::optional<std::string> features;
        int btSwitch;
        bool fifo;
        const char* line;  // the step's log line, null for none
        bool turnOffAsked;
        int checkDevices;
    };
    // In the order of a first start: the library keeps a switch that a
    // later file does not give as a number.
    const Row rows[] = {
        {std::nullopt, 1, true, "bluetooth flag off\n", true, 1},
        {R"({"bluetooth": "1"})", 1, true, "bluetooth flag off\n", true, 1},
        {R"({"bluetooth": 1})", 1, true, "bluetooth flag on\n", false, 1},
        {R"({"bluetooth": 1})", 0, true, "bluetooth flag off\n", true, 1},
        {R"({"bluetooth": 1})", 1, false, nullptr, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.features.value_or("no features.json") + (row.fifo ? " with" : " without") + " FIFO");
        sandbox::removeAll("/mnt/SDCARD/features.json");
        sandbox::removeAll(turnOff);
        sandbox::removeAll(kBtRequestFifo);
        sandbox::makeDirs("/tmp/system");
        if (row.features)
            sandbox::writeFile("/mnt/SDCARD/features.json", *row.features);
        ASSERT_TRUE(!row.fifo || mkfifo(kBtRequestFifo, 0600) == 0);
        SetKeyShm(&gShmInfo, MONITOR_BLUETOOTH_SWITCH, row.btSwitch);
        readFeatures();
        std::string log = logOf(startBluetooth);
        const char* line = row.line ? row.line : "open /tmp/bluetooth_request fail\n";
        EXPECT_NE(log.find(line), std::string::npos) << log;
        EXPECT_EQ(sandbox::exists(turnOff), row.turnOffAsked);
        EXPECT_EQ(sCheckCurrentDevices.load(), row.checkDevices);
        EXPECT_EQ(sBTCmdFifo >= 0, row.fifo);
        if (sBTCmdFifo >= 0)
            close(sBTCmdFifo);
        sBTCmdFifo = -1;
        sCheckCurrentDevices = 0;
    }
}

TEST_F(StepsTest, SuspendOffKeepsTheDeviceAwake) {
    sandbox::writeFile("/mnt/SDCARD/features.json", R"({"suspend": 0, "battemp": 1})");
    readFeatures();
    EXPECT_TRUE(sandbox::exists("/tmp/stay_awake"));
    EXPECT_EQ(sEnableBatteryTemp, 1);
    sandbox::removeAll("/mnt/SDCARD/features.json");
}

TEST_F(StepsTest, StoreServersTakeOnlyNamedElementsAndTheDefaultWithoutThem) {
    struct Row {
        std::optional<std::string> file;
        const char* stored;  // gStoreUrl from the settings
        std::vector<std::string> names;
        const char* used;
    };
    const Row rows[] = {
        {std::nullopt, "my.store", {}, kDefaultStoreHost},
        {"not json", "my.store", {}, kDefaultStoreHost},
        {R"([{"name": "A", "url": "a.host"}, {"name": "", "url": "x"}, {"name": "B"}, {"name": 3, "url": "y"},
             "text", {"name": "C", "url": "c.host"}])",
         "my.store",
         {"A", "C"},
         "my.store"},
        {R"([{"name": "A", "url": "a.host"}])", nullptr, {"A"}, kDefaultStoreHost},
        {R"({"name": "A", "url": "a.host"})", "my.store", {}, kDefaultStoreHost},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file.value_or("no storeurls.json"));
        sandbox::removeAll(kStoreUrlsFile);
        if (row.file)
            sandbox::writeFile(kStoreUrlsFile, *row.file);
        gStoreUrls.clear();
        free(gStoreUrl);
        gStoreUrl = row.stored ? strdup(row.stored) : nullptr;
        std::string log = logOf(loadStoreUrls);
        std::vector<std::string> names;
        for (const StoreUrl& url : gStoreUrls) names.push_back(url.name);
        EXPECT_EQ(names, row.names);
        EXPECT_STREQ(gStoreUrl, row.used);
        if (!row.file) {
            EXPECT_NE(log.find("open /mnt/SDCARD/System/storeurls.json fail\n"), std::string::npos) << log;
        }
    }
    gStoreUrls.clear();
}

TEST_F(StepsTest, HotkeyShowHoldsTheShortcutsNameOnlyForKnownShortcuts) {
    const std::pair<int, const char*> rows[] = {
        {0, "MENU+SELECT"}, {21, "OFF"}, {22, nullptr}, {-1, nullptr}};
    for (auto [shortcut, name] : rows) {
        SCOPED_TRACE(shortcut);
        sandbox::removeAll("/tmp/kavlon_osd");
        SetKeyShm(&gShmInfo, MONITOR_OSD_SHORTCUT, shortcut);
        writeHotkeyShow();
        if (name)
            EXPECT_EQ(sandbox::readFile(kHotkeyShowFile), name);
        else
            EXPECT_FALSE(sandbox::exists(kHotkeyShowFile));
    }
}

TEST_F(StepsTest, ThemeHandOverNamesTheThemesResourceFolder) {
    const std::pair<const char*, const char*> rows[] = {
        {"/mnt/SDCARD/Themes/Dusk", "/mnt/SDCARD/Themes/Dusk/skin/dezu_resource/"},
        {"../res/", "../res/"},
    };
    sandbox::makeDirs("/tmp/kavlon_osd");
    sandbox::makeDirs("/tmp/kavlon_music");
    for (auto [theme, line] : rows) {
        setThemePath(theme);
        handOverTheme();
        EXPECT_EQ(sandbox::readFile(kOsdThemeFile), line);
        EXPECT_EQ(sandbox::readFile(kMusicThemeFile), line);
    }
    // Without the music service's folder only the display daemon gets it.
    sandbox::removeAll("/tmp/kavlon_music");
    sandbox::removeAll(kOsdThemeFile);
    handOverTheme();
    EXPECT_TRUE(sandbox::exists(kOsdThemeFile));
    EXPECT_FALSE(sandbox::exists("/tmp/kavlon_music"));
    setThemePath(nullptr);
}

TEST_F(StepsTest, TimeZoneLinksOnlyAZoneFileBelowTheZoneFolder) {
    sandbox::writeFile("/usr/share/zoneinfo/Test/Zone", "TZif");
    sandbox::writeFile("/usr/share/zoneinfo/Test/Old", "TZif");
    sandbox::makeDirs("/usr/share/zoneinfo/Test/Folder");
    const std::pair<const char*, const char*> rows[] = {
        {"Test/Zone", "/usr/share/zoneinfo/Test/Zone"},
        {"../../../etc/passwd", nullptr},
        {"Test/../../../etc/passwd", nullptr},
        {"Test/Missing", nullptr},
        {"Test/Folder", nullptr},
    };
    for (auto [zone, target] : rows) {
        SCOPED_TRACE(zone);
        unlink(kLocalTime);
        ASSERT_EQ(symlink("/usr/share/zoneinfo/Test/Old", kLocalTime), 0);
        setTimeZone(zone);
        linkTimeZone();
        char link[512] = {};
        ASSERT_GT(readlink(kLocalTime, link, sizeof link - 1), 0);
        EXPECT_STREQ(link, target ? target : "/usr/share/zoneinfo/Test/Old");
    }
    setTimeZone("");
}

TEST_F(StepsTest, CardFoldersAndLicencesUnlessTheCardIsAnotherSystems) {
    sandbox::writeFile("/usr/kavlon/res/licenses/fceux/COPYING", "fceux licence");
    sandbox::writeFile("/usr/kavlon/res/licenses/pcsx_rearmed/COPYING", "pcsx licence");
    sandbox::writeFile("/mnt/SDCARD/Roms/GB/COPYING", "kept");
    makeCardFolders();
    for (const char* folder : {"/mnt/SDCARD/Apps", "/mnt/SDCARD/Roms/ARCADE", "/mnt/SDCARD/Roms/PS",
                               "/mnt/SDCARD/Imgs/FC", "/mnt/SDCARD/Imgs/PS"})
        EXPECT_TRUE(sandbox::exists(folder)) << folder;
    EXPECT_EQ(sandbox::readFile("/mnt/SDCARD/Roms/FC/COPYING"), "fceux licence");
    EXPECT_EQ(sandbox::readFile("/mnt/SDCARD/Roms/PS/COPYING"), "pcsx licence");
    EXPECT_EQ(sandbox::readFile("/mnt/SDCARD/Roms/GB/COPYING"), "kept");

    // Two partitions and a "kernel" file at the root: another system's card.
    for (const char* folder : {"/mnt/SDCARD/Apps", "/mnt/SDCARD/Roms", "/mnt/SDCARD/Imgs"})
        sandbox::removeAll(folder);
    sandbox::makeDirs("/sys/block/mmcblk0/mmcblk0p1");
    sandbox::makeDirs("/sys/block/mmcblk0/mmcblk0p2");
    sandbox::writeFile("/mnt/SDCARD/kernel.img", "");
    makeCardFolders();
    for (const char* folder : {"/mnt/SDCARD/Apps", "/mnt/SDCARD/Roms", "/mnt/SDCARD/Imgs"})
        EXPECT_FALSE(sandbox::exists(folder)) << folder;
    sandbox::removeAll("/sys/block");
    sandbox::removeAll("/mnt/SDCARD/kernel.img");
}

std::vector<int> typesOf(const std::vector<KavlosWindow*>& stack) {
    std::vector<int> types;
    for (KavlosWindow* window : stack) types.push_back(window->type);
    return types;
}

TEST_F(StepsTest, WindowStateFileIsRestoredElementByElementAndDeleted) {
    struct Row {
        std::optional<std::string> state;
        std::vector<int> types;
        std::vector<int> titles;
    };
    const Row rows[] = {
        {R"({"list": [{"title": 5, "type": 48}, {"title": 6, "type": 0}, {"title": 7, "type": 23}]})",
         {48, 0, 23},
         {214, 214, 7}},
        {R"({"list": [{"type": 48}, {"title": 6, "type": 0}, {"title": "7", "type": 23}, 3]})", {0}, {214}},
        {"{\"list\": [", {48, 0}, {214, 214}},
        {"", {48, 0}, {214, 214}},
        {R"({"list": []})", {48, 0}, {214, 214}},
        {std::nullopt, {48, 0}, {214, 214}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.state.value_or("no state file"));
        sandbox::removeAll(kWindowStateFile);
        if (row.state)
            sandbox::writeFile(kWindowStateFile, *row.state);
        std::vector<KavlosWindow*> stack;
        gMainWindow = nullptr;
        std::string log = logOf([&] { restoreWindows(stack); });
        EXPECT_EQ(typesOf(stack), row.types);
        std::vector<int> titles;
        for (KavlosWindow* window : stack) titles.push_back(window->title);
        EXPECT_EQ(titles, row.titles);
        ASSERT_NE(gMainWindow, nullptr);
        EXPECT_EQ(gMainWindow->type, 0);
        EXPECT_FALSE(sandbox::exists(kWindowStateFile));
        if (row.types.size() == 2) {
            EXPECT_NE(log.find("nothing to restore\ncreate tab main window\n"), std::string::npos) << log;
        }
        freeWindows(stack);
    }
    gMainWindow = nullptr;
}

TEST_F(StepsTest, ListPositionsAreReadBackAndTheFileKept) {
    const char* positions = R"({"list": [{"rompath": "/mnt/SDCARD/Roms/FC", "pos": 3, "start": 1, "end": 9},
        {"rompath": 7, "pos": 1, "start": 0, "end": 0}, {"rompath": "/x", "pos": 1, "start": 0},
        {"rompath": "/mnt/SDCARD/Roms/FC", "pos": 4, "start": 2, "end": 10}]})";
    sandbox::writeFile(kListPositionFile, positions);
    gRomIdxs.clear();
    std::vector<KavlosWindow*> stack;
    restoreWindows(stack);
    ASSERT_EQ(gRomIdxs.size(), 1u);
    EXPECT_EQ(gRomIdxs[0].rompath, "/mnt/SDCARD/Roms/FC");
    EXPECT_EQ(gRomIdxs[0].pos, 4);
    EXPECT_EQ(gRomIdxs[0].end, 10);
    EXPECT_EQ(sandbox::readFile(kListPositionFile), positions);
    freeWindows(stack);
    gMainWindow = nullptr;
    gRomIdxs.clear();
}

TEST_F(StepsTest, RecentListIsRewrittenWholeAndKeptOnAReadOnlyCard) {
    const std::string path = "/mnt/SDCARD/Roms/recentlist.json";
    sandbox::writeFile(path, "old\n");
    gRecentList.clear();
    ASSERT_EQ(saveRecentList(path.c_str()), 0);
    EXPECT_EQ(sandbox::readFile(path), "");

    gRecentList.push_back(
        RecentItem{"Moon Harbour", "", "/mnt/SDCARD/Roms/FC/Moon.nes", "/mnt/SDCARD/Imgs/FC/Moon.png", 23});
    gRecentList.push_back(RecentItem{"Notes", "/mnt/SDCARD/Apps/Notes/launch.sh", "", "", 5});
    ASSERT_EQ(saveRecentList(path.c_str()), 0);
    const std::string written =
        R"({"label":"Moon Harbour","rompath":"/mnt/SDCARD/Roms/FC/Moon.nes","imgpath":"/mnt/SDCARD/Imgs/FC/Moon.png","launch":"","type":23})"
        "\n"
        R"({"label":"Notes","launch":"/mnt/SDCARD/Apps/Notes/launch.sh","type":5})"
        "\n";
    EXPECT_EQ(sandbox::readFile(path), written);

    // A card gone read-only: the file stays as it was.
    ASSERT_EQ(mount("/mnt/SDCARD/Roms", "/mnt/SDCARD/Roms", nullptr, MS_BIND, nullptr), 0);
    ASSERT_EQ(mount(nullptr, "/mnt/SDCARD/Roms", nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr), 0);
    gRecentList.clear();
    EXPECT_EQ(saveRecentList(path.c_str()), -1);
    EXPECT_EQ(sandbox::readFile(path), written);
    ASSERT_EQ(umount("/mnt/SDCARD/Roms"), 0);
}

}  // namespace
