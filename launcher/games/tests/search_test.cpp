// Game search over fixture databases: the global list's row mapping, the
// fetches its moves queue, what a search finds in each database and which
// databases it leaves out (without creating any), and both search windows
// driven through their keys: the focus between keyboard and list, the
// confirm swap, held keys paging, the game popup, launching, and saving and
// restoring their state. Frames are kept as PNG with PANORA_TEST_FRAMES.
#include "portico/games/search.h"

#include <cjson/cJSON.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <SDL2/SDL.h>

#include <memory>
#include <string>
#include <vector>

#include <panora/pinyin.h>
#include <panora/screen.h>
#include <statora/keyshm.h>

#include "../../shell/tests/themescreen.h"
#include "events.h"
#include "headless.h"
#include "portico/dialogs.h"
#include "portico/events.h"
#include "portico/games/catalogue.h"
#include "portico/games/favourites.h"
#include "portico/games/launch.h"
#include "portico/games/recent.h"
#include "portico/games/romdb.h"
#include "portico/window.h"
#include "searchkeys.h"
#include "steppedclock.h"
#include "testsupport/sandbox.h"

namespace {

using searchkeys::cached;
using searchkeys::labels;
using searchkeys::press;
using searchkeys::rowOf;
using searchkeys::type;
using Range = MultiDBCachedTextMenu::FetchRange;

struct Game {
    std::string disp{};
    std::string pinyin{};   // "" for disp
    std::string opinyin{};  // "" for disp
    int type = 0;
};

EmuItem emulator(const std::string& label, const std::string& folder) {
    EmuItem emu;
    emu.label = label;
    emu.rompath = "/mnt/SDCARD/Roms/" + folder;
    emu.launch = "/mnt/SDCARD/Emus/" + folder + "/launch.sh";
    return emu;
}

void exec(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
}

// emu's database with these rows in the indexer's columns.
void makeDatabase(const EmuItem& emu, const std::vector<Game>& games) {
    sandbox::makeDirs(emu.rompath);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(romDatabaseFile(emu).c_str(), &db), SQLITE_OK);
    const std::string table = sqlIdentifier(romTableName(emu));
    exec(db, "CREATE TABLE " + table +
                 " (id INTEGER PRIMARY KEY AUTOINCREMENT, disp TEXT NOT NULL, path TEXT NOT NULL,"
                 " imgpath TEXT NOT NULL, type INTEGER NOT NULL, ppath TEXT NOT NULL, pinyin TEXT NOT NULL,"
                 " cpinyin TEXT NOT NULL, opinyin TEXT NOT NULL)");
    sqlite3_stmt* insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 ("INSERT INTO " + table +
                                  " (disp, path, imgpath, type, ppath, pinyin, cpinyin, opinyin)"
                                  " VALUES (?1, ?2, '', ?3, '.', ?4, ?4, ?5)")
                                     .c_str(),
                                 -1, &insert, nullptr),
              SQLITE_OK);
    for (const Game& game : games) {
        const std::string path = emu.rompath + "/" + game.disp + ".rom";
        const std::string pinyin = game.pinyin.empty() ? game.disp : game.pinyin;
        const std::string opinyin = game.opinyin.empty() ? game.disp : game.opinyin;
        sqlite3_bind_text(insert, 1, game.disp.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, path.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 3, game.type);
        sqlite3_bind_text(insert, 4, pinyin.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 5, opinyin.c_str(), -1, SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

std::vector<Game> named(const std::vector<std::string>& names) {
    std::vector<Game> games;
    for (const std::string& name : names) games.push_back({name});
    return games;
}

EmuAction* actionOf(ListMenu& list, int index) {
    TextMenuItem* row = rowOf(list, index);
    return row ? dynamic_cast<EmuAction*>(row->getAction()) : nullptr;
}

class GlobalSearch : public ::testing::Test {
protected:
    void SetUp() override {
        headless::initSdl();
        InitPinYinMap();
        sandbox::removeAll("/mnt/SDCARD");
        sandbox::makeDirs("/mnt/SDCARD/Roms");
        clearEmusApps();
        gBuiltInEmuList.clear();
    }
    void TearDown() override {
        list.reset();
        events::flush();
        clearEmusApps();
        gBuiltInEmuList.clear();
    }
    // Searches quietly; the first search opens the list over the databases
    // made so far.
    void search(const std::string& text) {
        testing::internal::CaptureStdout();
        if (!list)
            list = std::make_unique<MultiDBCachedTextMenu>("");
        list->searchAll(text);
        log = testing::internal::GetCapturedStdout();
    }
    std::unique_ptr<MultiDBCachedTextMenu> list;
    std::string log;
};

// The example of two built-in systems (FC without a match, SFC with two)
// and a configured N64 emulator with three: built-in databases first,
// whatever their names.
TEST_F(GlobalSearch, RowsMapOntoTheDatabasesInTheirOrder) {
    gBuiltInEmuList = {emulator("FC", "FC"), emulator("SFC", "SFC")};
    gEmuList = {emulator("Nintendo 64", "N64")};
    makeDatabase(gBuiltInEmuList[0], named({"Contra", "Tiny Knight"}));
    makeDatabase(gBuiltInEmuList[1], named({"Super Mario World", "Zelda", "Mario Paint"}));
    makeDatabase(gEmuList[0], named({"Star Fox", "Paper Mario", "Mario Kart 64", "Mario Party"}));
    search("mario");
    ASSERT_EQ(list->getListNum(), 5);
    ASSERT_EQ(list->entries().size(), 2u);
    EXPECT_EQ(list->entries()[0].table, "SFC");
    EXPECT_EQ(list->entries()[1].table, "N64");
    EXPECT_NE(log.find("SFC 2 items"), std::string::npos) << log;
    EXPECT_NE(log.find("/mnt/SDCARD/Roms/N64 have 3 items"), std::string::npos) << log;
    EXPECT_EQ(log.find("mario"), std::string::npos) << "typed text logged: " << log;

    const struct {
        int row;
        std::string key;
        const char* label;
        const char* subLabel;
        int type;
    } rows[] = {
        {0, "global_search_SFC_mario_0", "Mario Paint", "SFC", 6},
        {1, "global_search_SFC_mario_1", "Super Mario World", "SFC", 6},
        {2, "global_search_N64_mario_0", "Mario Kart 64", "Nintendo 64", 23},
        {3, "global_search_N64_mario_1", "Mario Party", "Nintendo 64", 23},
        {4, "global_search_N64_mario_2", "Paper Mario", "Nintendo 64", 23},
    };
    ASSERT_TRUE(cached(*list, 0, 4));  // the first five, fetched by the search
    for (const auto& r : rows) {
        EXPECT_EQ(list->rowKey(r.row), r.key);
        ASSERT_NE(rowOf(*list, r.row), nullptr) << r.row;
        EXPECT_EQ(rowOf(*list, r.row)->getLabel(), r.label);
        EXPECT_EQ(rowOf(*list, r.row)->getSubLabel(), r.subLabel);
        EXPECT_EQ(actionOf(*list, r.row)->mWinType, r.type) << r.row;
    }
    for (int outside : {-1, 5, 99}) {
        EXPECT_EQ(list->rowKey(outside), "");
        EXPECT_EQ(list->getItemByIndex(outside), nullptr);
        EXPECT_EQ(list->getImgByIndex(outside), nullptr);
    }

    // One job per database a fetch falls in: the forward move from row 0
    // asks for rows 1 to 4, one of SFC and three of N64.
    const struct {
        int index, count;
        std::vector<Range> plan;
    } plans[] = {
        {1, 4, {{0, 1, 1}, {1, 0, 3}}},
        {0, 5, {{0, 0, 2}, {1, 0, 3}}},
        {2, 6, {{1, 0, 3}}},
        {4, 5, {{1, 2, 1}}},
        {5, 5, {}},
        {0, 0, {}},
        {-1, 3, {}},
    };
    for (const auto& p : plans)
        EXPECT_EQ(list->fetchPlan(p.index, p.count), p.plan) << p.index << "+" << p.count;
    testing::internal::CaptureStdout();
    EXPECT_EQ(list->moveForward(), 0);
    log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("fetchForward prepareBGWorkers index=1, lenreq=4"), std::string::npos) << log;

    // A new text has keys of its own; the old rows stay cached.
    search("kart");
    EXPECT_EQ(list->getListNum(), 1);
    EXPECT_EQ(list->getCurrentPos(), 0);
    EXPECT_EQ(list->rowKey(0), "global_search_N64_kart_0");
    EXPECT_EQ(labels(*list), (std::vector<std::string>{"Mario Kart 64"}));
    search("");
    EXPECT_EQ(list->getListNum(), 0);
    EXPECT_TRUE(list->entries().empty());
    EXPECT_EQ(list->getItemByIndex(0), nullptr);
}

// Three rows in the first database, twelve in the second: the moves, the
// rows each one brings into the cache, and the wrap rules.
TEST_F(GlobalSearch, MovesFetchTheRowsComingIntoView) {
    gEmuList = {emulator("A", "A"), emulator("B", "B")};
    std::vector<std::string> a, b;
    for (int i = 0; i < 3; ++i) a.push_back("Game a" + std::to_string(i));
    for (int i = 10; i < 22; ++i) b.push_back("Game b" + std::to_string(i));
    makeDatabase(gEmuList[0], named(a));
    makeDatabase(gEmuList[1], named(b));
    search("game");
    ASSERT_EQ(list->getListNum(), 15);
    ASSERT_TRUE(cached(*list, 0, 4));
    EXPECT_EQ(list->getItemByIndex(5), nullptr);

    const struct {
        const char* move;
        int cursor;
        int result;
        const char* fetch;  // the log line of the fetch it queues
    } moves[] = {
        {"forward", 1, 0, "fetchForward prepareBGWorkers index=1, lenreq=5"},
        {"page down", 7, 0, "fetchForward prepareBGWorkers index=7, lenreq=5"},
        {"page down", 13, 0, "fetchForward prepareBGWorkers index=13, lenreq=2"},
        {"page down", 14, 0, "fetchForward prepareBGWorkers index=14, lenreq=1"},
        {"forward", 0, 0, "fetchForward prepareBGWorkers index=0, lenreq=5"},
        {"backward", 14, -1, "fetchBackward prepareBGWorkers index=9, lenreq=6"},
        {"page up", 8, 0, "fetchBackward prepareBGWorkers index=3, lenreq=6"},
        {"page up", 2, 0, "fetchBackward prepareBGWorkers index=0, lenreq=3"},
        {"backward", 1, -1, "fetchBackward prepareBGWorkers index=0, lenreq=2"},
        {"page up", 0, 0, "fetchBackward prepareBGWorkers index=0, lenreq=1"},
    };
    for (const auto& m : moves) {
        testing::internal::CaptureStdout();
        int result = 0;
        const std::string move = m.move;
        if (move == "forward")
            result = list->moveForward();
        else if (move == "backward")
            result = list->moveBackward();
        else if (move == "page up")
            result = list->pageUp();
        else
            result = list->pageDown();
        log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(list->getCurrentPos(), m.cursor) << m.move;
        EXPECT_EQ(result, m.result) << m.move;
        EXPECT_NE(log.find(m.fetch), std::string::npos) << m.move << " to " << m.cursor << ": " << log;
    }
    // Every row some move asked for came into the cache, across both
    // databases.
    EXPECT_TRUE(cached(*list, 0, 14));
    EXPECT_EQ(rowOf(*list, 3)->getLabel(), "Game b10");
    // Backward from row 0 without wrap-around stays.
    list->setWrap(false);
    EXPECT_EQ(list->moveBackward(), 66);
    EXPECT_EQ(list->getCurrentPos(), 0);

    // A saved place within the matches is taken and fetched; one beyond
    // them leaves the page in force and fetches that.
    testing::internal::CaptureStdout();
    list->restorePos(9, 8, 12);
    list->restorePos(40, 30, 34);
    log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(list->getCurrentPos(), 9);
    EXPECT_EQ(list->getFirst(), 8);
    EXPECT_EQ(list->getLast(), 12);
    const std::string restored = "restorePos prepareBGWorkers index=8, lenreq=5";
    ASSERT_NE(log.find(restored), std::string::npos) << log;
    EXPECT_NE(log.find(restored, log.find(restored) + 1), std::string::npos) << "fetched by both: " << log;
    search("game b2");
    testing::internal::CaptureStdout();
    list->restorePos(5, 4, 6);
    log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(list->getListNum(), 2);
    EXPECT_EQ(list->getCurrentPos(), 0);
    EXPECT_NE(log.find("restorePos prepareBGWorkers index=0, lenreq=5"), std::string::npos) << log;
    EXPECT_TRUE(cached(*list, 0, 1));

    // Searching again and again with fetches queued, then going away.
    for (const char* text : {"g", "ga", "gam", "game", "gam", "ga", "g"}) {
        list->searchAll(text);
        list->pageDown();
    }
    testing::internal::CaptureStdout();
    list.reset();
    testing::internal::GetCapturedStdout();
}

// The search query's count of text in emu's database.
int queryCount(const EmuItem& emu, const std::string& text) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(romDatabaseFile(emu).c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    const std::string sql = "SELECT count(*) FROM " + sqlIdentifier(romTableName(emu)) + " WHERE " +
                            romSearchCondition(romSortColumn(emu, "en.lang"));
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK);
    const std::string pattern = likeContains(text);
    sqlite3_bind_text(st, 1, pattern.c_str(), -1, SQLITE_TRANSIENT);
    const int count = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return count;
}

