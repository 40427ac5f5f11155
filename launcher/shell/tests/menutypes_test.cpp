// The menu windows' lists by type on a fake root: the information page from
// fake files and a fake network layer, the file browser and the time zone
// chooser, the built-in systems with and without another system's card, the
// ROM list's position, the pages that come with the settings, and the list
// worker pattern.
#include "portico/menutypes.h"

#include <arpa/inet.h>
#include <errno.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/statvfs.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <statora/keyshm.h>

#include "portico/filebrowser.h"
#include "portico/games/catalogue.h"
#include "portico/games/romdb.h"
#include "portico/menuwindow.h"
#include "portico/scanning.h"
#include "portico/system/btmenu.h"
#include "portico/system/hotspot.h"
#include "portico/system/hwtest.h"
#include "portico/system/pages.h"
#include "portico/system/store.h"
#include "portico/system/themes.h"
#include "portico/system/wifi.h"
#include "testsupport/sandbox.h"
#include "themescreen.h"

namespace {

using namespace portico;

const std::string kFake = "/tmp/sysinfo";

// The card as statvfs gives it: blocks of 4096 bytes.
struct FakeCard {
    bool fails = false;
    unsigned long blocks = 0;
    unsigned long freeBlocks = 0;
};
FakeCard gCard;

int fakeStatvfs(const char*, struct statvfs* out) {
    if (gCard.fails) {
        errno = EIO;
        return -1;
    }
    *out = {};
    out->f_bsize = 4096;
    out->f_blocks = gCard.blocks;
    out->f_bfree = gCard.freeBlocks;
    return 0;
}

// wlan0 as the socket layer gives it: the request that fails first (0:
// none), and how often the socket was closed.
struct FakeNet {
    unsigned long failAt = 0;
    int closed = 0;
};
FakeNet gNet;

int fakeOpen() {
    return 42;
}

int fakeQuery(int, unsigned long request, struct ifreq* req) {
    if (request == gNet.failAt)
        return -1;
    if (request == SIOCGIFHWADDR) {
        const unsigned char mac[] = {0x02, 0x11, 0x22, 0x33, 0x44, 0xab};
        memcpy(req->ifr_hwaddr.sa_data, mac, sizeof mac);
    } else if (request == SIOCGIFADDR) {
        sockaddr_in in = {};
        in.sin_family = AF_INET;
        inet_pton(AF_INET, "192.168.0.5", &in.sin_addr);
        memcpy(&req->ifr_addr, &in, sizeof in);
    }
    return 0;
}

int fakeClose(int) {
    ++gNet.closed;
    return 0;
}

std::string fakeSerial() {
    return "SN0123456789012345678901234567890123";  // 36: cut to 31
}

std::vector<std::pair<int, std::string>> rowsOf(ListMenu* list) {
    std::vector<std::pair<int, std::string>> rows;
    auto* menu = static_cast<portico::SettingMenu*>(list);
    for (int i = 0; list && i < menu->getListNum(); ++i) {
        auto* row = static_cast<SettingItem*>(menu->getSettingItem(i));
        rows.emplace_back(row->mLabelIndex, row->mValue);
    }
    return rows;
}

std::string valueOf(ListMenu* list, int label) {
    for (auto& [id, value] : rowsOf(list))
        if (id == label)
            return value;
    return "<none>";
}

void fakeOtherSystemCard() {
    sandbox::makeDirs("/sys/block/mmcblk0/mmcblk0p1");
    sandbox::makeDirs("/sys/block/mmcblk0/mmcblk0p2");
    sandbox::writeFile("/mnt/SDCARD/KERNEL", "k");
}

class MenuTypesTest : public ThemeScreenTest {
protected:
    void SetUp() override {
        ThemeScreenTest::SetUp();
        saved = menuTypeHooks();
        savedStatvfs = cardStatvfs;
        arrange();
    }
    // The fake files, card and network of a 1 GB device with a 32 GB card.
    void arrange() {
        SystemInfoSources& info = menuTypeHooks().info;
        info.version = kFake + "/version";
        info.kernel = kFake + "/proc-version";
        info.meminfo = kFake + "/meminfo";
        info.batteryTemp = kFake + "/temp";
        info.net = {fakeOpen, fakeQuery, fakeClose};
        info.serial = fakeSerial;
        info.buildDate = "Dec  8 2026";
        sandbox::writeFile(info.version, "2.0.1\n");
        sandbox::writeFile(
            info.kernel,
            "Linux version 4.9.191 (dev@build) (gcc 7.3) #12 SMP PREEMPT Thu Nov 3 10:22:01 CST "
            "2022\n");
        sandbox::writeFile(info.meminfo, "MemTotal:        1015808 kB\nMemFree: 1 kB\n");
        sandbox::writeFile("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_cur_freq", "1200000\n");
        sandbox::writeFile("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", "1800000\n");
        cardStatvfs = fakeStatvfs;
        gCard = {false, 32UL << 18, 24UL << 18};  // 32 GiB, 8 used
        gNet = {};
        battery = 0;
        menuTypeHooks().batteryTemp = &battery;
    }
    void TearDown() override {
        menuTypeHooks() = saved;
        cardStatvfs = savedStatvfs;
        gBuiltInEmuList.clear();
        gRomIdxs.clear();
        sandbox::removeAll("/sys/block/mmcblk0");
        sandbox::removeAll("/mnt/SDCARD/KERNEL");
        sandbox::clearAllToolCalls();
        ThemeScreenTest::TearDown();
    }

