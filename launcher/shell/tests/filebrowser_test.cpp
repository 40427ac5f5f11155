// The launcher's file browser on fake trees: its keys and directory changes
// (the cache answering a second visit, the event's own copy of the path),
// its row icons, the first listing on a worker, and what choosing a file
// does: a time zone, an upgrade package by free space, a game of a built-in
// system or of a configured emulator.
#include "portico/filebrowser.h"

#include <cjson/cJSON.h>
#include <errno.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include <panora/inputcore.h>
#include <panora/screen.h>
#include <panora/textmenu.h>
#include <statora/features.h>
#include <statora/keyshm.h>

#include "events.h"
#include "headless.h"
#include "portico/dialogs.h"
#include "portico/events.h"
#include "portico/games/catalogue.h"
#include "portico/games/launch.h"
#include "portico/games/romfiles.h"
#include "portico/input.h"
#include "portico/menuwindow.h"
#include "portico/progress.h"
#include "portico/scanning.h"
#include "testsupport/sandbox.h"
#include "themescreen.h"

namespace {

using namespace portico;

const std::string kBase = "/tmp/fb/base";

TextMenuItem* rowAt(FileBrowserMenu& browser, int i) {
    return static_cast<TextMenuItem*>(static_cast<TextMenuItemProvider*>(browser.getItemByIndex(i)));
}

std::vector<std::string> labelsOf(FileBrowserMenu& browser) {
    std::vector<std::string> labels;
    for (int i = 0; i < browser.getListNum(); ++i) labels.push_back(rowAt(browser, i)->getLabel());
    return labels;
}

class FileBrowserTest : public ThemeScreenTest {
protected:
    void SetUp() override {
        ThemeScreenTest::SetUp();
        sandbox::removeAll("/tmp/fb");
        for (const char* file : {"a.gba", "notes.xyz", "sub/b.gba", "sub/deeper/c.nes"})
            sandbox::writeFile(kBase + "/" + file, "rom");
        gWinList = &mStack;
        gEmuList.clear();
        gRecentList.clear();
        events::flush();
    }
    void TearDown() override {
        freeWindows(mStack);
        gWinList = nullptr;
        gEmuList.clear();
        gRecentList.clear();
        cardStatvfs = ::statvfs;
        SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, 0);
        ThemeScreenTest::TearDown();
    }
    // The browser's answer to one pushed code.
    static int feed(FileBrowserMenu& browser, int code) {
        events::push(events::user(code));
        return browser.eventHandling();
    }
    // Confirms the focused row, then lets the browser take what it posted.
    static int enterFocused(FileBrowserMenu& browser) {
        EXPECT_EQ(feed(browser, ::KEY_A), 0);
        return browser.eventHandling();
    }
    std::vector<KavlosWindow*> mStack;
};

TEST_F(FileBrowserTest, BackKeysLeaveTheFolderAndTheBaseClosesTheBrowser) {
    FileBrowserMenu browser(kBase.c_str());
    int listings = 0;
    browser.dirBrowser().setRowMaker([&](std::vector<void*>* rows, const char* dir, bool dotDot) {
        ++listings;
        return loaddir(rows, dir, file_filter, dotDot);
    });
    EXPECT_EQ(browser.getListNum(), 0);
    EXPECT_EQ(browser.LoadDir(), 2);
    EXPECT_EQ(labelsOf(browser), (std::vector<std::string>{"sub", "a.gba"}));
    std::vector<void*>* baseRows = browser.dirBrowser().getMenu(kBase.c_str());

    EXPECT_EQ(feed(browser, ::KEY_B), STACK_CLOSE);
    EXPECT_EQ(feed(browser, ::KEY_X), STACK_CLOSE);

    EXPECT_EQ(enterFocused(browser), -1);
    EXPECT_EQ(labelsOf(browser), (std::vector<std::string>{"..", "deeper", "b.gba"}));
    EXPECT_EQ(browser.getCurrentPos(), 0);
    EXPECT_EQ(feed(browser, ::KEY_DOWN), -1);
    EXPECT_EQ(feed(browser, ::KEY_DOWN), -1);
    EXPECT_EQ(browser.getCurrentPos(), 2);
    EXPECT_EQ(feed(browser, ::KEY_DOWN), -1);  // from the last row to the first
    EXPECT_EQ(browser.getCurrentPos(), 0);
    EXPECT_EQ(feed(browser, ::KEY_UP), -1);  // and back
    EXPECT_EQ(browser.getCurrentPos(), 2);

    // B one level down: the parent's rows (from the cache), cursor on the first.
    EXPECT_EQ(feed(browser, ::KEY_B), -1);
    EXPECT_EQ(labelsOf(browser), (std::vector<std::string>{"sub", "a.gba"}));
    EXPECT_EQ(browser.getCurrentPos(), 0);
    EXPECT_EQ(browser.dirBrowser().getMenu(kBase.c_str()), baseRows);

    // The second visit of sub reads nothing.
    EXPECT_EQ(listings, 2);
    EXPECT_EQ(enterFocused(browser), -1);
    EXPECT_EQ(listings, 2);
    EXPECT_EQ(browser.getListNum(), 3);

    // The ".." row goes up; so does a posted "../" path.
    EXPECT_EQ(enterFocused(browser), -1);
    EXPECT_EQ(labelsOf(browser), (std::vector<std::string>{"sub", "a.gba"}));
    EXPECT_EQ(enterFocused(browser), -1);
    ASSERT_TRUE(postDirChange((kBase + "/sub/../").c_str()));
    EXPECT_EQ(browser.eventHandling(), -1);
    EXPECT_EQ(labelsOf(browser), (std::vector<std::string>{"sub", "a.gba"}));
    EXPECT_EQ(listings, 2);

    // Swapped, A goes back and B confirms.
    SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, 1);
    EXPECT_EQ(feed(browser, ::KEY_A), STACK_CLOSE);
    EXPECT_EQ(feed(browser, ::KEY_B), 0);
    EXPECT_EQ(browser.eventHandling(), -1);
    EXPECT_EQ(labelsOf(browser), (std::vector<std::string>{"..", "deeper", "b.gba"}));
    EXPECT_EQ(feed(browser, ::KEY_A), -1);
}