TEST_F(GlobalSearch, FindsByNameInitialsAndLiteralText) {
    gEmuList = {emulator("Arcade", "ARCADE"), emulator("FC", "FC"), emulator("Odd", "ODD")};
    makeDatabase(gEmuList[0], {{"mslug", "Metal Slug", "mslug"}, {"Mario Folder", "", "", 1}});
    // Initials with a line break and a unit separator are counted too.
    makeDatabase(gEmuList[2], {{"Two\nLines"}, {"Unit\x1fSep"}, {"Plain"}});
    makeDatabase(gEmuList[1], {{"Super Mario"},
                               {"魂斗罗", "hdl", "hdl"},
                               {"超级马里奥 Mario", "cjmla Mario", "cjmla Mario"},
                               {"Tom's Game"},
                               {"100%_done"},
                               {"1000 done"}});
    const struct {
        const char* text;
        std::vector<std::string> found;
    } searches[] = {
        {"mario", {"Super Mario", "超级马里奥 Mario"}},  // folder rows never
        {"MARIO", {"Super Mario", "超级马里奥 Mario"}},
        {"hdl", {"魂斗罗"}},
        {"HD", {"魂斗罗"}},
        {"cjm", {"超级马里奥 Mario"}},
        {"slug", {"mslug"}},  // the sort column
        {"msl", {"mslug"}},   // opinyin only
        {"'", {"Tom's Game"}},
        {"%", {"100%_done"}},
        {"_", {"100%_done"}},
        {"0%", {"100%_done"}},
        {"\\", {}},
        {"xyz", {}},
        {"", {}},
        {"o\nl", {"Two\nLines"}},
        {"LINES", {"Two\nLines"}},
        {"t\x1fs", {"Unit\x1fSep"}},
        {"plain", {"Plain"}},
    };
    for (const auto& s : searches) {
        search(s.text);
        EXPECT_EQ(labels(*list), s.found) << s.text;
    }
    // The counts are the search query's, over many texts.
    const std::string letters = "acdehilmnorstuv%_'0 ";
    std::vector<std::string> texts;
    for (char a : letters) {
        texts.push_back(std::string(1, a));
        for (char b : letters) texts.push_back(std::string(1, a) + b);
    }
    for (const std::string& text : texts) {
        search(text);
        int expected = 0;
        for (const EmuItem& emu : gEmuList) expected += queryCount(emu, text);
        EXPECT_EQ(list->getListNum(), expected) << text;
    }
}