    // A menu window of type, init()ed; its list stays the window's.
    MenuWindow& open(int type, void* arg = nullptr) {
        windows.emplace_back(std::make_unique<MenuWindow>("t", type, arg));
        testing::internal::CaptureStdout();
        windows.back()->init();
        log = testing::internal::GetCapturedStdout();
        return *windows.back();
    }

    MenuTypeHooks saved;
    int (*savedStatvfs)(const char*, struct statvfs*) = nullptr;
    int battery = 0;
    std::string log;
    std::vector<std::unique_ptr<MenuWindow>> windows;
};

TEST_F(MenuTypesTest, InformationPageRowsInOrder) {
    MenuWindow& window = open(17);
    const std::vector<std::pair<int, std::string>> expected = {
        {59, "Kavlon Pembrel"},
        {149, "RV8126"},
        {60, "SN01234567890123456789012345678"},
        {61, "2.0.1"},
        {169, "20261208"},
        {160, "4.9.191  Thu Nov 3 10:22:01 CST 2022"},
        {62, "1200/1800MHz"},
        {64, "1024M"},
        {66, "8G/32G"},
        {111, "192.168.0.5 [ 02:11:22:33:44:ab ]"},
    };
    EXPECT_EQ(rowsOf(window.mMenu), expected);
    EXPECT_STREQ(s_fw_version, "2.0.1");
    EXPECT_STREQ(kernelVersionText(), "4.9.191  Thu Nov 3 10:22:01 CST 2022");
    EXPECT_NE(log.find("createMenu 17, , \n"), std::string::npos);
    EXPECT_NE(log.find("MAC [wlan0]: 02:11:22:33:44:ab\n"), std::string::npos);
    EXPECT_NE(log.find("IP [wlan0]: 192.168.0.5\n"), std::string::npos);
    EXPECT_EQ(gNet.closed, 1);
}

TEST_F(MenuTypesTest, InformationPageValuesFromTheirSources) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        int label;
        std::string value;
    };
    const std::string temp = kFake + "/temp";
    const std::string meminfo = kFake + "/meminfo";
    const Case cases[] = {
        {"1 GiB of memory rounds up a step", [&] { sandbox::writeFile(meminfo, "MemTotal: 1048576 kB\n"); },
         64, "1056M"},
        {"no meminfo", [&] { sandbox::removeAll(meminfo); }, 64, "0M"},
        {"200 MB card",
         [] {
             gCard = {false, 51200, 100};
         },
         66, "unmounted"},
        {"card unreadable", [] { gCard.fails = true; }, 66, "umounted"},
        {"battery temperature", [&] { battery = 1, sandbox::writeFile(temp, "385\n"); }, 62,
         "1200/1800MHz BAT:38.5 C"},
        {"battery temperature unreadable", [&] { battery = 1, sandbox::removeAll(temp); }, 62,
         "1200/1800MHz BAT:0.0 C"},
        {"no version file", [] { sandbox::removeAll(kFake + "/version"); }, 61, ""},
        {"kernel without preempt, cut at a tab",
         [] { sandbox::writeFile(kFake + "/proc-version", "Linux version 5.10.4\t(x) #1\n"); }, 160,
         "5.10.4 "},
        {"kernel cut to 63 characters",
         [] {
             sandbox::writeFile(kFake + "/proc-version",
                                "Linux version 6.1.0 SMP PREEMPT " + std::string(80, 'x'));
         },
         160, "6.1.0  " + std::string(56, 'x')},
        {"kernel without numbers", [] { sandbox::writeFile(kFake + "/proc-version", "Linux\n"); }, 160, ""},
        {"no serial", [] { menuTypeHooks().info.serial = deviceSerial; }, 60, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        arrange();
        c.arrange();
        EXPECT_EQ(valueOf(open(17).mMenu, c.label), c.value);
        windows.clear();
    }
}

