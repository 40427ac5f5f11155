// The launcher's folder browser over a tree on the card, and the ROM count
// of a folder tree.
#include "portico/folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <panora/textmenu.h>

#include "portico/games/romfiles.h"
#include "testsupport/sandbox.h"

namespace {

const std::string kGba = "/mnt/SDCARD/Roms/GBA";

// The launcher's filter, counting the files it is asked about: each one
// asked means the folder was read from the card.
int sFilterCalls = 0;
bool countingFilter(const char* name, const char* path) {
    ++sFilterCalls;
    return file_filter(name, path);
}

struct Row {
    std::string label;
    int kind;
    std::string path;
    bool operator==(const Row&) const = default;
};

std::vector<Row> rowsOf(const std::vector<void*>* rows) {
    std::vector<Row> out;
    for (void* r : *rows) {
        auto* item = static_cast<TextMenuItem*>(r);
        auto* action = dynamic_cast<FileAction*>(item->getAction());
        out.push_back({item->getLabel(), action ? action->mFileType : 0, action ? action->mPath : ""});
    }
    return out;
}

void PrintTo(const Row& row, std::ostream* os) {
    *os << row.label << " " << row.kind << " " << row.path;
}

}  // namespace

TEST(LauncherFolders, BrowserStartsAtItsBaseAndAnswersRevisitsFromTheCache) {
    sandbox::removeAll("/mnt/SDCARD/Roms");
    for (const char* dir : {"b", "A", ".cache"}) sandbox::makeDirs(kGba + "/" + dir);
    for (const char* file : {"a.gba", "Z.gba", "B.GBA", "notes.txt", "cover.png", "b/c.gba"})
        sandbox::writeFile(kGba + "/" + file, "");
    sFilterCalls = 0;

    portico::DirBrowser browser(countingFilter);
    std::vector<void*>* base = browser.LoadDir(kGba.c_str());
    ASSERT_NE(base, nullptr);
    // Folders first, then the files the filter accepts, each in byte order;
    // no ".." at the base.
    EXPECT_EQ(rowsOf(base), (std::vector<Row>{{"A", 102, kGba + "/A"},
                                              {"b", 102, kGba + "/b"},
                                              {"B.GBA", 101, kGba + "/B.GBA"},
                                              {"Z.gba", 101, kGba + "/Z.gba"},
                                              {"a.gba", 101, kGba + "/a.gba"}}));
    EXPECT_TRUE(browser.isBaseDir());
    EXPECT_EQ(browser.dirStack(), std::vector<std::string>{kGba});
    const int firstRead = sFilterCalls;
    EXPECT_EQ(firstRead, 5);

    // The base is where going up stops: its cached listing, nothing read.
    EXPECT_EQ(browser.ParentDir(), base);
    EXPECT_EQ(browser.dirStack(), std::vector<std::string>{kGba});

    std::vector<void*>* child = browser.changeDir((kGba + "/b").c_str());
    EXPECT_EQ(rowsOf(child),
              (std::vector<Row>{{"..", 102, kGba + "/b/.."}, {"c.gba", 101, kGba + "/b/c.gba"}}));
    EXPECT_FALSE(browser.isBaseDir());
    EXPECT_EQ(sFilterCalls, firstRead + 1);

    // Up and down again: both listings served from the cache.
    EXPECT_EQ(browser.changeDir((kGba + "/b/..").c_str()), base);
    EXPECT_EQ(browser.changeDir((kGba + "/b").c_str()), child);
    EXPECT_EQ(sFilterCalls, firstRead + 1);

    // Starting over reads the folder again.
    browser.LoadDir(kGba.c_str());
    EXPECT_EQ(sFilterCalls, 2 * firstRead + 1);
}

TEST(LauncherFolders, RomCountOfATreeEndsAtALinkBackUp) {
    const std::string top = "/mnt/SDCARD/Roms/MIX";
    sandbox::removeAll(top);
    for (const char* file : {"[BIOS] gba.zip", "[BIOS]x.nes", "neogeo.zip", "game.ZIP", "game.7z", "a.nes",
                             "readme.txt", "more/b.gba", "more/c.sfc", "more/cover.png", ".hidden/d.nes"})
        sandbox::writeFile(top + "/" + file, "");
    sandbox::makeDirs(top + "/empty");
    sandbox::makeDirs(top + "/none/deeper");
    sandbox::writeFile(top + "/none/deeper/notes.txt", "");
    // A link to the folder above, seen from inside it.
    std::filesystem::create_symlink(top, top + "/more/back");

    // game.ZIP, a.nes, and more: its 2 ROMs and itself.
    EXPECT_EQ(CountNumber(top), 5);
    EXPECT_EQ(CountNumber(top + "/more"), 2 + 3);
    EXPECT_EQ(CountNumber("/mnt/SDCARD/Roms/none"), 0);

    // Three ROMs at the top, a sub-folder with two and an empty one.
    const std::string part = "/mnt/SDCARD/Roms/SIX";
    for (const char* file : {"a.gba", "b.gba", "c.gba", "sub/d.gba", "sub/e.gba"})
        sandbox::writeFile(part + "/" + file, "");
    sandbox::makeDirs(part + "/empty");
    EXPECT_EQ(CountNumber(part), 6);
}
