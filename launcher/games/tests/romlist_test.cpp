// The ROM list over a database the indexer builds from a fixture card: the
// pages its moves fetch, the wrap rules, restored positions, letter jumps
// with their toasts, searching the whole table, deleting a game, rebuilding
// on request, and the worker under fast scrolling and destruction.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <SDL2/SDL.h>

#include <memory>
#include <string>
#include <vector>

#include <panora/pinyin.h>

#include "events.h"
#include "headless.h"
#include "portico/events.h"
#include "portico/games/catalogue.h"
#include "portico/games/favourites.h"
#include "portico/games/launch.h"
#include "portico/games/recent.h"
#include "portico/games/romdb.h"
#include "portico/lang.h"
#include "portico/scanning.h"
#include "portico/toast.h"
#include "portico/window.h"
#include "romrows.h"
#include "testsupport/sandbox.h"

namespace {

const std::string kRoms = "/mnt/SDCARD/Roms/FC";

using romrows::cached;

// One press of a letter-jump key (e previous, t next), through the redraw
// events the worker posts meanwhile.
void press(DBCachedTextMenu& list, SDL_Keycode key) {
    const int code = key == SDLK_e ? portico::KEY_HOTKEY3 : portico::KEY_HOTKEY4;
    events::flush();
    events::push(events::keyUp(key));
    for (int i = 0; i < 100 && list.eventHandling() != code; ++i) {
    }
}

std::string labelOf(DBCachedTextMenu& list, int index) {
    auto* row = static_cast<TextMenuItemProvider*>(list.getItemByIndex(index));
    return row ? row->getLabel() : "(none)";
}

std::vector<std::string> labels(DBCachedTextMenu& list, int first, int last) {
    std::vector<std::string> out;
    for (int i = first; i <= last; ++i) out.push_back(labelOf(list, i));
    return out;
}

class RomList : public ::testing::Test {
protected:
    void SetUp() override {
        headless::initSdl();
        InitPinYinMap();
        unsetenv("KAVLON_ROMLABEL");
        sandbox::removeAll("/mnt/SDCARD");
        sandbox::makeDirs("/tmp/kavlon_osd");
        clearEmusApps();
        gRomIdxs.clear();
        emu.label = "FC";
        emu.rompath = kRoms;
        emu.launch = "/mnt/SDCARD/Emus/FC/launch.sh";
    }
    void TearDown() override {
        list.reset();
        events::flush();
        clearEmusApps();
    }
    void card(const std::vector<std::string>& files) {
        for (const std::string& file : files) sandbox::writeFile(kRoms + "/" + file, "x");
    }
    // The list as the ROM list window opens it: the preparation, then the
    // first page.
    void open(const std::string& ppath = "") {
        list = std::make_unique<DBCachedTextMenu>("FC", &emu, 23, "", nullptr, nullptr);
        PrepareRomBrowserData data{list.get(), &emu, 23, ppath, ""};
        testing::internal::CaptureStdout();
        prepare_rom_browser_menu_thread(&data);
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(cached(*list, 0, std::min(5, list->getListNum() - 1)));
    }
    EmuItem emu;
    std::unique_ptr<DBCachedTextMenu> list;
};

// Folders A and B, games whose initials begin with a, B and b.
const std::vector<std::string> kLetters = {"Alpha/in.nes", "Beta/deep.nes", "aa.nes",
                                           "ab.nes",       "Ba.nes",        "bb.nes"};

}  // namespace

