// The ROM database of an emulator, built for real in SQLite files: the
// folder scan's rules over one ROM tree, the gamelist import, counting,
// searching, letter groups, and files that are not databases.
#include "portico/games/romdb.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <panora/pinyin.h>

#include "portico/games/catalogue.h"
#include "romrows.h"
#include "testsupport/sandbox.h"

namespace {

using romrows::Row;

const std::string kRoms = "/mnt/SDCARD/Roms/FC";
const std::string kImgs = "/mnt/SDCARD/Imgs/FC";

int gAdded = 0;
int gRebuilds = 0;
void countAdded(EmuItem*) {
    ++gAdded;
}
void countRebuild(EmuItem*) {
    ++gRebuilds;
}

EmuItem emuAt(const std::string& rompath, const std::string& imgpath = "") {
    EmuItem emu;
    emu.label = "FC";
    emu.rompath = rompath;
    emu.imgpath = imgpath;
    return emu;
}

int build(EmuItem& emu, const std::string& ppath = ".", const std::string& search = "",
          std::list<GroupItem>* groups = nullptr, const std::string& language = "en.lang") {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int n = CreateRomDatabase(emu, countRebuild, countAdded, ppath, search, language, groups);
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    return n;
}

void touch(const std::string& path) {
    sandbox::writeFile(path, "x");
}

class RomDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        sandbox::removeAll("/mnt/SDCARD");
        gAdded = gRebuilds = 0;
        InitPinYinMap();
        unsetenv("KAVLON_ROMLABEL");
    }
    void TearDown() override { unsetenv("KAVLON_ROMLABEL"); }
};

const std::string kLongName = std::string(120, 'a') + "." + std::string(75, 'b') + ".nes";  // 200 bytes
std::string accents(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += "\xc3\xa9";  // é
    return out;
}

// The tree every skip rule meets.
void makeTree() {
    for (const char* file :
         {"Mario.nes",      "Mario.sav",      "GAME.SAV",
          "README",         "[BIOS] sys.nes", "COPYING",
          "license.txt",    "LICENSE",        "neogeo.zip",
          "gngeo_data.zip", "Disc.bin",       "Disc.cue",
          "Other.BIN",      "Other.cue",      "Tom's Game.zip",
          "100%_done.gb",   "._x.nes",        "FC_cache7.db-journal",
          "x.gz",           "state.svs",      "pocket.gba",
          "color.GBC",      "data.7z",        "\xe9\xad\x82\xe6\x96\x97\xe7\xbd\x97 Contra.nes"})
        touch(kRoms + "/" + file);
    touch(kRoms + "/" + kLongName);
    touch(kRoms + "/" + accents(70) + ".nes");
    touch(kRoms + "/Hacks/Hack1.nes");
    touch(kRoms + "/Hacks/Hack2.nes");
    touch(kRoms + "/Hacks/Deeper/Inner.nes");
    touch(kRoms + "/.hidden/h.nes");
    touch(kRoms + "/Saves/only.sav");
    ASSERT_EQ(symlink("Mario.nes", (kRoms + "/link.nes").c_str()), 0);
    ASSERT_EQ(symlink("Hacks", (kRoms + "/LinkedHacks").c_str()), 0);
    // Pictures: the first suffix of .png .jpg .PNG .JPG that exists, in the
    // top picture folder only.
    for (const char* picture : {"Mario.jpg", "Mario.PNG", "Hack1.JPG", "Hacks/Hack2.jpg"})
        touch(kImgs + "/" + picture);
}

}  // namespace