TEST_F(MenuTypesTest, WlanFailuresAreReportedAndTheSocketClosed) {
    for (unsigned long failAt : {SIOCGIFFLAGS, SIOCGIFHWADDR, SIOCGIFADDR}) {
        gNet = {failAt, 0};
        testing::internal::CaptureStderr();
        const std::string text = wlanText({fakeOpen, fakeQuery, fakeClose});
        const std::string errors = testing::internal::GetCapturedStderr();
        const char* name = failAt == SIOCGIFFLAGS    ? "SIOCGIFFLAGS"
                           : failAt == SIOCGIFHWADDR ? "SIOCGIFHWADDR"
                                                     : "SIOCGIFADDR";
        EXPECT_NE(errors.find(name), std::string::npos) << name;
        EXPECT_EQ(text, failAt == SIOCGIFADDR ? "--- [ 02:11:22:33:44:ab ]" : "--- [ --- ]") << name;
        EXPECT_EQ(gNet.closed, 1) << name;
    }
    // The sandbox has no wlan0: the real calls fail at the flags.
    testing::internal::CaptureStderr();
    EXPECT_EQ(wlanText(saved.info.net), "--- [ --- ]");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("SIOCGIFFLAGS"), std::string::npos);
}

TEST_F(MenuTypesTest, BuildDateText) {
    EXPECT_EQ(buildDateText("Dec  8 2026"), "20261208");
    EXPECT_EQ(buildDateText("Jan 31 2025"), "20250131");
    EXPECT_EQ(buildDateText("Xyz 1 2024"), "20240001");
    EXPECT_EQ(buildDateText(__DATE__).size(), 8u);
}

TEST_F(MenuTypesTest, FileBrowserStartsOnTheOtherSystemsPartitionWhenItsCardIsIn) {
    auto* plain = dynamic_cast<FileBrowserMenu*>(open(4).mMenu);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->baseDir(), "/mnt/");
    EXPECT_EQ(sScanning.load(), 0);
    fakeOtherSystemCard();
    auto* other = dynamic_cast<FileBrowserMenu*>(open(4).mMenu);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->baseDir(), "/mnt/P2EXT");
}