TEST_F(FileBrowserTest, StorageAndMenuCodesPassOthersAreSwallowed) {
    FileBrowserMenu browser(kBase.c_str());
    browser.LoadDir();
    for (int code : {+EVENT_SDCARD_MOUNTED, +EVENT_SDCARD_UMOUNTED, +EVENT_EXTUDISK_MOUNTED,
                     +EVENT_EXTUDISK_UMOUNTED, +EVENT_REFRESH, +::KEY_MENU_KEY})
        EXPECT_EQ(feed(browser, code), code) << code;
    for (int code :
         {+::KEY_LEFT, +::KEY_RIGHT, +::KEY_START, +::KEY_SELECT_COIN, +EVENT_BATTERY, +EVENT_MARKET_REFRESH})
        EXPECT_EQ(feed(browser, code), -1) << code;
}

TEST_F(FileBrowserTest, FolderEventKeepsItsPathWhenTheListingIsGone) {
    FileBrowserMenu browser(kBase.c_str());
    browser.LoadDir();
    // The folder row posts its path; its listing is dropped before the event
    // is taken (the cache trimmed, a new start).
    EXPECT_EQ(browser.select(), 0);
    browser.dirBrowser().freeCache();
    browser.LoadDir();
    EXPECT_EQ(browser.eventHandling(), -1);
    EXPECT_EQ(labelsOf(browser), (std::vector<std::string>{"..", "deeper", "b.gba"}));
}

TEST_F(FileBrowserTest, FolderEventNoBrowserTakesIsReleased) {
    // Read by a window that asks for no event: the path's copy is freed
    // (the leak check of the test run would report it otherwise).
    ASSERT_TRUE(postDirChange((kBase + "/sub").c_str()));
    EXPECT_EQ(wait_event(), EVENT_CHDIR);
}

TEST_F(FileBrowserTest, RowIconsByKind) {
    FileBrowserMenu browser(kBase.c_str());
    browser.LoadDir();
    ASSERT_NE(browser.mTypeIcons[0], nullptr);
    ASSERT_NE(browser.mTypeIcons[1], nullptr);
    ASSERT_NE(browser.mFileIcon, nullptr);
    EXPECT_EQ(browser.iconOf(rowAt(browser, 0)), browser.mTypeIcons[1]);  // sub
    EXPECT_EQ(browser.iconOf(rowAt(browser, 1)), browser.mTypeIcons[0]);  // a.gba

    sandbox::writeFile("/usr/share/zoneinfo/Europe/Paris", "TZif");
    sandbox::writeFile("/usr/share/zoneinfo/UTC", "TZif");
    FileBrowserMenu zones("/usr/share/zoneinfo");
    zones.LoadDir();
    ASSERT_GE(zones.getListNum(), 2);
    for (int i = 0; i < zones.getListNum(); ++i) {
        TextMenuItem* row = rowAt(zones, i);
        auto* action = dynamic_cast<::FileAction*>(row->getAction());
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(zones.iconOf(row),
                  action->mFileType == DIR_ENTRY_FOLDER ? zones.mTypeIcons[1] : zones.mFileIcon)
            << row->getLabel();
    }
    // A row without a file action, and a missing game icon, take the file icon.
    TextMenuItem plain("plain", nullptr, nullptr, false);
    EXPECT_EQ(browser.iconOf(&plain), browser.mFileIcon);
    delete browser.mTypeIcons[0];
    browser.mTypeIcons[0] = nullptr;
    EXPECT_EQ(browser.iconOf(rowAt(browser, 1)), browser.mFileIcon);

    // Six rows drawn at most, from an unset range.
    for (int i = 0; i < 9; ++i) sandbox::writeFile(kBase + "/many/" + std::to_string(i) + ".gba", "rom");
    FileBrowserMenu many((kBase + "/many").c_str());
    SDL_Rect area = {100, 80, 1080, 580};
    many.setRect(area);
    many.LoadDir();
    many.draw();
    EXPECT_EQ(many.getFirst(), 0);
    EXPECT_EQ(many.getLast(), 5);
    for (int i = 0; i < 8; ++i) many.moveForward();
    background->render(nullptr, nullptr);
    many.draw();
    ScreenUpdateAndFlip();
    SDL_Surface* frame = headless::readWindow();
    headless::keepFrame(frame, "filebrowser-rows.png");
    SDL_FreeSurface(frame);
    EXPECT_EQ(many.getFirst(), 3);
    EXPECT_EQ(many.getLast(), 8);
}