TEST_F(RomDatabase, FolderScanTakesTheGamesOfTheTopAndOneFolderLevel) {
    makeTree();
    const std::string cjk = "\xe9\xad\x82\xe6\x96\x97\xe7\xbd\x97 Contra";
    const struct {
        int hidebios;
        std::vector<std::string> extlist;
        std::multiset<std::string> top;  // game rows at the top
    } cases[] = {
        {0,
         {},
         // Other.BIN and Other.cue: ".bin" is hidden beside a cue in its case only.
         {"Mario", "GAME", "README", "[BIOS] sys", "Disc", "Other", "Other", "Tom's Game", "100%_done", "._x",
          "pocket", "color", "data", std::string(120, 'a'), accents(63), cjk}},
        // extlist entries are prefixes of the extension, in any case; a name
        // without '.' passes.
        {1,
         {"nes", "gb"},
         {"Mario", "README", "100%_done", "._x", "pocket", "color", std::string(120, 'a'), accents(63), cjk}},
    };
    for (const auto& c : cases) {
        sandbox::removeAll(kRoms + "/FC_cache7.db");
        EmuItem emu = emuAt(kRoms, kImgs);
        emu.hidebios = c.hidebios;
        emu.extlist = c.extlist;
        gAdded = 0;
        // The top level's games and the one folder row.
        EXPECT_EQ(build(emu), static_cast<int>(c.top.size()) + 1);
        std::vector<Row> rows = romrows::rowsOf(emu);
        std::multiset<std::string> top;
        std::vector<std::string> inHacks, folders;
        for (const Row& row : rows) {
            if (row.type == 1)
                folders.push_back(row.disp);
            else if (row.ppath == ".")
                top.insert(row.disp);
            else
                inHacks.push_back(row.ppath + "/" + row.disp);
        }
        EXPECT_EQ(top, c.top);
        std::sort(inHacks.begin(), inHacks.end());
        EXPECT_EQ(inHacks, (std::vector<std::string>{"Hacks/Hack1", "Hacks/Hack2"}));
        EXPECT_EQ(folders, std::vector<std::string>{"Hacks"});
        EXPECT_EQ(emu.romsnum, static_cast<int>(c.top.size()) + 2);
        EXPECT_EQ(gAdded, static_cast<int>(c.top.size()) + 2);
    }

    // The values of the last build (with the extlist).
    EmuItem emu = emuAt(kRoms, kImgs);
    std::vector<Row> rows = romrows::rowsOf(emu);
    const Row* mario = romrows::find(rows, "Mario");
    ASSERT_NE(mario, nullptr);
    EXPECT_EQ(mario->path, kRoms + "/Mario.nes");
    EXPECT_EQ(mario->imgpath, kImgs + "/Mario.jpg");
    EXPECT_EQ(mario->pinyin, "Mario");
    EXPECT_EQ(mario->cpinyin, "Mario");
    EXPECT_EQ(mario->opinyin, "Mario");
    EXPECT_EQ(romrows::find(rows, "README")->imgpath, kImgs + "/README.png");  // stored though absent
    EXPECT_EQ(romrows::find(rows, cjk)->pinyin, "hdl Contra");
    const Row* hack1 = romrows::find(rows, "Hack1");
    const Row* hack2 = romrows::find(rows, "Hack2");
    const Row* folder = romrows::find(rows, "Hacks");
    ASSERT_TRUE(hack1 && hack2 && folder);
    EXPECT_EQ(hack1->path, kRoms + "/Hacks/Hack1.nes");
    EXPECT_EQ(hack1->imgpath, kImgs + "/Hack1.JPG");
    EXPECT_EQ(hack2->imgpath, kImgs + "/Hack2.png");
    EXPECT_EQ(folder->path, kRoms + "/Hacks");
    EXPECT_EQ(folder->imgpath, kRoms + "/Hacks/Hacks.png");
    EXPECT_EQ(folder->ppath, ".");
    EXPECT_EQ(folder->pinyin + folder->cpinyin + folder->opinyin, "");
    EXPECT_GT(folder->id, std::max(hack1->id, hack2->id)) << "a folder row follows its contents";
    // At most 127 bytes, never half a character.
    EXPECT_EQ(romrows::find(rows, accents(63))->path, kRoms + "/" + accents(70) + ".nes");
}