TEST_F(MenuTypesTest, TimeZoneChooserListsTheZonesAtOnce) {
    sandbox::writeFile("/usr/share/zoneinfo/Europe/Paris", "TZif");
    sandbox::writeFile("/usr/share/zoneinfo/UTC", "TZif");
    auto* list = dynamic_cast<FileBrowserMenu*>(open(43).mMenu);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->baseDir(), "/usr/share/zoneinfo");
    const SDL_Rect area = list->getRect();
    EXPECT_EQ(std::vector<int>({area.x, area.y, area.w, area.h}), std::vector<int>({10, 80, 1260, 580}));
    EXPECT_GE(list->getListNum(), 2);
}

TEST_F(MenuTypesTest, BuiltInSystemWithoutAnEntryLeavesTheCardAlone) {
    fakeOtherSystemCard();
    sandbox::fakeTool("/usr/sbin/tune2fs");
    for (int type = 5; type <= 14; ++type) {
        sScanning.store(1);
        MenuWindow& window = open(type);
        EXPECT_EQ(window.mMenu, nullptr) << type;
        EXPECT_EQ(sScanning.load(), 0) << type;
        EXPECT_NE(log.find("default emu invalid index " + std::to_string(type - 5)), std::string::npos);
    }
    EXPECT_TRUE(sandbox::allToolCalls().empty());
    EXPECT_FALSE(sandbox::exists("/mnt/P2EXT/.dbs"));
}

TEST_F(MenuTypesTest, BuiltInSystemMountsTheOtherSystemsPartitionThenListsIt) {
    sandbox::fakeTool("/usr/sbin/tune2fs");
    gBuiltInEmuList.resize(10);
    gBuiltInEmuList[6].label = "GBA";
    gBuiltInEmuList[6].rompath = "/mnt/SDCARD/Roms/GBA";

    // A card of this system: nothing run.
    auto* own = dynamic_cast<DBCachedTextMenu*>(open(11).mMenu);
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(sandbox::allToolCalls().empty());

    fakeOtherSystemCard();
    auto* list = dynamic_cast<DBCachedTextMenu*>(open(11).mMenu);
    ASSERT_NE(list, nullptr);
    const std::vector<std::vector<std::string>> expected = {
        {"/usr/sbin/tune2fs", "-O", "^has_journal", "/dev/mmcblk0p2"},
        {"mount", "-t", "ext4", "/dev/mmcblk0p2", "/mnt/P2EXT"},
    };
    EXPECT_EQ(sandbox::allToolCalls(), expected);
    EXPECT_TRUE(sandbox::exists("/mnt/P2EXT/.dbs"));
    EXPECT_NE(log.find("/mnt/P2EXT not mounted\n"), std::string::npos);
    const SDL_Rect area = list->getRect();
    EXPECT_EQ(std::vector<int>({area.x, area.y, area.w, area.h}), std::vector<int>({0, 80, 970, 530}));
    EXPECT_EQ(sScanning.load(), 0);

    // Mounted already: only the databases' folder.
    sandbox::clearAllToolCalls();
    menuTypeHooks().isMounted = [](const char*) { return true; };
    ASSERT_NE(open(11).mMenu, nullptr);
    EXPECT_TRUE(sandbox::allToolCalls().empty());
    EXPECT_NE(log.find("/mnt/P2EXT mounted\n"), std::string::npos);
}

TEST_F(MenuTypesTest, RomListOpensWhereItsFolderWasLeft) {
    gRomIdxs = {{"/roms/GBA", 1, 0, 5}, {"/roms/GBA/sub", 7, 3, 8}, {"/roms/GBA/sub", 9, 9, 9}};
    const RomWinIdx fallback{"", 2, 1, 6};
    struct Case {
        const char* ppath;
        const char* rompath;
        int pos;
    };
    for (const Case& c : {Case{"sub", "/roms/GBA", 7}, Case{"", "/roms/GBA", 1},
                          Case{"other", "/roms/GBA", 2}, Case{"", "/roms/FC", 2}}) {
        EXPECT_EQ(romListPosition(c.rompath, c.ppath, fallback).pos, c.pos) << c.rompath << " " << c.ppath;
    }

    // The window: no emulator, or one without a folder, builds nothing.
    EXPECT_EQ(open(23).mMenu, nullptr);
    EmuItem emu;
    emu.label = "GBA";
    EXPECT_EQ(open(23, &emu).mMenu, nullptr);
    emu.rompath = "/roms/GBA";
    MenuWindow& window = open(23, &emu);
    ASSERT_NE(dynamic_cast<DBCachedTextMenu*>(window.mMenu), nullptr);
    EXPECT_NE(log.find("load files in /roms/GBA \n"), std::string::npos);
    EXPECT_EQ(log.find("createMenu"), std::string::npos);
    const SDL_Rect area = window.mMenu->getRect();
    EXPECT_EQ(area.h, 580);
}