TEST_F(FileBrowserTest, FirstListingOnAWorkerWhileTheWaitScreenRuns) {
    FileBrowserMenu browser(kBase.c_str());
    sScanning.store(1);
    SDL_Thread* worker = SDL_CreateThread(prepare_file_browser_thread, "rombrowser", &browser);
    ASSERT_NE(worker, nullptr);
    drawprogress("LOADING", SDL_Rect{610, 345, 70, 40}, false);
    SDL_WaitThread(worker, nullptr);
    EXPECT_EQ(sScanning.load(), 0);
    EXPECT_EQ(labelsOf(browser), (std::vector<std::string>{"sub", "a.gba"}));
}

// Chooses the file at path, as its row in the browser would.
int choose(const std::string& path, int kind = DIR_ENTRY_FILE) {
    const std::string name = path.substr(path.rfind('/') + 1);
    std::unique_ptr<TextMenuItem> row(makeFileRow(name.c_str(), path.c_str(), kind));
    return row->getAction()->dowork(static_cast<TextMenuItemProvider*>(row.get()));
}

TEST_F(FileBrowserTest, ZoneFileBecomesTheTimeZoneOnlyBelowTheZoneFolder) {
    const std::string paris = "/usr/share/zoneinfo/Europe/Paris";
    sandbox::writeFile(paris, "TZif");
    sandbox::writeFile("/tmp/localtime", "old");
    EXPECT_EQ(choose(paris), STACK_CLOSE);
    char link[256] = {};
    ASSERT_GT(readlink("/tmp/localtime", link, sizeof link - 1), 0);
    EXPECT_EQ(std::string(link), paris);
    EXPECT_STREQ(getTimeZone(), "Europe/Paris");
    cJSON* saved = cJSON_Parse(sandbox::readFile(SYSTEM_STATE_FILE).c_str());
    EXPECT_STREQ(cJSON_GetStringValue(cJSON_GetObjectItem(saved, "timezone")), "Europe/Paris");
    cJSON_Delete(saved);

    // A zone file that has gone closes the chooser and changes nothing.
    EXPECT_EQ(choose("/usr/share/zoneinfo/Europe/Gone"), STACK_CLOSE);
    EXPECT_STREQ(getTimeZone(), "Europe/Paris");

    // A card file below a folder of the same name is a game, not a zone.
    unlink("/tmp/localtime");
    const std::string game = "/mnt/SDCARD/usr/share/zoneinfo/Zelda.gba";
    sandbox::writeFile(game, "rom");
    EXPECT_EQ(choose(game), STACK_QUIT);
    EXPECT_FALSE(sandbox::exists("/tmp/localtime"));
    EXPECT_STREQ(getTimeZone(), "Europe/Paris");
    sandbox::removeAll(kCommandScript);
}

// The card's statvfs as the fake gives it.
struct FakeCard {
    int result = 0;
    unsigned long bsize = 4096;
    unsigned long long blocks = 1ULL << 22;  // 16 GiB
    unsigned long long freeBlocks = 0;
};
FakeCard gCard;
int fakeStatvfs(const char*, struct statvfs* out) {
    if (gCard.result != 0) {
        errno = EIO;
        return gCard.result;
    }
    *out = {};
    out->f_bsize = gCard.bsize;
    out->f_blocks = gCard.blocks;
    out->f_bfree = gCard.freeBlocks;
    return 0;
}

