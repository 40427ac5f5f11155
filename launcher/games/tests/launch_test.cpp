// The command script run by sh with fake emulator, application and
// retroarch programs that dump what they got: outside values full of shell
// characters arrive unchanged as one argument each, in the plain, hosting
// and joining forms; an over-long line is refused. Also the key layout, the
// host file and the game picture rule.
#include "portico/games/launch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <cjson/cJSON.h>
#include <statora/keyshm.h>
#include <statora/process.h>

#include "portico/games/catalogue.h"
#include "portico/games/favourites.h"
#include "testsupport/sandbox.h"

namespace {

constexpr const char* kDump = "/tmp/launched.dump";
// Every character a shell would act on, and a leading dash.
const std::string kHostile = "-x a  b$HOME`id`\"q\"'s'\\n;&|*?~{a,b}$(echo x)";

// A program that dumps its arguments, NET_PARAM, HOME and working folder.
const char* kDumper =
    "#!/bin/sh\n"
    "{ printf '%s\\0' \"$#\" \"$@\"; printf 'NET=%s\\0HOME=%s\\0PWD=%s\\0' \"${NET_PARAM-unset}\" "
    "\"${HOME-unset}\" \"$(pwd)\"; } > /tmp/launched.dump\n";

std::vector<std::string> fields(const std::string& data) {
    std::vector<std::string> out;
    std::string field;
    for (char c : data) {
        if (c == '\0') {
            out.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    return out;
}

// Runs the command script as the start script does; the dump it leaves.
std::vector<std::string> runScript() {
    sandbox::removeAll(kDump);
    EXPECT_EQ(statora::runProgram({"sh", kCommandScript}), 0);
    return fields(sandbox::readFile(kDump));
}

class Launching : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GE(InitKeyShm(&gShmInfo), 0);
        SetKeyShm(&gShmInfo, MONITOR_NETPLAY_MODE, 0);
        SetKeyShm(&gShmInfo, MONITOR_KEYMAP, 0);
        gRecentList.clear();
        sandbox::removeAll(kCommandScript);
        sandbox::makeDirs("/sys/module/gpio_keys_polled/parameters");
        sandbox::makeDirs("/var/padrelay");
        emu.label = "Fami'ly";
        emu.launch = "/mnt/SDCARD/Emus/F " + kHostile + "/launch.sh";
        sandbox::makeDirs("/mnt/SDCARD/Emus/F " + kHostile);
        sandbox::writeFile(emu.launch, kDumper, 0644);
        emu.launchlist.push_back({"Other", "/mnt/SDCARD/Emus/other.sh"});
        sandbox::writeFile("/mnt/SDCARD/Emus/other.sh", kDumper, 0644);
    }
    void TearDown() override { gRecentList.clear(); }

    EmuItem emu;
    const std::string rom = "/mnt/SDCARD/Roms/FC/" + kHostile + ".nes";
};

}  // namespace

TEST(ShellWord, QuotesEveryCharacterAsOneWord) {
    EXPECT_EQ(shellWord(""), "''");
    EXPECT_EQ(shellWord("a b"), "'a b'");
    EXPECT_EQ(shellWord("it's"), "'it'\\''s'");
    EXPECT_EQ(shellWord("''"), "''\\'''\\'''");
}

