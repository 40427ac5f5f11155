// The catalogue read from sample card folders: which config.json files make
// an emulator or application, how their paths are resolved, the duplicate
// rule across folders, the label order and show.json per folder.
#include "portico/games/catalogue.h"

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <string>
#include <vector>

#include "portico/games/recent.h"
#include "testsupport/sandbox.h"

namespace {

void writeConfig(const std::string& folder, const std::string& text) {
    sandbox::makeDirs(folder);
    sandbox::writeFile(folder + "/config.json", text);
}

std::vector<std::string> labels(const std::vector<EmuItem>& list) {
    std::vector<std::string> out;
    for (const EmuItem& emu : list) out.push_back(emu.label);
    return out;
}

class Catalogue : public ::testing::Test {
protected:
    void SetUp() override {
        clearEmusApps();
        for (const char* dir : {"/mnt/SDCARD/Emus", "/mnt/UDISK/Emus", "/mnt/SDCARD/Apps", "/mnt/SDCARD/Roms",
                                "/usr/kavlon/apps", "/mnt/SDCARD/Best", "/mnt/SDCARD/Ports"})
            sandbox::removeAll(dir);
    }
    void TearDown() override { clearEmusApps(); }
};

}  // namespace

TEST_F(Catalogue, WhichEmulatorConfigsAreListed) {
    const std::string padded =
        R"({"label":"A","launch":"l","gamelist":"g","pad":")" + std::string(140000, 'x') + "\"}";
    const struct {
        std::string config;
        bool listed;
    } cases[] = {
        {R"({"label":"A","launch":"run.sh","rompath":"r","imgpath":"i"})", true},
        {R"({"label":"A","launch":"run.sh","rompath":"r"})", false},
        {R"({"label":"A","launch":"run.sh","gamelist":"g.xml"})", true},
        {R"({"launch":"run.sh","rompath":"r","imgpath":"i"})", false},
        {R"({"label":7,"launch":"run.sh","rompath":"r","imgpath":"i"})", false},
        {R"({"label":"A","rompath":"r","imgpath":"i"})", false},
        {R"({"label":"A","launch":["run.sh"],"rompath":"r","imgpath":"i"})", false},
        {R"({"label":"A","rompath":"r","imgpath":"i","launchlist":[{"name":"x","launch":"x.sh"}]})", true},
        {R"({"label":"A","rompath":"r","imgpath":"i","launchlist":[{"name":"x"}, {"launch":"y.sh"}]})",
         false},
        {R"({"label":"A","rompath":"r","imgpath":"i","launchlist":"x.sh"})", false},
        {R"(["label","A"])", false},
        {R"({"label":"A","launch":)", false},
        {"", false},
        {padded, false},  // larger than any document the card may hold
        {padded.substr(padded.size() - 1000), false},
    };
    for (const auto& c : cases) {
        sandbox::removeAll("/mnt/SDCARD/Emus");
        writeConfig("/mnt/SDCARD/Emus/E", c.config);
        clearEmusApps();
        loadEmusApps();
        EXPECT_EQ(gEmuList.size(), c.listed ? 1u : 0u) << c.config.substr(0, 200);
    }
}

TEST_F(Catalogue, EmulatorValuesAndPaths) {
    writeConfig("/mnt/SDCARD/Emus/FC dir's",
                R"({"label.en.lang":"Family","LABEL":"Plain","launch":"launch.sh","rompath":"../../Roms/FC",
                    "imgpath":"/mnt/SDCARD/Imgs/FC","icon":"poster.png","icontop":"/abs/icon.png",
                    "themecolor":"00ffAA","useswap":"0","shortname":2,"hidebios":1,"extlist":"nes|fc||NES",
                    "gamelist":"","launchlist":[{"name":"Fast","launch":"fast.sh"},{"name":"Abs","launch":"/bin/x"}]})");
    loadEmusApps();
    ASSERT_EQ(gEmuList.size(), 1u);
    const EmuItem& emu = gEmuList[0];
    const std::string base = "/mnt/SDCARD/Emus/FC dir's/";
    EXPECT_EQ(emu.label, "Family");
    EXPECT_EQ(emu.launch, base + "launch.sh");
    EXPECT_EQ(emu.rompath, base + "../../Roms/FC");
    EXPECT_EQ(emu.imgpath, "/mnt/SDCARD/Imgs/FC");
    EXPECT_EQ(emu.icon, base + "poster.png");
    EXPECT_EQ(emu.icontop, "/abs/icon.png");
    EXPECT_EQ(emu.gamelist, "");
    EXPECT_EQ(emu.folder, "/mnt/SDCARD/Emus");
    EXPECT_EQ(emu.themecolor, "00ffAA");
    EXPECT_EQ(emu.useswap, 1);  // a string is no flag
    EXPECT_EQ(emu.shortname, 1);
    EXPECT_EQ(emu.hidebios, 1);
    EXPECT_EQ(emu.extlist, (std::vector<std::string>{"nes", "fc", "NES"}));
    ASSERT_EQ(emu.launchlist.size(), 2u);
    EXPECT_EQ(emu.launchlist[0].name, "Fast");
    EXPECT_EQ(emu.launchlist[0].launch, base + "fast.sh");
    EXPECT_EQ(emu.launchlist[1].launch, "/bin/x");
}