TEST_F(GlobalSearch, LeavesOutWhatItCannotReadAndCreatesNothing) {
    gEmuList = {emulator("Good", "GOOD"), emulator("Garbage", "GARBAGE"), emulator("Other", "OTHER"),
                emulator("None", "NONE"), emulator("No folder", "")};
    makeDatabase(gEmuList[0], named({"Mario"}));
    sandbox::makeDirs(gEmuList[1].rompath);
    sandbox::writeFile(romDatabaseFile(gEmuList[1]), "not a database at all, just text");
    // A database without the emulator's table.
    sandbox::makeDirs(gEmuList[2].rompath);
    EmuItem elsewhere = gEmuList[2];
    elsewhere.rompath = "/mnt/SDCARD/Roms/ELSEWHERE";
    makeDatabase(elsewhere, named({"Mario"}));
    ASSERT_EQ(rename(romDatabaseFile(elsewhere).c_str(), romDatabaseFile(gEmuList[2]).c_str()), 0);
    sandbox::makeDirs(gEmuList[3].rompath);

    search("mario");
    EXPECT_EQ(labels(*list), (std::vector<std::string>{"Mario"}));
    ASSERT_EQ(list->entries().size(), 1u);
    EXPECT_EQ(list->entries()[0].table, "GOOD");
    EXPECT_NE(log.find("db exec at"), std::string::npos) << log;
    EXPECT_FALSE(sandbox::exists(romDatabaseFile(gEmuList[3])));
    EXPECT_EQ(sandbox::readFile(romDatabaseFile(gEmuList[1])), "not a database at all, just text");
    for (const EmuItem& emu : gEmuList) {
        EXPECT_FALSE(sandbox::exists(romDatabaseFile(emu) + "-journal")) << emu.label;
        EXPECT_FALSE(sandbox::exists(romDatabaseFile(emu) + "-wal")) << emu.label;
    }
}