TEST_F(RomList, PagesMovesAndWrapRules) {
    std::vector<std::string> files = kLetters;
    for (int i = 0; i < 14; ++i) files.push_back("c" + std::string(1, static_cast<char>('a' + i)) + ".nes");
    card(files);
    open();
    ASSERT_EQ(list->getListNum(), 20);
    EXPECT_EQ(labels(*list, 0, 5), (std::vector<std::string>{"Alpha", "Beta", "aa", "ab", "Ba", "bb"}));
    auto* folder = dynamic_cast<EmuAction*>(static_cast<TextMenuItem*>(list->getItemByIndex(0))->getAction());
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->mFolderType, 1);
    EXPECT_EQ(folder->mFolderName, "Alpha");
    EXPECT_FALSE(folder->mGameFlag);
    auto* game = dynamic_cast<EmuAction*>(static_cast<TextMenuItem*>(list->getItemByIndex(2))->getAction());
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->mRomPath, kRoms + "/aa.nes");
    EXPECT_TRUE(game->mGameFlag);
    EXPECT_EQ(game->mWinType, 23);
    EXPECT_EQ(list->getItemByIndex(6), nullptr);  // never fetched, never asked for

    // Backward at row 0: 66 without wrap-around, the last row with it.
    list->setWrap(false);
    EXPECT_EQ(list->moveBackward(), 66);
    EXPECT_EQ(list->getCurrentPos(), 0);
    list->setWrap(true);
    EXPECT_EQ(list->moveBackward(), -1);
    EXPECT_EQ(list->getCurrentPos(), 19);
    EXPECT_TRUE(cached(*list, 14, 19));  // the six rows ending at the cursor
    EXPECT_EQ(labelOf(*list, 19), "cn");
    // Forward from the last row wraps, whatever the flag.
    list->setWrap(false);
    EXPECT_EQ(list->moveForward(), 0);
    EXPECT_EQ(list->getCurrentPos(), 0);
    // Paging: held at both ends, each page's rows fetched.
    const struct {
        int (DBCachedTextMenu::*move)();
        int cursor, first, last;
    } pages[] = {
        {&DBCachedTextMenu::pageDown, 6, 6, 11},   {&DBCachedTextMenu::pageDown, 12, 12, 17},
        {&DBCachedTextMenu::pageDown, 18, 18, 19}, {&DBCachedTextMenu::pageDown, 19, 19, 19},
        {&DBCachedTextMenu::pageUp, 13, 8, 13},    {&DBCachedTextMenu::pageUp, 7, 2, 7},
        {&DBCachedTextMenu::pageUp, 1, 0, 1},      {&DBCachedTextMenu::pageUp, 0, 0, 0},
    };
    for (const auto& page : pages) {
        EXPECT_EQ(((*list).*page.move)(), 0);
        EXPECT_EQ(list->getCurrentPos(), page.cursor);
        EXPECT_TRUE(cached(*list, page.first, page.last)) << page.cursor;
    }
    EXPECT_EQ(labelOf(*list, 12), "cg");

    // Positions out of range leave the cursor and the page.
    list->restorePos(10, 8, 13);
    EXPECT_EQ(list->getCurrentPos(), 10);
    for (auto bad : {std::vector<int>{20, 8, 13}, {-1, 25, 30}, {10, 8, 20}}) {
        list->restorePos(bad[0], bad[1], bad[2]);
        EXPECT_EQ(list->getCurrentPos(), 10);
        EXPECT_EQ(list->getFirst(), 8);
        EXPECT_EQ(list->getLast(), 13);
    }
}

TEST_F(RomList, EmptyFolderListsNothing) {
    sandbox::makeDirs(kRoms);
    open();
    EXPECT_EQ(list->getListNum(), 0);
    EXPECT_EQ(list->moveForward(), 0);
    EXPECT_EQ(list->pageDown(), 0);
    EXPECT_EQ(list->getCurrentPos(), 0);
    EXPECT_EQ(list->getItemByIndex(0), nullptr);
}