TEST_F(Launching, ConfiguredEmulatorPlainHostingAndJoining) {
    const struct {
        int netplay;
        const char* host;
        std::string net;
    } cases[] = {
        {0, nullptr, "NET=unset"},
        {1, nullptr, "NET=-H"},
        {0, "10.0.0.1; touch /tmp/pwned '$(id)`", "NET=-C 10.0.0.1; touch /tmp/pwned '$(id)`"},
        {1, "1.2.3.4 && reboot", "NET=-C 1.2.3.4 && reboot"},
    };
    sandbox::fakeTool("ip", "exit 1");  // no address: the hosting launch still runs
    for (const auto& c : cases) {
        SetKeyShm(&gShmInfo, MONITOR_NETPLAY_MODE, c.netplay);
        EXPECT_EQ(emu_loadrom_internal("Game", &emu, rom.c_str(), "/img.png", 23, c.host, -1), 62);
        const std::vector<std::string> got = runScript();
        ASSERT_EQ(got.size(), 5u) << c.net;
        EXPECT_EQ(got[0], "1");
        EXPECT_EQ(got[1], rom);
        EXPECT_EQ(got[2], c.net);
        EXPECT_FALSE(sandbox::exists("/tmp/pwned"));
    }
    // Recorded under the emulator's own launch, once.
    ASSERT_EQ(gRecentList.size(), 1u);
    EXPECT_EQ(gRecentList.front().launch, emu.launch);
    EXPECT_EQ(gRecentList.front().rompath, rom);
    EXPECT_EQ(gRecentList.front().type, 23);

    // A launch-list choice runs its own program; an index past the list the
    // emulator's.
    SetKeyShm(&gShmInfo, MONITOR_NETPLAY_MODE, 0);
    emu_loadrom_internal("Game", &emu, rom.c_str(), "", 23, nullptr, 0);
    EXPECT_EQ(runScript().at(1), rom);
    EXPECT_NE(sandbox::readFile(kCommandScript).find("other.sh"), std::string::npos);
    emu_loadrom_internal("Game", &emu, rom.c_str(), "", 23, nullptr, 5);
    EXPECT_EQ(sandbox::readFile(kCommandScript).find("other.sh"), std::string::npos);
    EXPECT_EQ(gRecentList.front().launch, emu.launch);
}

TEST_F(Launching, BuiltInSystemsThroughRetroarch) {
    sandbox::makeDirs("/usr/kavlon/bin");
    sandbox::writeFile("/usr/kavlon/bin/retroarch", kDumper, 0755);
    const std::string arcade = "/mnt/SDCARD/Roms/ARCADE/" + kHostile + ".zip";
    struct Case {
        int type;
        int netplay;
        const char* host;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {7, 0, nullptr, {"-L", "/usr/kavlon/bin/fceumm_libretro.so", rom}},
        {7, 1, nullptr, {"-H", "-L", "/usr/kavlon/bin/fceumm_libretro.so", rom}},
        {7, 0, "a;b $(id)", {"-C", "a;b $(id)", "-L", "/usr/kavlon/bin/fceumm_libretro.so", rom}},
        {5, 0, nullptr, {"-L", "/usr/kavlon/bin/fbalpha2012_libretro.so", arcade}},
        {6, 0, nullptr, {"-L", "/usr/kavlon/bin/fbalpha2012_neogeo_libretro.so", arcade}},
    };
    sandbox::fakeTool("ip", "exit 1");
    for (const Case& c : cases) {
        SetKeyShm(&gShmInfo, MONITOR_NETPLAY_MODE, c.netplay);
        const std::string& path = c.type == 7 ? rom : arcade;
        EXPECT_EQ(defemu_loadrom_internal("G", path.c_str(), "", c.type, c.host, "", "", ""), 62);
        std::vector<std::string> got = runScript();
        ASSERT_GE(got.size(), 4u);
        EXPECT_EQ(std::vector<std::string>(got.begin() + 1, got.end() - 3), c.args) << c.type;
        EXPECT_EQ(got[got.size() - 1], "PWD=/usr/kavlon/bin");
        const char* homes[] = {"/mnt/SDCARD/Roms/ARCADE/", "/mnt/SDCARD/Roms/NEOGEO/",
                               "/mnt/SDCARD/Roms/FC/"};
        EXPECT_EQ(got[got.size() - 2], std::string("HOME=") + homes[c.type - 5]);
    }
    EXPECT_EQ(gRecentList.front().launch, "");
    // No core, or a NEOGEO game that is no zip: no command, still 62.
    for (int type : {6, 11, 14}) {
        sandbox::removeAll(kCommandScript);
        EXPECT_EQ(defemu_loadrom_internal("G", "/mnt/SDCARD/Roms/X/g.bin", "", type, nullptr, "", "", ""),
                  62);
        EXPECT_FALSE(sandbox::exists(kCommandScript)) << type;
    }
}