// ---------------------------------------------------------------------------
// The windows.

constexpr int kLeft = portico::STACK_LIST_LEFT_EDGE;

class SearchWindows : public ThemeScreenTest {
protected:
    void SetUp() override {
        ThemeScreenTest::SetUp();
        InitPinYinMap();
        SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, 0);
        SetKeyShm(&gShmInfo, MONITOR_NETPLAY_MODE, 0);
        sandbox::removeAll("/mnt/SDCARD");
        sandbox::removeAll(kCommandScript);
        clearEmusApps();
        gBuiltInEmuList.clear();
        gRomIdxs.clear();
        gRecentList.clear();
        gWinList = &stack;
        events::flush();
        gEmuList = {emulator("FC", "FC"), emulator("GBA", "GBA")};
        gEmuList[0].background = "skin/bg-fc.png";
        std::vector<std::string> games = {"Moon Harbour", "Mario", "Marble"};
        for (int i = 10; i < 30; ++i) games.push_back("Quest " + std::to_string(i));
        makeDatabase(gEmuList[0], named(games));
        makeDatabase(gEmuList[1], named({"Star Courier", "Mario Land"}));
    }
    void TearDown() override {
        for (KavlosWindow* window : stack) delete window;
        stack.clear();
        gWinList = nullptr;
        clearPopupList();
        events::flush();
        clearEmusApps();
        ThemeScreenTest::TearDown();
    }
    std::vector<KavlosWindow*> stack;
};