TEST_F(RomList, LetterJumpsAndTheirToasts) {
    card(kLetters);
    open();
    const std::string folderToast = portico::toastDocument(getLangStr(204), false);
    const struct {
        int from;
        SDL_Keycode key;  // e previous group, t next group
        int to;
        std::string toast;
    } jumps[] = {
        {3, SDLK_t, 4, portico::toastDocument("B", true)},  // ab to ba
        {4, SDLK_e, 2, portico::toastDocument("A", true)},  // ba to aa
        {2, SDLK_e, 0, folderToast},                        // aa to the folders
        {1, SDLK_t, 2, portico::toastDocument("A", true)},  // folder B to the first game
        {5, SDLK_t, 5, ""},                                 // the last group: no later group
        {0, SDLK_e, 0, ""},                                 // a folder row has no group before
    };
    for (const auto& jump : jumps) {
        sandbox::removeAll(portico::kToastFile);
        list->restorePos(jump.from, 0, 5);
        ASSERT_TRUE(cached(*list, 0, 5));
        press(*list, jump.key);
        EXPECT_EQ(list->getCurrentPos(), jump.to) << jump.from;
        const std::string toast =
            sandbox::exists(portico::kToastFile) ? sandbox::readFile(portico::kToastFile) : "";
        if (jump.toast.empty())
            EXPECT_EQ(toast, "") << jump.from;
        else
            EXPECT_NE(toast.find(jump.toast), std::string::npos) << jump.from << ": " << toast;
    }
}

TEST_F(RomList, JumpOnARowNotCachedOnlyFetches) {
    std::vector<std::string> files = kLetters;
    for (int i = 0; i < 10; ++i) files.push_back("c" + std::string(1, static_cast<char>('a' + i)) + ".nes");
    card(files);
    open();
    // The cursor on row 12 (cg); the page still at the top, so only rows 0
    // to 5 were ever asked for.
    list->restorePos(12, -1, -1);
    ASSERT_EQ(list->getItemByIndex(12), nullptr);
    press(*list, SDLK_e);
    EXPECT_EQ(list->getCurrentPos(), 12);
    // The press fetched the rows around the cursor; the next one jumps to
    // the first game of B.
    ASSERT_TRUE(cached(*list, 7, 12));
    press(*list, SDLK_e);
    EXPECT_EQ(list->getCurrentPos(), 4);
}

TEST_F(RomList, SearchCoversTheWholeTableWithoutFolderRows) {
    card({"Hacks/Mario.nes", "Super Mario.nes", "Tom's Game.nes", "100%_done.nes", "1000 done.nes",
          "Zelda.nes"});
    open();
    ASSERT_EQ(list->getListNum(), 6);
    list->restorePos(2, 0, 5);
    list->search("mar");
    EXPECT_EQ(list->getListNum(), 2);
    EXPECT_EQ(list->getCurrentPos(), 0);
    ASSERT_TRUE(cached(*list, 0, 1));
    EXPECT_EQ(labels(*list, 0, 1), (std::vector<std::string>{"Mario", "Super Mario"}));
    auto* row = static_cast<TextMenuItem*>(list->getItemByIndex(0));
    EXPECT_EQ(row->getSubLabel(), "FC");
    EXPECT_EQ(row->getLabelIcon(), nullptr);
    // The folder list's place was recorded before the switch.
    ASSERT_EQ(gRomIdxs.size(), 1u);
    EXPECT_EQ(gRomIdxs[0].rompath, kRoms);
    EXPECT_EQ(gRomIdxs[0].pos, 2);

    // Quotes, '%' and '_' are the texts they are.
    const struct {
        const char* text;
        std::vector<std::string> rows;
    } searches[] = {
        {"'", {"Tom's Game"}},
        {"%", {"100%_done"}},
        {"_", {"100%_done"}},
        {"0%", {"100%_done"}},
        {"zel", {"Zelda"}},
        {"xyz", {}},
        {"", {}},
    };
    for (const auto& s : searches) {
        list->search(s.text);
        EXPECT_EQ(list->getListNum(), static_cast<int>(s.rows.size())) << s.text;
        if (!s.rows.empty()) {
            ASSERT_TRUE(cached(*list, 0, static_cast<int>(s.rows.size()) - 1));
            EXPECT_EQ(labels(*list, 0, static_cast<int>(s.rows.size()) - 1), s.rows) << s.text;
        }
    }
}