TEST_F(Launching, ApplicationsRunInTheirFolder) {
    const std::string folder = "/mnt/SDCARD/Apps/T " + kHostile;
    sandbox::makeDirs(folder);
    sandbox::writeFile(folder + "/r un'.sh", kDumper, 0644);
    AppItem app;
    app.label = "Tool";
    app.launch = folder + "/r un'.sh";
    EXPECT_EQ(loadapp_internal(&app, 3), 62);
    const std::vector<std::string> got = runScript();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], "0");
    EXPECT_EQ(got[3], "PWD=" + folder);
    EXPECT_EQ(loadapp_internal(&app, 3), 62);
    EXPECT_EQ(gRecentList.size(), 2u);  // never merged
    EXPECT_EQ(gRecentList.front().rompath, "");
    EXPECT_EQ(gRecentListChanged, 1);

    AppItem bare;
    bare.launch = "run.sh";
    sandbox::removeAll(kCommandScript);
    EXPECT_EQ(loadapp_internal(&bare, 3), -1);
    EXPECT_FALSE(sandbox::exists(kCommandScript));
}

TEST_F(Launching, OverLongLinesAreRefused) {
    sandbox::writeFile(kCommandScript, "stale");
    const std::string longRom = "/mnt/SDCARD/Roms/FC/" + std::string(2000, '\'') + ".nes";
    EXPECT_EQ(emu_loadrom_internal("Long", &emu, longRom.c_str(), "", 23, nullptr, -1), -1);
    EXPECT_FALSE(sandbox::exists(kCommandScript));
    EXPECT_TRUE(gRecentList.empty());
    AppItem app;
    app.label = "Long";
    app.launch = "/mnt/SDCARD/Apps/" + std::string(2100, 'a') + "/run.sh";
    EXPECT_EQ(loadapp_internal(&app, 3), -1);
    EXPECT_TRUE(gRecentList.empty());
    sandbox::makeDirs("/usr/kavlon/bin");
    EXPECT_EQ(defemu_loadrom_internal("Long", longRom.c_str(), "", 7, nullptr, "", "", ""), -1);
    EXPECT_FALSE(sandbox::exists(kCommandScript));
    EXPECT_TRUE(gRecentList.empty());
    // Just fitting is written.
    EXPECT_TRUE(commandFits(std::string(kCommandMax, 'a')));
    EXPECT_FALSE(commandFits(std::string(kCommandMax + 1, 'a')));
}

TEST_F(Launching, KeyLayoutBothMaps) {
    const char* config = "/sys/module/gpio_keys_polled/parameters/button_config";
    SetKeyShm(&gShmInfo, MONITOR_KEYMAP, 1);
    setupKeymap();
    EXPECT_EQ(sandbox::readFile(config), std::string("B,Y,A,X,L,R\0", 12));
    EXPECT_TRUE(sandbox::exists("/var/padrelay/rotate_270"));
    SetKeyShm(&gShmInfo, MONITOR_KEYMAP, 0);
    emu_loadrom_internal("G", &emu, rom.c_str(), "", 23, nullptr, -1);
    EXPECT_EQ(sandbox::readFile(config), std::string("A,B,X,Y,L,R\0", 12));
    EXPECT_FALSE(sandbox::exists("/var/padrelay/rotate_270"));
    // No button_config: the flag is still handled.
    sandbox::removeAll("/sys/module/gpio_keys_polled");
    SetKeyShm(&gShmInfo, MONITOR_KEYMAP, 1);
    setupKeymap();
    EXPECT_TRUE(sandbox::exists("/var/padrelay/rotate_270"));
}

