// The system page's four confirmed actions on a fake device tree: their
// dialogs and progress texts, Cancel, what the factory reset removes and
// rewrites (and everything it leaves), and what the refresh of the game
// lists keeps.
#include "portico/system/sysactions.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "pagescreen.h"
#include "portico/dialogs.h"
#include "portico/events.h"
#include "portico/games/catalogue.h"
#include "portico/games/favourites.h"
#include "portico/progress.h"
#include "portico/system/hostapd.h"
#include "portico/window.h"
#include "testsupport/sandbox.h"

namespace {

using namespace portico;

const std::string kHostapdBefore =
    "interface=wlan0\nssid=My Own\nchannel=6\nwpa_passphrase=mine1234\nwpa=3\n";
const std::string kFactoryWpa = "ctrl_interface=/etc/wifi/sockets\nupdate_config=1\n";

// What the reset removes.
const std::set<std::string> kRemoved = {
    "/mnt/SDCARD/Roms/FC/FC_cache.db",
    "/mnt/SDCARD/Roms/FC/FC_cache7.db",
    "/mnt/SDCARD/Roms/GBA/GBA_cache7.db",
    "/mnt/SDCARD/Roms/ARCADE/.mame4all/configs/default.cfg",
    "/mnt/SDCARD/Roms/FC/.fceux/fceux.cfg",
    "/mnt/SDCARD/Roms/FC/.fceux/cfg/moon.cfg",
    "/mnt/romwinidx.json",
    "/mnt/SDCARD/Roms/favourite2.json",
    "/mnt/SDCARD/Roms/recentlist.json",
    "/mnt/UDISK/system.json",
    "/mnt/UDISK/.inited.lang",
    "/mnt/UDISK/player.json",
    "/mnt/UDISK/moonlight.json",
};
// What stays as it is.
const std::vector<std::string> kKept = {
    "/mnt/SDCARD/Roms/FC/Moon Harbour.nes",
    "/mnt/SDCARD/Roms/FC/.FC_cache7.db",
    "/mnt/SDCARD/Roms/GBA/Tide.gba",
    "/mnt/SDCARD/Imgs/FC/Moon Harbour.png",
    "/mnt/SDCARD/Roms/ARCADE/.mame4all/configs/keep.ini",
    "/mnt/SDCARD/Roms/FC/.fceux/notes.txt",
    "/mnt/SDCARD/Saves/moon.sav",
    "/mnt/UDISK/Themes/Blue/config.json",
    "/mnt/UDISK/other.json",
};

void tree(const std::string& folder, std::map<std::string, std::string>* files) {
    DIR* d = opendir(folder.c_str());
    if (!d)
        return;
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string path = folder + "/" + name;
        struct stat st;
        if (lstat(path.c_str(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode))
            tree(path, files);
        else
            (*files)[path] = sandbox::readFile(path);
    }
    closedir(d);
}

std::map<std::string, std::string> files() {
    std::map<std::string, std::string> out;
    for (const char* root : {"/mnt", "/etc/wifi"}) tree(root, &out);
    return out;
}

class SystemActions : public PageScreenTest {
protected:
    void SetUp() override {
        PageScreenTest::SetUp();
        powerOffSleep = [](unsigned) {};
        for (const char* root : {"/mnt/SDCARD", "/mnt/UDISK", "/mnt/romwinidx.json", "/etc/wifi"})
            sandbox::removeAll(root);
        for (const std::string& path : kRemoved) sandbox::writeFile(path, "old " + path);
        for (const std::string& path : kKept) sandbox::writeFile(path, "keep " + path);
        sandbox::writeFile(kWpaSupplicantConf, kFactoryWpa + "network={\n\tssid=\"Home\"\n}\n");
        sandbox::writeFile(kWpaSupplicantFactory, kFactoryWpa);
        sandbox::writeFile(kHostapdConf, kHostapdBefore);
        gEmuList = {EmuItem{}, EmuItem{}};
        gEmuList[0].rompath = "/mnt/SDCARD/Roms/FC";
        gEmuList[1].rompath = "/mnt/SDCARD/Roms/GBA";
        gRecentList = {RecentItem{"Moon Harbour", "/mnt/SDCARD/Roms/FC/Moon Harbour.nes", "", "", 23}};
        gFavoriteChanged = 0;
        gRecentListChanged = 0;
        sandbox::clearAllToolCalls();
    }
    void TearDown() override {
        gEmuList.clear();
        gRecentList.clear();
        PageScreenTest::TearDown();
    }
    DialogWindow* pushedDialog() {
        if (mWindows.size() != 1)
            return nullptr;
        return dynamic_cast<DialogWindow*>(mWindows.back());
    }
    // OK on the dialog: the progress dialog it queues, run to its end.
    void confirm(DialogWindow& dialog, int progressText) {
        EXPECT_EQ(dialog.handleOK(), STACK_CLOSE_TOP);
        ASSERT_EQ(gPopupList.size(), 1u);
        auto* progress = dynamic_cast<ProgressDialog*>(gPopupList.back());
        ASSERT_NE(progress, nullptr);
        EXPECT_EQ(progress->mTitleId, progressText);
        progress->quit();
        clearPopupList();
    }
};

TEST_F(SystemActions, DialogsAndTheirWork) {
    PowerOffAction powerOff;
    RebootEfexAction flash;
    FactoryResetAction reset;
    RefreshRomsAction refresh;
    struct Case {
        const char* what;
        Action* action;
        int title;
        int message;
        int progress;
        std::vector<std::string> lastCall;
    };
    const Case cases[] = {
        {"power off", &powerOff, 86, 86, 86, {"poweroff"}},
        {"flash mode", &flash, 29, 146, 29, {"reboot", "efex"}},
        {"factory reset", &reset, 67, 68, 70, {"reboot"}},
        {"refresh", &refresh, 54, 69, 53, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = files();
        EXPECT_EQ(c.action->dowork(nullptr), 0);
        DialogWindow* dialog = pushedDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->mTitleIndex, c.title);
        EXPECT_EQ(dialog->mMessageIndex, c.message);
        EXPECT_NE(dialog->snapshot(), nullptr);

        // Cancel changes nothing.
        EXPECT_EQ(dialog->handleCancel(), STACK_CLOSE);
        EXPECT_TRUE(gPopupList.empty());
        EXPECT_EQ(files(), before);
        EXPECT_TRUE(sandbox::allToolCalls().empty());

        confirm(*dialog, c.progress);
        delete mWindows.back();
        mWindows.clear();
        const auto calls = sandbox::allToolCalls();
        if (c.lastCall.empty()) {
            EXPECT_TRUE(calls.empty());
        } else {
            ASSERT_FALSE(calls.empty());
            std::vector<std::string> expected = c.lastCall;
            std::vector<std::string> last = calls.back();
            EXPECT_EQ(last, expected);
        }
        sandbox::clearAllToolCalls();
    }
}

TEST_F(SystemActions, FactoryResetRemovesOnlyWhatItNames) {
    const auto before = files();
    EXPECT_EQ(removeuserdata(nullptr), STACK_CLOSE);
    const auto after = files();

    std::set<std::string> gone;
    for (const auto& [path, text] : before)
        if (!after.count(path))
            gone.insert(path);
    EXPECT_EQ(gone, kRemoved);
    for (const std::string& path : kKept) EXPECT_EQ(after.at(path), "keep " + path) << path;
    std::set<std::string> changed;
    for (const auto& [path, text] : after)
        if (before.at(path) != text)
            changed.insert(path);
    EXPECT_EQ(changed, (std::set<std::string>{kWpaSupplicantConf, kHostapdConf}));

    EXPECT_EQ(after.at(kWpaSupplicantConf), kFactoryWpa);
    EXPECT_EQ(after.at(kHostapdConf), "interface=wlan0\nssid=KAVLON-AP\nchannel=6\nwpa_passphrase=" +
                                          std::string(kFactoryHotspotPassphrase) + "\nwpa=3\n");
    EXPECT_EQ(std::string(kFactoryHotspotPassphrase), "40917263");
    EXPECT_TRUE(gRecentList.empty());
    EXPECT_EQ(gFavoriteChanged, 1);
    EXPECT_EQ(gRecentListChanged, 1);
    // Everything was removed by the launcher itself: the restart is the one
    // outside program, and the last.
    EXPECT_EQ(sandbox::allToolCalls(), (std::vector<std::vector<std::string>>{{"reboot"}}));
}

TEST_F(SystemActions, FactoryResetOnABareDevice) {
    for (const char* root : {"/mnt/SDCARD", "/mnt/UDISK", "/mnt/romwinidx.json"}) sandbox::removeAll(root);
    sandbox::removeAll(kWpaSupplicantFactory);
    sandbox::removeAll(kHostapdConf);
    const std::string saved = sandbox::readFile(kWpaSupplicantConf);
    EXPECT_EQ(removeuserdata(nullptr), STACK_CLOSE);
    // Without a factory copy the client's configuration stays; without a
    // hotspot configuration none is made.
    EXPECT_EQ(sandbox::readFile(kWpaSupplicantConf), saved);
    EXPECT_FALSE(sandbox::exists(kHostapdConf));
    EXPECT_EQ(sandbox::allToolCalls(), (std::vector<std::vector<std::string>>{{"reboot"}}));
}

TEST_F(SystemActions, RefreshKeepsFavouritesRecentListAndSettings) {
    const auto before = files();
    RefreshRomsAction refresh;
    refresh.dowork(nullptr);
    DialogWindow* dialog = pushedDialog();
    ASSERT_NE(dialog, nullptr);
    confirm(*dialog, 53);
    const auto after = files();
    for (const char* kept : {"/mnt/SDCARD/Roms/favourite2.json", "/mnt/SDCARD/Roms/recentlist.json",
                             "/mnt/UDISK/system.json", "/mnt/UDISK/player.json"})
        EXPECT_EQ(after.at(kept), before.at(kept)) << kept;
    for (const char* removed :
         {"/mnt/SDCARD/Roms/FC/FC_cache7.db", "/mnt/SDCARD/Roms/FC/.fceux/fceux.cfg",
          "/mnt/SDCARD/Roms/ARCADE/.mame4all/configs/default.cfg", "/mnt/romwinidx.json"})
        EXPECT_EQ(after.count(removed), 0u) << removed;
    EXPECT_EQ(after.at(kHostapdConf), kHostapdBefore);
    EXPECT_EQ(gRecentList.size(), 1u);
}

}  // namespace