TEST_F(RomDatabase, QuotesPercentAndUnderscoreAreDataInRowsAndSearches) {
    for (const char* file : {"Tom's Game.zip", "100%_done.gb", "1000 done.gb", "Tomas.zip", "x\"y.zip"})
        touch(kRoms + "/" + file);
    EmuItem emu = emuAt(kRoms);
    EXPECT_EQ(build(emu), 5);
    const std::vector<Row> rows = romrows::rowsOf(emu);
    const Row* tom = romrows::find(rows, "Tom's Game");
    ASSERT_NE(tom, nullptr);
    EXPECT_EQ(tom->pinyin, "Tom's Game");  // searchable as typed
    EXPECT_EQ(tom->opinyin, "Tom's Game");

    const struct {
        const char* search;
        int found;
    } cases[] = {
        {"Tom's", 1}, {"tom", 2}, {"%", 1},    {"_", 1}, {"0%_d", 1},
        {"0_d", 0},   {"\\", 0},  {"x\"y", 1}, {"'", 1}, {"zzz", 0},
    };
    for (const auto& c : cases) {
        gRebuilds = 0;
        EXPECT_EQ(build(emu, ".", c.search), c.found) << c.search;
        EXPECT_EQ(gRebuilds, 0) << "a search never rebuilds";
    }
}

TEST_F(RomDatabase, CountsTheFolderAskedForAndRebuildsOnlyWhenItIsEmpty) {
    touch(kRoms + "/a.nes");
    touch(kRoms + "/Sub/b.nes");
    touch(kRoms + "/Sub/c.nes");
    EmuItem emu = emuAt(kRoms);
    EXPECT_EQ(build(emu, ""), 2);  // a and the folder row
    EXPECT_EQ(gRebuilds, 1);
    EXPECT_EQ(build(emu, "."), 2);
    EXPECT_EQ(build(emu, "Sub"), 2);
    EXPECT_EQ(gRebuilds, 1);

    // A folder that counts nothing is built again from the disk.
    touch(kRoms + "/d.nes");
    EXPECT_EQ(build(emu, "Gone"), 3);
    EXPECT_EQ(gRebuilds, 2);
    EXPECT_EQ(emu.romsnum, 4);
}

TEST_F(RomDatabase, SearchOverAFileWithoutTableBuildsNothing) {
    touch(kRoms + "/a.nes");
    EmuItem emu = emuAt(kRoms);
    EXPECT_EQ(build(emu, ".", "a"), 0);
    EXPECT_EQ(gRebuilds, 0);
    EXPECT_TRUE(romrows::rowsOf(emu).empty());
}

TEST_F(RomDatabase, FilesThatAreNotDatabasesAreBuiltAgain) {
    for (int i = 0; i < 3000; ++i) touch(kRoms + "/game" + std::to_string(i) + ".nes");
    EmuItem emu = emuAt(kRoms);
    const std::string file = romDatabaseFile(emu);
    ASSERT_EQ(build(emu), 3000);
    const std::string whole = sandbox::readFile(file);
    ASSERT_GT(whole.size(), 16384u);

    const std::string broken[] = {
        std::string(5000, 'g'),  // garbage
        whole.substr(0, 8192),   // cut short
        whole.substr(0, 100),    // not even its header
    };
    for (const std::string& content : broken) {
        sandbox::writeFile(file, content);
        gRebuilds = 0;
        EXPECT_EQ(build(emu), 3000);
        EXPECT_EQ(gRebuilds, 1);
        EXPECT_EQ(romrows::rowsOf(emu).size(), 3000u);
    }
}

TEST_F(RomDatabase, AFileThatCannotOpenScansWithoutDatabase) {
    EmuItem emu = emuAt("/mnt/SDCARD/Roms/None");
    emu.romsnum = 9;
    testing::internal::CaptureStdout();
    EXPECT_EQ(CreateRomDatabase(emu, countRebuild, countAdded, ".", "", "en.lang", nullptr), 0);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("open db /mnt/SDCARD/Roms/None/None_cache7.db fail"), std::string::npos) << log;
    EXPECT_NE(log.find("readFromFS nil db\n"), std::string::npos) << log;
    EXPECT_EQ(emu.romsnum, 9);
    EXPECT_EQ(gRebuilds, 1);
}