TEST_F(Catalogue, LongRelativePathsAreKeptWhole) {
    const std::string sub(120, 'd');
    writeConfig("/mnt/SDCARD/Emus/" + sub,
                R"({"label":"L","launch":"launch.sh","rompath":"r","imgpath":"i"})");
    loadEmusApps();
    ASSERT_EQ(gEmuList.size(), 1u);
    EXPECT_EQ(gEmuList[0].launch, "/mnt/SDCARD/Emus/" + sub + "/launch.sh");
}

TEST_F(Catalogue, ThemeColours) {
    const struct {
        const char* value;
        const char* kept;
    } cases[] = {{"\"#FF0000\"", ""}, {"\"ff00\"", ""},    {"\"00ffAA\"", "00ffAA"},
                 {"\"00ffAG\"", ""},  {"\"00ffAA0\"", ""}, {"123456", ""}};
    for (const auto& c : cases) {
        sandbox::removeAll("/mnt/SDCARD/Emus");
        writeConfig("/mnt/SDCARD/Emus/E",
                    std::string(R"({"label":"A","launch":"l","gamelist":"g","themecolor":)") + c.value + "}");
        clearEmusApps();
        loadEmusApps();
        ASSERT_EQ(gEmuList.size(), 1u);
        EXPECT_EQ(gEmuList[0].themecolor, c.kept) << c.value;
    }
}

TEST_F(Catalogue, LabelOrderDuplicatesAndShowConf) {
    writeConfig("/mnt/SDCARD/Emus/b", R"({"label":"b","launch":"l","gamelist":"g"})");
    writeConfig("/mnt/SDCARD/Emus/B", R"({"label":"B","launch":"l","gamelist":"g"})");
    writeConfig("/mnt/SDCARD/Emus/a", R"({"label":"a","launch":"l","gamelist":"g"})");
    writeConfig("/mnt/SDCARD/Emus/FC", R"({"label":"FC","launch":"/usr/bin/fc","gamelist":"g"})");
    writeConfig("/mnt/UDISK/Emus/FC2", R"({"label":"C","launch":"/usr/bin/fc","gamelist":"g"})");
    // Launch lists alone: both stay.
    writeConfig("/mnt/SDCARD/Emus/m1",
                R"({"label":"m","gamelist":"g","launchlist":[{"name":"x","launch":"x"}]})");
    writeConfig("/mnt/UDISK/Emus/m2",
                R"({"label":"m","gamelist":"g","launchlist":[{"name":"y","launch":"y"}]})");
    sandbox::writeFile("/mnt/SDCARD/Emus/show.json", R"([{"label":"b","show":0},{"label":"C","show":0}])");
    sandbox::writeFile("/mnt/UDISK/Emus/show.json", R"([{"label":"m","show":0}])");
    loadEmusApps();
    EXPECT_EQ(labels(gEmuList), (std::vector<std::string>{"B", "C", "a", "b", "m", "m"}));
    EXPECT_EQ(gEmuList[1].folder, "/mnt/UDISK/Emus");
    EXPECT_EQ(gEmuList[1].show, 1);  // hidden only in the other folder's show.json
    EXPECT_EQ(gEmuList[3].show, 0);
    // Equal labels in reading order: the first folder's m first.
    EXPECT_EQ(gEmuList[4].folder, "/mnt/SDCARD/Emus");
    EXPECT_EQ(gEmuList[4].show, 1);
    EXPECT_EQ(gEmuList[5].show, 0);
}