TEST_F(Launching, HostFileNamesThisDevice) {
    sandbox::fakeTool(
        "ip", "printf '3: wlan0: <UP>\\n    inet 10.1.1.1/24 brd\\n    inet 192.168.4.7/24 scope\\n'");
    SetKeyShm(&gShmInfo, MONITOR_NETPLAY_MODE, 1);
    sandbox::makeDirs("/mnt/SDCARD/Imgs/FC");
    const std::string plainRom = "/mnt/SDCARD/Roms/FC/Mo\"on\\.nes";
    sandbox::writeFile("/mnt/SDCARD/Imgs/FC/Mo\"on\\.png", "png");
    EXPECT_EQ(emu_loadrom_internal("La\"bel", &emu, plainRom.c_str(), "", 23, nullptr, -1), 62);
    cJSON* host = cJSON_Parse(sandbox::readFile("/tmp/host_msg").c_str());
    ASSERT_NE(host, nullptr);
    const char* keys[] = {"label", "iconpath", "rompath", "hostip", "gametype", "gamelabel"};
    const cJSON* item = host->child;
    for (const char* key : keys) {
        ASSERT_NE(item, nullptr);
        EXPECT_STREQ(item->string, key);
        item = item->next;
    }
    EXPECT_STREQ(cJSON_GetObjectItem(host, "label")->valuestring, "La\"bel");
    EXPECT_STREQ(cJSON_GetObjectItem(host, "hostip")->valuestring, "192.168.4.7");
    EXPECT_STREQ(cJSON_GetObjectItem(host, "rompath")->valuestring, "Roms/FC/Mo\"on\\.nes");
    EXPECT_STREQ(cJSON_GetObjectItem(host, "iconpath")->valuestring, "Imgs/FC/Mo\"on\\.png");
    EXPECT_EQ(cJSON_GetObjectItem(host, "gametype")->valueint, 23);
    EXPECT_STREQ(cJSON_GetObjectItem(host, "gamelabel")->valuestring, "Fami'ly");
    cJSON_Delete(host);
    EXPECT_NE(sandbox::readFile("/tmp/wlan0_status").find("192.168.4.7"), std::string::npos);

    // Relative paths off the card, and short ones.
    EXPECT_EQ(createHostFile("x", "/mnt/UDISK/Roms/a.nes", "/a", 5, "ARCADE"), 0);
    host = cJSON_Parse(sandbox::readFile("/tmp/host_msg").c_str());
    EXPECT_STREQ(cJSON_GetObjectItem(host, "rompath")->valuestring, "Roms/a.nes");
    EXPECT_STREQ(cJSON_GetObjectItem(host, "iconpath")->valuestring, "");
    cJSON_Delete(host);

    // Joining writes no host file; no address gives none.
    sandbox::removeAll("/tmp/host_msg");
    emu_loadrom_internal("G", &emu, rom.c_str(), "", 23, "1.2.3.4", -1);
    EXPECT_FALSE(sandbox::exists("/tmp/host_msg"));
    sandbox::fakeTool("ip", "echo 'wlan0: no inet'");
    EXPECT_EQ(createHostFile("x", "/r", "", 5, "A"), -1);
    sandbox::fakeTool("ip", "exit 1");
    EXPECT_EQ(createHostFile("x", "/r", "", 5, "A"), -1);
    EXPECT_FALSE(sandbox::exists("/tmp/host_msg"));
}

TEST(ThumbPath, FromTheRomPath) {
    sandbox::makeDirs("/mnt/SDCARD/Imgs/FC/sub.png");
    sandbox::writeFile("/mnt/SDCARD/Imgs/FC/Mario.png", "png");
    std::string fallback = "skin/ic-game-580.png";
    const struct {
        std::string rom;
        std::string picture;
    } cases[] = {
        {"/mnt/SDCARD/Roms/FC/Mario.nes", "/mnt/SDCARD/Imgs/FC/Mario.png"},
        {"/mnt/SDCARD/Roms/FC/Luigi.nes", fallback},
        {"/mnt/SDCARD/Roms/FC/sub.zip", fallback},  // a folder is no picture
        {"/mnt/SDCARD/Roms/FC/NoDot", fallback},
        {"/mnt/SDCARD/Imgs/FC/Mario.x", "/mnt/SDCARD/Imgs/FC/Mario.png"},
    };
    for (auto c : cases) EXPECT_EQ(makeThumbPath(c.rom, fallback), c.picture) << c.rom;
}