TEST_F(RomDatabase, AnyFolderNameMakesATable) {
    const std::string quoted = "/mnt/SDCARD/Roms/My \"Quoted\" 'Roms'";
    touch(quoted + "/a.nes");
    touch("/mnt/SDCARD/Roms/Slash/b.nes");
    for (const std::string& rompath : {quoted, std::string("/mnt/SDCARD/Roms/Slash/")}) {
        EmuItem emu = emuAt(rompath);
        EXPECT_EQ(build(emu), 1) << rompath;
        std::vector<Row> rows = romrows::rowsOf(emu);
        ASSERT_EQ(rows.size(), 1u) << rompath;
        EXPECT_EQ(build(emu), 1) << "counted the second time: " << rompath;
        EXPECT_EQ(gRebuilds, 1);
        gRebuilds = 0;
    }
    EXPECT_TRUE(sandbox::exists(quoted + "/My \"Quoted\" 'Roms'_cache7.db"));
    EXPECT_TRUE(sandbox::exists("/mnt/SDCARD/Roms/Slash//_cache7.db"));
    EXPECT_EQ(romrows::rowsOf(emuAt("/mnt/SDCARD/Roms/Slash/"))[0].path, "/mnt/SDCARD/Roms/Slash//b.nes");
}

TEST_F(RomDatabase, LetterGroupsCountTheFolderByInitial) {
    for (const char* file : {"apple.nes", "Avocado.nes", "Banana.nes", "berry.nes", "bean.nes", "_under.nes",
                             "%pct.nes", "Sub1/x.nes", "Sub2/y.nes", "Sub3/z.nes"})
        touch(kRoms + "/" + file);
    EmuItem emu = emuAt(kRoms);
    std::list<GroupItem> groups{{"stale", 5}};
    build(emu, ".", "", &groups);
    std::vector<std::pair<std::string, int>> got;
    for (const GroupItem& group : groups) got.push_back({group.initial, group.count});
    EXPECT_EQ(got, (std::vector<std::pair<std::string, int>>{
                       {"DIRECTORY", 3}, {"%", 1}, {"_", 1}, {"A", 2}, {"B", 3}}));

    // Inside a folder: no directory group; a search leaves the list alone.
    build(emu, "Sub1", "", &groups);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups.front().initial, "X");
    build(emu, ".", "a", &groups);
    EXPECT_EQ(groups.size(), 1u);
}

TEST_F(RomDatabase, ShortNamesTakeTheirTitlesFromTheLabelTable) {
    touch(kRoms + "/sf2.zip");
    touch(kRoms + "/kof97.zip");
    touch(kRoms + "/unknown.zip");
    sandbox::writeFile("/tmp/labels.tsv",
                       "en.lang\tsf2\tStreet Fighter II\n"
                       "en.lang\tkof97\tKing of Fighters 97\n"
                       "ch.lang\tkof97\t\xe6\x8b\xb3\xe7\x9a\x87"
                       "97\n");
    setenv("KAVLON_ROMLABEL", "table:/tmp/labels.tsv", 1);
    EmuItem emu = emuAt(kRoms);
    emu.shortname = 1;
    std::list<GroupItem> groups;
    build(emu, ".", "", &groups, "ch.lang");
    std::vector<Row> rows = romrows::rowsOf(emu);
    const struct {
        const char* disp;
        const char* pinyin;
        const char* cpinyin;
    } cases[] = {
        {"sf2", "Street Fighter II", "sf2"},
        {"kof97", "King of Fighters 97", "qh97"},
        {"unknown", "unknown", "unknown"},
    };
    for (const auto& c : cases) {
        const Row* row = romrows::find(rows, c.disp);
        ASSERT_NE(row, nullptr) << c.disp;
        EXPECT_EQ(row->pinyin, c.pinyin);
        EXPECT_EQ(row->cpinyin, c.cpinyin);
        EXPECT_EQ(row->opinyin, c.disp);
    }
    // Under "ch.lang" the Chinese initials group and search.
    std::vector<std::string> initials;
    for (const GroupItem& group : groups) initials.push_back(group.initial);
    EXPECT_EQ(initials, (std::vector<std::string>{"Q", "S", "U"}));
    EXPECT_EQ(build(emu, ".", "qh", nullptr, "ch.lang"), 1);
    EXPECT_EQ(build(emu, ".", "qh", nullptr, "en.lang"), 0);
    EXPECT_EQ(build(emu, ".", "Fighter", nullptr, "en.lang"), 2);
}