TEST_F(FileBrowserTest, UpgradePackageNeedsFiveHundredMegabytesFree) {
    cardStatvfs = fakeStatvfs;
    const std::string package = "/mnt/SDCARD/KAVLON_A133_v2.img";
    sandbox::writeFile(package, "img");
    struct Case {
        const char* what;
        FakeCard card;
        int noticeMb;  // -1: the dialog opens
    };
    const Case cases[] = {
        {"500 MB", {0, 4096, 1ULL << 22, 500ULL * 256}, -1},
        {"499 MB", {0, 4096, 1ULL << 22, 499ULL * 256}, 499},
        {"statvfs fails", {-1, 4096, 1ULL << 22, 500ULL * 256}, 0},
        {"a card of 256 MB", {0, 4096, 65535, 65535}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freeWindows(mStack);
        gCard = c.card;
        EXPECT_EQ(choose(package), 0);
        ASSERT_EQ(mStack.size(), 1u);
        if (c.noticeMb >= 0) {
            auto* notice = dynamic_cast<NotifyWindow*>(mStack.back());
            ASSERT_NE(notice, nullptr);
            EXPECT_EQ(notice->text(), "SD space low\n" + std::to_string(c.noticeMb) + "M left");
            continue;
        }
        auto* dialog = dynamic_cast<DialogWindow*>(mStack.back());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->mTitleIndex, 56);
        EXPECT_EQ(dialog->mMessageIndex, 57);
        EXPECT_NE(dialog->snapshot(), nullptr);
        // The shared text is rewritten (the wait screen's counter) before the
        // user answers: the dialog still upgrades the package it was opened for.
        sScanning.store(0);
        drawprogress("LOADING", SDL_Rect{610, 345, 70, 40}, true);
        snprintf(cmdbuf, sizeof cmdbuf, "%s", "/mnt/SDCARD/KAVLON_other.img");
        EXPECT_EQ(dialog->handleOK(), STACK_QUIT);
        EXPECT_EQ(sandbox::readFile(kUpgradeRequestFile), package);
    }
    // The prefix in any case.
    freeWindows(mStack);
    gCard = {0, 4096, 1ULL << 22, 600ULL * 256};
    sandbox::writeFile("/mnt/SDCARD/kavlon_small.img", "img");
    EXPECT_EQ(choose("/mnt/SDCARD/kavlon_small.img"), 0);
    EXPECT_NE(dynamic_cast<DialogWindow*>(mStack.back()), nullptr);
}

TEST_F(FileBrowserTest, GamesLaunchWithTheirSystemOrEmulatorAndPicture) {
    EmuItem nds;
    nds.label = "NDS";
    nds.launch = "/mnt/SDCARD/Emus/NDS/launch.sh";
    nds.imgpath = "/mnt/SDCARD/Imgs/NDS";
    nds.extlist = {"nds", "zip"};
    EmuItem other;
    other.label = "Other";
    other.launch = "/mnt/SDCARD/Emus/Other/launch.sh";
    other.extlist = {""};  // an empty extension claims nothing
    gEmuList = {other, nds};

    struct Case {
        const char* path;
        int result;
        const char* picture;  // recorded in the recent list; null: nothing launched
        const char* launch;
    };
    const Case cases[] = {
        {"/mnt/SDCARD/Roms/GBA/Zelda.gba", STACK_QUIT, "/mnt/SDCARD/Imgs/GBA/Zelda.png", ""},
        {"/mnt/SDCARD/Roms/PS/Crash.CUE", STACK_QUIT, "/mnt/SDCARD/Imgs/PS/Crash.png", ""},
        {"/mnt/SDCARD/Roms/NDS/Mario Kart.NDS", STACK_QUIT, "/mnt/SDCARD/Imgs/NDS/Mario Kart.png",
         "/mnt/SDCARD/Emus/NDS/launch.sh"},
        {"/mnt/SDCARD/Roms/NDS/pack.zip7", STACK_QUIT, "/mnt/SDCARD/Imgs/NDS/pack.png",
         "/mnt/SDCARD/Emus/NDS/launch.sh"},
        {"/mnt/SDCARD/readme.txt", 0, nullptr, nullptr},
        {"/mnt/SDCARD/LICENSE", -1, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        gRecentList.clear();
        sandbox::removeAll(kCommandScript);
        sandbox::writeFile(c.path, "rom");
        EXPECT_EQ(choose(c.path), c.result);
        if (!c.picture) {
            EXPECT_TRUE(gRecentList.empty());
            EXPECT_FALSE(sandbox::exists(kCommandScript));
            continue;
        }
        ASSERT_FALSE(gRecentList.empty());
        EXPECT_EQ(gRecentList.front().imgpath, c.picture);
        EXPECT_EQ(gRecentList.front().rompath, c.path);
        EXPECT_EQ(gRecentList.front().launch, c.launch);
        if (*c.launch) {
            EXPECT_NE(sandbox::readFile(kCommandScript).find(c.launch), std::string::npos);
        }
    }
    sandbox::removeAll(kCommandScript);
}

}  // namespace
