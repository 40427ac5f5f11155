// Which files the launcher takes for games outside the ROM databases: the
// built-in systems' extensions, the counting rule, the file browser's filter
// and the other-platform card.
#include "portico/games/romfiles.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include <panora/dirbrowser.h>
#include <panora/textmenu.h>

#include "portico/games/catalogue.h"
#include "testsupport/sandbox.h"

TEST(RomFiles, BuiltInSystemsByTheirLastExtension) {
    const struct {
        const char* name;
        int type;
    } cases[] = {
        {"Game.GBA", 11},  {"Game.gbc", 9},  {"Game.gb", 9}, {"Game.zip", -1}, {"README", -1}, {"x.mdx", 10},
        {"y.sgx", 12},     {"z.UNIF", 7},    {"a.fds", 7},   {"b.SMC", 8},     {"c.swc", 8},   {"d.32x", 10},
        {"e.gg", 12},      {"f.agb", 11},    {"g.cue", 14},  {"h.PBP", 14},    {"i.pce", 13},  {"nes", -1},
        {"a.nes.bak", -1}, {"a.bak.nes", 7}, {".nes", 7},    {"name.", -1},    {"x.rom", 12},  {"x.gd7", 8},
    };
    for (const auto& c : cases) EXPECT_EQ(getFileType(c.name), c.type) << c.name;
}

TEST(RomFiles, CountingRule) {
    const struct {
        const char* name;
        bool counts;
    } cases[] = {
        {"[BIOS] x.zip", false},   {"[BIOS]mario.nes", false}, {"[bios] x.zip", true}, {"neogeo.zip", false},
        {"neogeo.zip.old", false}, {"gngeo_data.zip", false},  {"NEOGEO.ZIP", true},   {"game.ZIP", true},
        {"kof98.zip", true},       {"game.zipx", true},        {"game.7z", false},     {"game", false},
        {"Game.GBA", true},        {"cover.png", false},
    };
    for (const auto& c : cases) EXPECT_EQ(count_filter(c.name, "/mnt/SDCARD/Roms"), c.counts) << c.name;
}

TEST(RomFiles, FileBrowserShowsGamesPackagesLicencesAndZones) {
    gEmuList.clear();
    const struct {
        const char* name;
        const char* path;
        bool shown;
    } cases[] = {
        {"Game.GBA", "/mnt/SDCARD/Game.GBA", true},
        {"kavlon_update.img", "/mnt/SDCARD/kavlon_update.img", true},
        {"KAVLON_v2.IMG", "/mnt/SDCARD/KAVLON_v2.IMG", true},
        {"kavlon_update.bin", "/mnt/SDCARD/kavlon_update.bin", false},
        {"kavlon_img", "/mnt/SDCARD/kavlon_img", false},
        {"LICENSE.txt", "/mnt/SDCARD/LICENSE.txt", true},
        {"license.md", "/mnt/SDCARD/license.md", true},
        {"COPYING", "/mnt/SDCARD/COPYING", true},
        // The "COPYING" test minds the case.
        {"copying.txt", "/mnt/SDCARD/copying.txt", false},
        {"Shanghai", "/usr/share/zoneinfo/Asia/Shanghai", true},
        {"readme.txt", "/mnt/SDCARD/readme.txt", false},
        {"game.chd", "/mnt/SDCARD/game.chd", false},
    };
    for (const auto& c : cases) EXPECT_EQ(file_filter(c.name, c.path), c.shown) << c.path;

    // Once an emulator lists an extension, its files show, matched over the
    // listed extension's length whatever the case.
    EmuItem psp;
    psp.label = "PSP";
    psp.extlist = {"iso", "chd"};
    gEmuList.push_back(psp);
    EXPECT_TRUE(file_filter("game.chd", "/mnt/SDCARD/game.chd"));
    EXPECT_TRUE(file_filter("game.CHDv5", "/mnt/SDCARD/game.CHDv5"));
    EXPECT_FALSE(file_filter("game.ch", "/mnt/SDCARD/game.ch"));
    EXPECT_FALSE(file_filter("chd", "/mnt/SDCARD/chd"));
    gEmuList.clear();
}

TEST(RomFiles, OtherPlatformCardHasBothPartitionsAndAKernelFile) {
    const std::string p1 = "/sys/block/mmcblk0/mmcblk0p1", p2 = "/sys/block/mmcblk0/mmcblk0p2";
    sandbox::removeAll("/sys/block");
    sandbox::removeAll("/mnt/SDCARD");
    sandbox::makeDirs("/mnt/SDCARD");
    sandbox::writeFile("/mnt/SDCARD/kernel.img", "");
    EXPECT_FALSE(sdcardOfOtherPlatform());  // no partitions
    sandbox::makeDirs(p1);
    EXPECT_FALSE(sdcardOfOtherPlatform());  // one of them
    sandbox::makeDirs(p2);
    EXPECT_TRUE(sdcardOfOtherPlatform());

    // Only a regular file whose name does not begin with '.'.
    sandbox::removeAll("/mnt/SDCARD/kernel.img");
    sandbox::writeFile("/mnt/SDCARD/.KERNEL", "");
    sandbox::makeDirs("/mnt/SDCARD/KERNEL_dir");
    sandbox::writeFile("/mnt/SDCARD/vmlinux", "");
    EXPECT_FALSE(sdcardOfOtherPlatform());
    sandbox::writeFile("/mnt/SDCARD/KERNEL", "");
    EXPECT_TRUE(sdcardOfOtherPlatform());

    sandbox::removeAll("/mnt/SDCARD");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(sdcardOfOtherPlatform());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "fileExists open /mnt/SDCARD fail\n");
    sandbox::removeAll("/sys/block");
}