TEST_F(RomDatabase, PageQueryRunsOnTheBuildsIndexAndWithoutIt) {
    touch(kRoms + "/b.nes");
    touch(kRoms + "/a.nes");
    touch(kRoms + "/Sub/c.nes");
    EmuItem emu = emuAt(kRoms);
    build(emu);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(romDatabaseFile(emu).c_str(), &db), SQLITE_OK);
    const std::string table = sqlIdentifier(romTableName(emu));
    const std::string page =
        "SELECT disp FROM " + table +
        " WHERE ppath = '.' ORDER BY type DESC, pinyin COLLATE NOCASE, disp LIMIT 6 OFFSET 0";
    auto plan = [&] {
        std::string out;
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + page).c_str(), -1, &st, nullptr),
                  SQLITE_OK);
        while (sqlite3_step(st) == SQLITE_ROW)
            out += reinterpret_cast<const char*>(sqlite3_column_text(st, 3));
        sqlite3_finalize(st);
        return out;
    };
    auto disps = [&] {
        std::vector<std::string> out;
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, page.c_str(), -1, &st, nullptr), SQLITE_OK);
        while (sqlite3_step(st) == SQLITE_ROW)
            out.push_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return out;
    };
    const std::string used = plan();
    EXPECT_NE(used.find("INDEX " + romTableName(emu) + "_page"), std::string::npos) << used;
    EXPECT_EQ(used.find("TEMP B-TREE"), std::string::npos) << "sorted by the index: " << used;
    EXPECT_EQ(disps(), (std::vector<std::string>{"Sub", "a", "b"}));
    ASSERT_EQ(sqlite3_exec(db, ("DROP INDEX " + sqlIdentifier(romTableName(emu) + "_page")).c_str(), nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    EXPECT_EQ(disps(), (std::vector<std::string>{"Sub", "a", "b"}));
    sqlite3_close(db);
    EXPECT_EQ(build(emu), 3);
}

namespace {

// A gamelist beside the ROMs; "scan.nes" is a ROM only the folder scan
// finds.
struct GamelistCase {
    const char* what;
    std::string xml;  // "" for no gamelist file
    std::vector<std::string> disps;
};

std::string game(const char* path, const char* name, const char* image) {
    std::string out = "<game>";
    if (path)
        out += std::string("<path>") + path + "</path>";
    if (name)
        out += std::string("<name>") + name + "</name>";
    if (image)
        out += std::string("<image>") + image + "</image>";
    return out + "</game>";
}

std::string gameList(const std::string& games) {
    return "<?xml version=\"1.0\"?>\n<gameList>\n" + games + "\n</gameList>\n";
}

}  // namespace

TEST_F(RomDatabase, GamelistImportTakesItsGamesOrLeavesItToTheScan) {
    for (const char* file : {"a.nes", "b.7z", "c.pce", "e.ZIP", "scan.nes"}) touch(kRoms + "/" + file);
    touch("/mnt/SDCARD/Roms/Other/x.nes");
    const std::string full =
        game("./a.nes", "Alpha", "./img/a.png") + game("./b.7z", "Bravo", "./img/b.png") +
        game("./c.pce", "Charlie", "./img/c.png") + game("./d.nes", "Delta", "./img/d.png") +
        game("../Other/x.nes", "Xray", "x.png") + game("e.ZIP", "Echo &amp; Co", "e.png");
    const GamelistCase cases[] = {
        {"whole", gameList(full), {"Alpha", "Charlie", "Xray", "Echo & Co"}},
        {"third without image",
         gameList(game("./a.nes", "Alpha", "i") + game("./c.pce", "Charlie", "i") +
                  game("./e.ZIP", "Echo", nullptr) + game("./scan.nes", "Scan", "i")),
         {"Alpha", "Charlie"}},
        {"first without image",
         gameList(game("./a.nes", "Alpha", nullptr) + game("./c.pce", "Charlie", "i")),
         {"a", "c", "e", "scan"}},
        {"first without name", gameList(game("./a.nes", nullptr, "i")), {"a", "c", "e", "scan"}},
        {"first without path", gameList(game(nullptr, "Alpha", "i")), {"a", "c", "e", "scan"}},
        {"malformed", "<gameList><game><path>./a.nes</path>", {"a", "c", "e", "scan"}},
        {"no gameList", "<games>" + game("./a.nes", "Alpha", "i") + "</games>", {"a", "c", "e", "scan"}},
        {"no gamelist file", "", {"a", "c", "e", "scan"}},
        // Nothing outside the file is read for an entity.
        {"outside entity",
         "<?xml version=\"1.0\"?><!DOCTYPE gameList [<!ENTITY xxe SYSTEM \"file:///etc/hostname\">]>"
         "<gameList>" +
             game("./a.nes", "&xxe;", "i") + "</gameList>",
         {"&xxe;"}},
    };
    for (const GamelistCase& c : cases) {
        sandbox::removeAll(kRoms + "/FC_cache7.db");
        sandbox::removeAll(kRoms + "/gamelist.xml");
        if (!c.xml.empty())
            sandbox::writeFile(kRoms + "/gamelist.xml", c.xml);
        EmuItem emu = emuAt(kRoms, kImgs);
        emu.gamelist = kRoms + "/gamelist.xml";
        emu.extlist = {"nes", "pce", "zip"};
        build(emu);
        std::vector<std::string> disps = romrows::dispsOf(romrows::rowsOf(emu));
        std::vector<std::string> want = c.disps;
        std::sort(disps.begin(), disps.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(disps, want) << c.what;
    }

    sandbox::writeFile(kRoms + "/gamelist.xml", gameList(full));
    sandbox::removeAll(kRoms + "/FC_cache7.db");
    EmuItem emu = emuAt(kRoms, kImgs);
    emu.gamelist = kRoms + "/gamelist.xml";
    gAdded = 0;
    EXPECT_EQ(build(emu), 4);
    EXPECT_EQ(gAdded, 4);
    EXPECT_EQ(emu.romsnum, 4);
    std::vector<Row> rows = romrows::rowsOf(emu);
    const Row* alpha = romrows::find(rows, "Alpha");
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->path, kRoms + "/./a.nes");
    EXPECT_EQ(alpha->imgpath, kRoms + "/./img/a.png");
    EXPECT_EQ(alpha->ppath, ".");
    EXPECT_EQ(alpha->pinyin + "|" + alpha->cpinyin + "|" + alpha->opinyin, "Alpha|Alpha|Alpha");
    // A path out of the folder is kept as the gamelist gives it.
    EXPECT_EQ(romrows::find(rows, "Xray")->path, kRoms + "/../Other/x.nes");
}

TEST_F(RomDatabase, GamelistWithoutDatabaseStillCountsItsGames) {
    touch(kRoms + "/a.nes");
    sandbox::writeFile(kRoms + "/gamelist.xml", gameList(game("./a.nes", "Alpha", "i")));
    EmuItem emu = emuAt(kRoms);
    testing::internal::CaptureStdout();
    EXPECT_EQ(readFromXML(emu, kRoms + "/gamelist.xml", "FC", countAdded, nullptr), 0);
    EXPECT_EQ(readFromFS(emu, "FC", countAdded, nullptr), 0);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(gAdded, 1);
    EXPECT_NE(log.find("readFromFS nil db\n"), std::string::npos);
}

TEST(RomDatabaseText, NamesAndPatterns) {
    EXPECT_EQ(getbasename("/mnt/SDCARD/Roms/FC"), "FC");
    EXPECT_EQ(getbasename("FC"), "FC");
    EXPECT_EQ(getbasename("/mnt/SDCARD/Roms/"), "");
    std::string text = "Tom's 'x'";
    replaceall(text, "'", "''");
    EXPECT_EQ(text, "Tom''s ''x''");
    EXPECT_EQ(sqlIdentifier("a\"b"), "\"a\"\"b\"");
    EXPECT_EQ(likeContains("5%_\\x"), "%5\\%\\_\\\\x%");
    EmuItem emu = emuAt("/mnt/SDCARD/Roms/FC");
    EXPECT_EQ(romDatabaseFile(emu), "/mnt/SDCARD/Roms/FC/FC_cache7.db");
    EXPECT_EQ(romTableName(emu), "FC_roms");
    EXPECT_STREQ(romSortColumn(emu, "ch.lang"), "pinyin");
    emu.shortname = 1;
    EXPECT_STREQ(romSortColumn(emu, "ch.lang"), "cpinyin");
    EXPECT_STREQ(romSortColumn(emu, "en.lang"), "pinyin");
}