TEST_F(SearchWindows, SingleSearchKeysFocusAndLaunch) {
    testing::internal::CaptureStdout();
    SingleDBSearchWindow window(134, 46, "FC", &gEmuList[0], "");
    type(window, "mar");
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find(" is 3 characters"), std::string::npos) << log;
    EXPECT_EQ(log.find("mar"), std::string::npos) << "typed text logged: " << log;
    EXPECT_EQ(std::string(window.mImeWidget.text()), "mar");
    EXPECT_EQ(labels(window.mMenu), (std::vector<std::string>{"Marble", "Mario"}));
    EXPECT_TRUE(gRomIdxs.empty()) << "the emulator's own list position moved";
    EXPECT_TRUE(window.mKeyboardFocused);

    // LEFT past the keyboard's first key, and back from the list.
    imekeys::focusOn(window.mImeWidget, 0);
    EXPECT_EQ(press(window, SDLK_LEFT), kLeft);
    EXPECT_FALSE(window.mKeyboardFocused);
    EXPECT_FALSE(window.mImeWidget.mFocused);
    EXPECT_EQ(press(window, SDLK_DOWN), -1);
    EXPECT_EQ(window.mMenu.getCurrentPos(), 1);
    EXPECT_EQ(press(window, SDLK_LEFT), kLeft);
    EXPECT_TRUE(window.mKeyboardFocused);
    EXPECT_TRUE(window.mImeWidget.mFocused);

    // MENU on a game: "Open" is the row's own action, the favourite is of
    // the emulator's list (23).
    EXPECT_EQ(press(window, SDLK_RIGHT), -1);  // along the keyboard's row
    for (int i = 0; i < 12 && window.mKeyboardFocused; ++i) press(window, SDLK_RIGHT);
    ASSERT_FALSE(window.mKeyboardFocused);
    EXPECT_EQ(press(window, SDLK_ESCAPE), portico::KEY_MENU_KEY);
    ASSERT_EQ(stack.size(), 1u);
    auto* popup = dynamic_cast<PopUpWindow*>(stack.back());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->title, 1);
    ASSERT_EQ(popup->getMenu()->getListNum(), 2);
    auto* open =
        static_cast<TextMenuItem*>(static_cast<TextMenuItemProvider*>(popup->getMenu()->getItemByIndex(0)));
    auto* favourite =
        static_cast<TextMenuItem*>(static_cast<TextMenuItemProvider*>(popup->getMenu()->getItemByIndex(1)));
    EXPECT_EQ(open->getLabel(), "Open");
    EXPECT_EQ(favourite->getLabel(), "Add To Favorites");
    EXPECT_EQ(open->getAction(), actionOf(window.mMenu, 1));
    ASSERT_NE(dynamic_cast<AddFavoriteAction*>(favourite->getAction()), nullptr);
    EXPECT_EQ(favourite->getAction()->mWinType, 23);

    // A launches the focused game with the search window's type.
    testing::internal::CaptureStdout();
    EXPECT_EQ(press(window, SDLK_SPACE), portico::STACK_QUIT);
    testing::internal::GetCapturedStdout();
    EXPECT_NE(sandbox::readFile(kCommandScript).find("/mnt/SDCARD/Roms/FC/Mario.rom"), std::string::npos);
    ASSERT_FALSE(gRecentList.empty());
    EXPECT_EQ(gRecentList.front().type, 46);

    // Deleting every character empties the list; B closes the window.
    EXPECT_EQ(press(window, SDLK_LEFT), kLeft);
    ASSERT_TRUE(window.mKeyboardFocused);
    for (int i = 0; i < 3; ++i) press(window, SDLK_LALT);
    EXPECT_EQ(window.mMenu.getListNum(), 0);
    EXPECT_EQ(press(window, SDLK_LCTRL), portico::STACK_CLOSE);
}