TEST_F(MenuTypesTest, PagesOfTheSettingsAndTheStandIns) {
    // One language loaded: no list.
    EXPECT_EQ(open(22).mMenu, nullptr);
    // The developer page: the SSH switch on the menu's rows and switch images.
    auto* developer = dynamic_cast<DeveloperMenu*>(open(51).mMenu);
    ASSERT_NE(developer, nullptr);
    ASSERT_EQ(developer->getListNum(), 1);
    auto* row = static_cast<SettingSwitchItem*>(developer->getSettingItem(0));
    EXPECT_EQ(row->mLabelIndex, 211);
    EXPECT_EQ(row->mOnImage, developer->mSwitchOn);
    EXPECT_NE(developer->mSwitchOn, nullptr);
    EXPECT_EQ(row->mFocusBg, developer->focusBg());
    auto* dateTime = dynamic_cast<DateTimeMenu*>(open(42).mMenu);
    ASSERT_NE(dateTime, nullptr);
    EXPECT_NE(dateTime->mSwitchOff, nullptr);
    // The settings pages.
    for (int type : {36, 37, 39, 40, 44, 49, 50})
        EXPECT_NE(dynamic_cast<portico::SettingsPage*>(open(type).mMenu), nullptr) << type;
    // Types whose lists are not there yet, and types without a list.
    for (int type : {1, 2, 99}) EXPECT_EQ(open(type).mMenu, nullptr) << type;
    // The store's package list (empty without a category) and server chooser.
    EXPECT_NE(dynamic_cast<StoreListMenu*>(open(31).mMenu), nullptr);
    EXPECT_NE(dynamic_cast<StoreUrlMenu*>(open(35).mMenu), nullptr);
    EXPECT_NE(open(34).mMenu, nullptr);
    EXPECT_NE(dynamic_cast<HardwareTestMenu*>(open(19).mMenu), nullptr);
    // The theme list, the hotspot page, the Wi-Fi list and the Bluetooth page.
    EXPECT_NE(dynamic_cast<ThemeMenu*>(open(24).mMenu), nullptr);
    EXPECT_NE(dynamic_cast<HotspotMenu*>(open(38).mMenu), nullptr);
    EXPECT_NE(dynamic_cast<WifiMenu*>(open(25).mMenu), nullptr);
    EXPECT_NE(dynamic_cast<BTMenu*>(open(29).mMenu), nullptr);
}

// A worker that takes its time: it sees sScanning set, and the caller gets
// the list back only after the worker is done.
TEST_F(MenuTypesTest, ListWorkerRunsWithTheFlagSetAndIsJoined) {
    struct Job {
        std::atomic<int> flagAtStart{-1};
        std::atomic<bool> done{false};
    } job;
    ScanningData record{4, nullptr, nullptr, "", "", ""};
    sScanning.store(0);
    runRomBrowserWorker(
        [](void* data) {
            auto* j = static_cast<Job*>(data);
            j->flagAtStart = sScanning.load();
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            j->done = true;
            sScanning.store(0);
            return 0;
        },
        &job, record, false);
    EXPECT_EQ(job.flagAtStart.load(), 1);
    EXPECT_TRUE(job.done.load());
    EXPECT_EQ(sScanning.load(), 0);
}

}  // namespace