TEST_F(RomList, RemovingAGameTakesItsFileRowFavouriteAndRecentEntry) {
    card({"Mario.nes", "Mario Kart.nes", "Zelda.nes"});
    open();
    ASSERT_EQ(labels(*list, 0, 2), (std::vector<std::string>{"Mario", "Mario Kart", "Zelda"}));
    const std::string mario = kRoms + "/Mario.nes";
    const std::string kartLine =
        R"({"label":"Mario Kart","launch":"/l","type":23,"rompath":")" + kRoms + R"(/Mario Kart.nes"})";
    sandbox::writeFile(kFavouritesFile, R"({"label":"Mario","launch":"/l","type":23,"rompath":")" + mario +
                                            "\"}\n" + kartLine + "\n");
    gRecentList.clear();
    add2RecentList("Mario", "/l", mario.c_str(), "", 23, false);
    add2RecentList("Zelda", "/l", (kRoms + "/Zelda.nes").c_str(), "", 23, false);
    gFavoriteChanged = gRecentListChanged = 0;

    list->removeItem(0);
    EXPECT_FALSE(sandbox::exists(mario));
    EXPECT_EQ(list->getListNum(), 2);
    ASSERT_TRUE(cached(*list, 0, 1));
    EXPECT_EQ(labels(*list, 0, 1), (std::vector<std::string>{"Mario Kart", "Zelda"}));
    EXPECT_EQ(sandbox::readFile(kFavouritesFile), kartLine + "\n");
    ASSERT_EQ(gRecentList.size(), 1u);
    EXPECT_EQ(gRecentList.front().label, "Zelda");
    EXPECT_EQ(gFavoriteChanged, 1);
    EXPECT_EQ(gRecentListChanged, 1);
    // Favourite marks come from the file.
    EXPECT_TRUE(static_cast<TextMenuItem*>(list->getItemByIndex(0))->isFavourite());
    EXPECT_FALSE(static_cast<TextMenuItem*>(list->getItemByIndex(1))->isFavourite());

    // A row that is not cached is not removed.
    list->removeItem(7);
    EXPECT_EQ(list->getListNum(), 2);
}

TEST_F(RomList, RefreshRebuildsTheDatabaseFromTheDisk) {
    card({"Mario.nes"});
    open();
    ASSERT_EQ(list->getListNum(), 1);
    card({"Zelda.nes", "Metroid.nes"});
    EXPECT_EQ(list->onUnhandledEvent(56), -1);
    EXPECT_EQ(list->getListNum(), 3);
    EXPECT_EQ(sScanning.load(), 0);
    ASSERT_TRUE(cached(*list, 0, 2));
    EXPECT_EQ(labels(*list, 0, 2), (std::vector<std::string>{"Mario", "Metroid", "Zelda"}));
    // Other codes, or an emulator without a folder: nothing.
    EXPECT_EQ(list->onUnhandledEvent(55), -1);
    emu.rompath.clear();
    EXPECT_EQ(list->onUnhandledEvent(56), -1);
    EXPECT_EQ(list->getListNum(), 3);
}

TEST_F(RomList, FastScrollingAndDestructionWithJobsQueued) {
    std::vector<std::string> files;
    for (int i = 0; i < 300; ++i) files.push_back("g" + std::to_string(1000 + i) + ".nes");
    card(files);
    for (int round = 0; round < 3; ++round) {
        open();
        ASSERT_EQ(list->getListNum(), 300);
        // Far more moves than the queue holds; rows read while the worker
        // fills and evicts the cache.
        for (int i = 0; i < 400; ++i) {
            list->moveForward();
            auto* row = static_cast<TextMenuItemProvider*>(list->getItemByIndex(list->getCurrentPos()));
            if (row) {
                EXPECT_FALSE(row->getLabel().empty());
            }
        }
        EXPECT_EQ(list->getCurrentPos(), 100);
        EXPECT_TRUE(cached(*list, 100, 105));
        for (int i = 0; i < 50; ++i) list->pageUp();
        list.reset();  // jobs still queued
        events::flush();
    }
}