namespace {

std::vector<std::string> labelsOf(std::vector<void*>& rows) {
    std::vector<std::string> labels;
    for (void* row : rows) labels.push_back(static_cast<TextMenuItem*>(row)->getLabel());
    return labels;
}

}  // namespace

TEST(RomFiles, FolderListingTakesTheFilterAndTheParentFlag) {
    const std::string dir = "/mnt/SDCARD/Roms/FC";
    sandbox::removeAll(dir);
    for (const char* sub : {"sub", ".hidden", "..x"}) sandbox::makeDirs(dir + "/" + sub);
    for (const char* file : {"b.nes", "._b.nes", "a.txt"}) sandbox::writeFile(dir + "/" + file, "");

    const struct {
        bool (*filter)(const char*, const char*);
        int allowDotDot;
        std::vector<std::string> labels;
    } cases[] = {
        {file_filter, 0, {"sub", "._b.nes", "b.nes"}},
        {file_filter, 1, {"..", "sub", "._b.nes", "b.nes"}},
        {nullptr, 0, {"sub", "._b.nes", "a.txt", "b.nes"}},
    };
    for (const auto& c : cases) {
        std::vector<void*> rows;
        testing::internal::CaptureStdout();
        EXPECT_EQ(loaddir(&rows, dir.c_str(), c.filter, c.allowDotDot), static_cast<int>(c.labels.size()));
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "loaddir " + dir + " " + std::to_string(c.labels.size()) + "\n");
        EXPECT_EQ(labelsOf(rows), c.labels);
        DirBrowser::freeMenuItems(&rows);
    }

    std::vector<void*> rows;
    testing::internal::CaptureStdout();
    EXPECT_EQ(loaddir(&rows, "/mnt/SDCARD/Roms/none", file_filter, 1), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "loaddir /mnt/SDCARD/Roms/none 0\n");
    EXPECT_TRUE(rows.empty());
}

TEST(RomFiles, CountsRomsBelowAFolderOnceEachAndEndsOnLinkLoops) {
    const std::string dir = "/mnt/SDCARD/Roms/CNT";
    sandbox::removeAll(dir);
    for (const char* file :
         {"a.nes", "b.gba", "c.zip", "notes.txt", "[BIOS] x.zip", "Two/d.nes", "Two/e.smc"})
        sandbox::writeFile(dir + "/" + file, "");
    sandbox::makeDirs(dir + "/Empty");
    sandbox::writeFile(dir + "/.hidden/f.nes", "");
    EXPECT_EQ(CountNumberInternal(dir), 3 + (2 + 1));

    // A link back up is not followed round again; a link to a file counts.
    ASSERT_EQ(symlink("..", (dir + "/Two/up").c_str()), 0);
    ASSERT_EQ(symlink("a.nes", (dir + "/alias.nes").c_str()), 0);
    EXPECT_EQ(CountNumberInternal(dir), 3 + (2 + 1) + 1);
    EXPECT_EQ(CountNumberInternal(dir + "/none"), 0);

    // A chain of folders deeper than any card holds ends the walk.
    std::string deep = dir + "/Deep";
    for (int i = 0; i < 80; ++i) deep += "/d";
    sandbox::writeFile(deep + "/g.nes", "");
    EXPECT_EQ(CountNumberInternal(dir), 3 + (2 + 1) + 1);
    sandbox::removeAll(dir);
}

TEST(RomFiles, FolderListingStopsAtTwentyThousandRows) {
    const std::string dir = "/mnt/SDCARD/Roms/MANY";
    sandbox::removeAll(dir);
    sandbox::makeDirs(dir);
    for (int i = 0; i < 25000; ++i) sandbox::writeFile(dir + "/g" + std::to_string(i) + ".nes", "");
    // Files the filter hides take no place.
    for (int i = 0; i < 100; ++i) sandbox::writeFile(dir + "/n" + std::to_string(i) + ".txt", "");
    std::vector<void*> rows;
    testing::internal::CaptureStdout();
    EXPECT_EQ(loaddir(&rows, dir.c_str(), file_filter, 0), 20000);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(rows.size(), 20000u);
    std::vector<std::string> labels = labelsOf(rows);
    EXPECT_TRUE(std::is_sorted(labels.begin(), labels.end()));
    EXPECT_EQ(std::count_if(labels.begin(), labels.end(),
                            [](const std::string& label) { return label.find(".txt") != std::string::npos; }),
              0);
    DirBrowser::freeMenuItems(&rows);
    sandbox::removeAll(dir);
}