TEST_F(SearchWindows, GlobalSearchKeyTable) {
    MultipleDBSearchWindow window;
    EXPECT_EQ(window.title, 212);
    EXPECT_EQ(window.type, 34);
    testing::internal::CaptureStdout();
    type(window, "ma");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(labels(window.mMenu), (std::vector<std::string>{"Marble", "Mario", "Mario Land"}));
    for (int i = 0; i < 12 && window.mKeyboardFocused; ++i) press(window, SDLK_RIGHT);
    ASSERT_FALSE(window.mKeyboardFocused);

    // The codes the list hands back as they are, and the others.
    EXPECT_EQ(press(window, SDLK_RETURN), portico::KEY_START);
    EXPECT_EQ(press(window, SDLK_RCTRL), portico::KEY_SELECT_COIN);
    events::push(events::user(portico::EVENT_SDCARD_UMOUNTED));
    EXPECT_EQ(window.eventHandling(), portico::EVENT_SDCARD_UMOUNTED);
    events::push(events::user(23));
    EXPECT_EQ(window.eventHandling(), -1);
    EXPECT_EQ(press(window, SDLK_DOWN), -1);
    EXPECT_EQ(press(window, SDLK_DOWN), -1);
    EXPECT_EQ(window.mMenu.getCurrentPos(), 2);
    EXPECT_EQ(press(window, SDLK_UP), -1);
    EXPECT_EQ(window.mMenu.getCurrentPos(), 1);

    // The favourite of a global row carries the row's own list type.
    EXPECT_EQ(press(window, SDLK_ESCAPE), portico::KEY_MENU_KEY);
    ASSERT_EQ(stack.size(), 1u);
    auto* popup = dynamic_cast<PopUpWindow*>(stack.back());
    ASSERT_NE(popup, nullptr);
    auto* favourite =
        static_cast<TextMenuItem*>(static_cast<TextMenuItemProvider*>(popup->getMenu()->getItemByIndex(1)));
    EXPECT_EQ(favourite->getAction()->mWinType, 23);

    // With B confirming, A closes and B launches with the emulator's type.
    SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, 1);
    EXPECT_EQ(press(window, SDLK_SPACE), portico::STACK_CLOSE);
    testing::internal::CaptureStdout();
    EXPECT_EQ(press(window, SDLK_LCTRL), portico::STACK_QUIT);
    testing::internal::GetCapturedStdout();
    EXPECT_NE(sandbox::readFile(kCommandScript).find("/mnt/SDCARD/Roms/FC/Mario.rom"), std::string::npos);
    ASSERT_FALSE(gRecentList.empty());
    EXPECT_EQ(gRecentList.front().type, 23);
    SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, 0);
    EXPECT_EQ(press(window, SDLK_LEFT), kLeft);
    EXPECT_TRUE(window.mKeyboardFocused);
    EXPECT_EQ(press(window, SDLK_LCTRL), portico::STACK_CLOSE);
}