TEST_F(Catalogue, ApplicationsAndPorts) {
    writeConfig("/usr/kavlon/apps/Sys", R"({"label":"Sys","launch":"/usr/kavlon/apps/Sys/run.sh"})");
    writeConfig("/mnt/SDCARD/Apps/Tool",
                R"({"label":"Tool","launch":"run.sh","icon":"/abs.png","icontop":"t.png",
        "background":"bg.png","effectsh":"fx.sh","themecolor":"abcdef","description":"D","package":"pkg"})");
    writeConfig("/mnt/SDCARD/Apps/NoLaunch", R"({"label":"N"})");
    writeConfig("/mnt/SDCARD/Apps/Dup", R"({"label":"Dup","launch":"/usr/kavlon/apps/Sys/run.sh"})");
    writeConfig("/mnt/SDCARD/Ports/P", R"({"label":"P","launch":"p.sh"})");
    loadEmusApps();
    ASSERT_EQ(gAppList.size(), 2u);
    const AppItem* tool = gAppList[0].label == "Tool" ? &gAppList[0] : &gAppList[1];
    EXPECT_EQ(gAppList.back().label == "Dup" || gAppList.front().label == "Dup", true);
    EXPECT_EQ(tool->launch, "/mnt/SDCARD/Apps/Tool/run.sh");
    EXPECT_EQ(tool->icon, "/abs.png");
    EXPECT_EQ(tool->icontop, "/mnt/SDCARD/Apps/Tool/t.png");
    EXPECT_EQ(tool->background, "/mnt/SDCARD/Apps/Tool/bg.png");
    EXPECT_EQ(tool->effectsh, "/mnt/SDCARD/Apps/Tool/fx.sh");
    EXPECT_EQ(tool->themecolor, "abcdef");
    EXPECT_EQ(tool->description, "D");
    EXPECT_EQ(tool->package, "pkg");
    ASSERT_EQ(gPortList.size(), 1u);
    EXPECT_EQ(gPortList[0].launch, "/mnt/SDCARD/Ports/P/p.sh");

    std::vector<AppItem> apps{AppItem{}, AppItem{}};
    apps[0].launch = "/mnt/SDCARD/Apps/Tool/run";
    apps[1].launch = "/mnt/SDCARD/Apps/Tool/run.sh";
    EXPECT_EQ(findAppIdx(apps, "/mnt/SDCARD/Apps/Tool/run.sh"), 0);
    EXPECT_EQ(findAppIdx(apps, "/mnt/SDCARD/Apps/Other"), -1);
    EXPECT_EQ(findAppIdx({}, "/x"), -1);

    std::vector<AppItem> installed;
    EXPECT_EQ(loadAppListFromDir(installed, "/mnt/SDCARD/Apps"), 0);
    EXPECT_EQ(installed.size(), 2u);
}

TEST_F(Catalogue, RecentListIsReadFirstSkippingGarbage) {
    sandbox::makeDirs("/mnt/SDCARD/Roms");
    sandbox::writeFile(
        "/mnt/SDCARD/Roms/recentlist.json",
        "\xEF\xBB\xBF  {\"label\":\"One\",\"launch\":\"/l\",\"rompath\":\"/r1\",\"type\":23}\n"
        "garbage line\n"
        "{\"label\":\"NoLaunch\",\"rompath\":\"/r\"}\n"
        "{\"label\":\"Two\",\"launch\":\"/a\",\"type\":\"3\"}\n"
        "{\"label\":\"Three\",\"launch\":\"\",\"rompath\":\"/r3\",\"imgpath\":\"/i3\",\"type\":7}");
    // A write-protected card still gives its recent games.
    ASSERT_EQ(mount("/mnt/SDCARD/Roms", "/mnt/SDCARD/Roms", nullptr, MS_BIND, nullptr), 0);
    ASSERT_EQ(mount(nullptr, "/mnt/SDCARD/Roms", nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr), 0);
    loadEmusApps();
    ASSERT_EQ(umount("/mnt/SDCARD/Roms"), 0);
    ASSERT_EQ(gRecentList.size(), 3u);
    auto it = gRecentList.begin();
    EXPECT_EQ(it->label, "One");
    EXPECT_EQ(it->type, 23);
    ++it;
    EXPECT_EQ(it->label, "Two");
    EXPECT_EQ(it->type, 0);
    ++it;
    EXPECT_EQ(it->imgpath, "/i3");
}

TEST_F(Catalogue, CpuFrequencies) {
    const struct {
        const char* text;
        float mhz;
    } cases[] = {{"1512000\n", 1512.0f}, {"abc\n", 0.0f}, {"", 0.0f}, {"816000", 816.0f}};
    for (const auto& c : cases) {
        sandbox::writeFile("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", c.text);
        EXPECT_FLOAT_EQ(getCpuMaxSpeed(), c.mhz) << c.text;
    }
    sandbox::removeAll("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_cur_freq");
    EXPECT_FLOAT_EQ(getCpuSpeed(), 0.0f);
}