TEST_F(SearchWindows, HeldDownPagesTheGlobalList) {
    stepped::SteppedClock clock;
    MultipleDBSearchWindow window;
    testing::internal::CaptureStdout();
    type(window, "q");
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(window.mMenu.getListNum(), 20);
    for (int i = 0; i < 12 && window.mKeyboardFocused; ++i) press(window, SDLK_RIGHT);
    ASSERT_FALSE(window.mKeyboardFocused);
    // Eleven presses 50 ms apart move a row each; from then on each pages.
    std::vector<int> cursors;
    for (int i = 0; i < 13; ++i) {
        clock.advance(50);
        press(window, SDLK_DOWN);
        cursors.push_back(window.mMenu.getCurrentPos());
    }
    EXPECT_EQ(cursors, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 17, 19}));
    clock.advance(500);
    press(window, SDLK_DOWN);
    EXPECT_EQ(window.mMenu.getCurrentPos(), 0);  // one row again: past the last
}

TEST_F(SearchWindows, SaveAndRestore) {
    cJSON* state = cJSON_CreateObject();
    {
        testing::internal::CaptureStdout();
        SingleDBSearchWindow window(134, 46, "FC", &gEmuList[0], "");
        type(window, "ma");
        window.mMenu.restorePos(1, 0, 1);
        window.saveState(state);
        testing::internal::GetCapturedStdout();
    }
    char* text = cJSON_PrintUnformatted(state);
    EXPECT_STREQ(text, R"({"currpos":1,"pagestart":0,"pageend":1,"searchstr":"ma","bgstr":"skin/bg-fc.png",)"
                       R"("namestr":"FC","emulaunch":"/mnt/SDCARD/Emus/FC/launch.sh"})");
    free(text);
    {
        std::unique_ptr<KavlosWindow> restored(portico::makeSingleSearchWindow(134, 46));
        auto* window = dynamic_cast<SingleDBSearchWindow*>(restored.get());
        ASSERT_NE(window, nullptr);
        testing::internal::CaptureStdout();
        window->restoreState(state);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(window->mEmu, &gEmuList[0]);
        EXPECT_EQ(window->mLabel, "FC");
        EXPECT_EQ(window->mBackground, "skin/bg-fc.png");
        EXPECT_EQ(std::string(window->mImeWidget.text()), "ma");
        EXPECT_EQ(labels(window->mMenu), (std::vector<std::string>{"Marble", "Mario"}));
        EXPECT_EQ(window->mMenu.getCurrentPos(), 1);
        // Typing goes on from the saved text.
        testing::internal::CaptureStdout();
        type(*window, "r");
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(std::string(window->mImeWidget.text()), "mar");
        ASSERT_TRUE(cached(window->mMenu, 0, 0));
        EXPECT_EQ(actionOf(window->mMenu, 0)->mWinType, 46);
    }
    // An emulator no longer installed, or a launch text that is no text:
    // the saved background and an empty list, whatever is typed.
    for (const char* launch : {R"("/mnt/SDCARD/Emus/Gone/launch.sh")", "7"}) {
        cJSON_ReplaceItemInObject(state, "emulaunch", cJSON_Parse(launch));
        std::unique_ptr<KavlosWindow> restored(portico::makeSingleSearchWindow(134, 46));
        auto* window = dynamic_cast<SingleDBSearchWindow*>(restored.get());
        testing::internal::CaptureStdout();
        window->restoreState(state);
        type(*window, "m");
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(window->mEmu, nullptr) << launch;
        EXPECT_EQ(window->mBackground, "skin/bg-fc.png") << launch;
        EXPECT_EQ(window->mMenu.getListNum(), 0) << launch;
    }
    cJSON_Delete(state);

    state = cJSON_CreateObject();
    {
        MultipleDBSearchWindow window;
        testing::internal::CaptureStdout();
        type(window, "ma");
        window.mMenu.restorePos(2, 0, 2);
        window.saveState(state);
        testing::internal::GetCapturedStdout();
    }
    text = cJSON_PrintUnformatted(state);
    EXPECT_STREQ(text, R"({"currpos":2,"pagestart":0,"pageend":2,"searchstr":"ma"})");
    free(text);
    std::unique_ptr<KavlosWindow> restored(portico::makeGlobalSearchWindow(212, 34));
    auto* window = dynamic_cast<MultipleDBSearchWindow*>(restored.get());
    ASSERT_NE(window, nullptr);
    testing::internal::CaptureStdout();
    window->restoreState(state);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::string(window->mImeWidget.text()), "ma");
    EXPECT_EQ(window->mMenu.getCurrentPos(), 2);
    EXPECT_EQ(labels(window->mMenu), (std::vector<std::string>{"Marble", "Mario", "Mario Land"}));
    cJSON_Delete(state);
}

TEST_F(SearchWindows, PopupActionsQueueTheSearchWindows) {
    EmuItem md = emulator("Mega Drive", "MD");  // games, and no database yet
    md.extlist = {"md"};
    sandbox::writeFile(md.rompath + "/Iron Gulls.md", "x");
    gEmuList.push_back(md);
    gPopupList.push_back(portico::makeGlobalSearchWindow(212, 34));  // queued before: discarded
    PopupSearchIME single(nullptr, 23, &gEmuList[0]);
    testing::internal::CaptureStdout();
    EXPECT_EQ(single.dowork(nullptr), portico::STACK_CLOSE_TOP);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(gPopupList.size(), 1u);
    auto* window = dynamic_cast<SingleDBSearchWindow*>(gPopupList[0]);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->mEmu, &gEmuList[0]);
    EXPECT_EQ(window->mLabel, "FC");
    EXPECT_EQ(window->mBackground, "skin/bg-fc.png");
    EXPECT_EQ(window->mMenu.getListNum(), 0);

    // Searching an emulator without a database finds nothing and creates
    // no file.
    PopupSearchIME none(nullptr, 23, &gEmuList[2]);
    testing::internal::CaptureStdout();
    EXPECT_EQ(none.dowork(nullptr), portico::STACK_CLOSE_TOP);
    type(*dynamic_cast<GameSearchWindow*>(gPopupList.at(0)), "gull");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(dynamic_cast<SingleDBSearchWindow*>(gPopupList.at(0))->mMenu.getListNum(), 0);
    EXPECT_FALSE(sandbox::exists(romDatabaseFile(gEmuList[2])));

    // The global search builds a missing database first, then finds in it.
    PopupGlobalSearchIME global(0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(global.dowork(nullptr), portico::STACK_CLOSE_TOP);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(sandbox::exists(romDatabaseFile(gEmuList[2])));
    ASSERT_EQ(gPopupList.size(), 1u);
    auto* all = dynamic_cast<MultipleDBSearchWindow*>(gPopupList[0]);
    ASSERT_NE(all, nullptr);
    testing::internal::CaptureStdout();
    type(*all, "gull");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(labels(all->mMenu), (std::vector<std::string>{"Iron Gulls"}));
}

TEST_F(SearchWindows, DrawKeyboardAndResults) {
    MultipleDBSearchWindow window;
    testing::internal::CaptureStdout();
    window.draw();
    ScreenUpdateAndFlip();
    SDL_Surface* empty = headless::readWindow();
    type(window, "ma");
    ASSERT_TRUE(cached(window.mMenu, 0, 2));
    window.draw();
    ScreenUpdateAndFlip();
    testing::internal::GetCapturedStdout();
    SDL_Surface* found = headless::readWindow();
    headless::keepFrame(found, "global-search");
    // The rows come in on the right; the keyboard's text field shows the
    // text.
    int rows = 0, field = 0;
    for (int y = 80; y < 662; y += 2)
        for (int x = 580; x < 1280; x += 2)
            rows += headless::pixelAt(empty, x, y) != headless::pixelAt(found, x, y);
    for (int y = 110; y < 200; ++y)
        for (int x = 31; x < 549; ++x)
            field += headless::pixelAt(empty, x, y) != headless::pixelAt(found, x, y);
    EXPECT_GT(rows, 1000);
    EXPECT_GT(field, 20);
    SDL_FreeSurface(empty);
    SDL_FreeSurface(found);

    // The single search's title is the emulator's label before "Search".
    SingleDBSearchWindow single(134, 46, "FC", &gEmuList[0], "");
    testing::internal::CaptureStdout();
    type(single, "ma");
    ASSERT_TRUE(cached(single.mMenu, 0, 1));
    single.draw();
    ScreenUpdateAndFlip();
    testing::internal::GetCapturedStdout();
    SDL_Surface* titled = headless::readWindow();
    headless::keepFrame(titled, "single-search");
    window.draw();
    ScreenUpdateAndFlip();
    SDL_Surface* global = headless::readWindow();
    int title = 0;
    for (int y = 15; y < 65; ++y)
        for (int x = 100; x < 600; ++x)
            title += headless::pixelAt(titled, x, y) != headless::pixelAt(global, x, y);
    EXPECT_GT(title, 100);
    SDL_FreeSurface(titled);
    SDL_FreeSurface(global);
}

}  // namespace
