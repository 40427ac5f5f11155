// Favourites and the home lists: the Favorites list from the file (order
// keys, repeats and the rewrite, lines of missing emulators kept), adding
// from each row type, the favourite test, the Recent list's rows, the clear
// and remove actions and a deleted game's favourites.
#include "portico/games/favourites.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "headless.h"
#include "portico/games/catalogue.h"
#include "portico/games/favouritefile.h"
#include "portico/games/launch.h"
#include "portico/games/recent.h"
#include "portico/lists.h"
#include "testsupport/sandbox.h"

namespace {

constexpr const char* kFc = "/mnt/SDCARD/Emus/FC/launch.sh";
constexpr const char* kArcade = "/mnt/SDCARD/Emus/ARCADE/launch.sh";
constexpr const char* kBest = "/mnt/SDCARD/Best/pack/launch.sh";
constexpr const char* kFiles = "/mnt/SDCARD/Apps/files/run.sh";
constexpr const char* kDoom = "/mnt/SDCARD/Ports/doom/run.sh";

// Favourites file lines of the fixture's catalogue.
const std::string kMoon =
    R"({"label":"Moon","launch":"/mnt/SDCARD/Emus/FC/launch.sh","type":23,"rompath":"/r/Moon.nes",)"
    R"("imgpath":"/i/Moon.png","sublabel":"FC"})";
const std::string kSun =
    R"({"label":"Sun","launch":"/mnt/SDCARD/Emus/FC/launch.sh","type":23,"rompath":"/r/Sun.nes","order":2})";
const std::string kFilesLine =
    R"({"label":"Files","launch":"/mnt/SDCARD/Apps/files/run.sh","type":3,"sublabel":"File manager"})";
const std::string kDoomLine = R"({"label":"Doom","launch":"/mnt/SDCARD/Ports/doom/run.sh","type":47})";
// An emulator on a card that is not there, and a built-in system's game.
const std::string kLost =
    R"({"label":"Lost","launch":"/mnt/exUDISK/Emus/GBA/launch.sh","type":23,"rompath":"/r/Lost.gba","order":9})";
const std::string kBuiltIn =
    R"({"label":"Knight","launch":"","type":9,"rompath":"/mnt/SDCARD/Roms/GBA/k.gba"})";

EmuItem emu(const char* label, const char* launch, int shortname = 0) {
    EmuItem item;
    item.label = label;
    item.launch = launch;
    item.shortname = shortname;
    return item;
}

AppItem app(const char* label, const char* launch, const char* description) {
    AppItem item;
    item.label = label;
    item.launch = launch;
    item.description = description;
    return item;
}

std::vector<std::string> labelsOf(TextMenu& menu) {
    std::vector<std::string> out;
    for (int i = 0; i < menu.getListNum(); ++i)
        out.push_back(static_cast<TextMenuItemProvider*>(menu.getItemByIndex(i))->getLabel());
    return out;
}

TextMenuItem* rowOf(TextMenu& menu, int index) {
    return static_cast<TextMenuItem*>(menu.getItemByIndex(index));
}

class Favourites : public ::testing::Test {
protected:
    void SetUp() override {
        headless::initSdl();
        clearEmusApps();
        sandbox::makeDirs("/mnt/SDCARD/Roms");
        sandbox::removeAll(kFavouritesFile);
        gEmuList = {emu("FC", kFc), emu("ARCADE", kArcade, 1)};
        gBestEmuList = {emu("Pack", kBest)};
        gAppList = {app("Files", kFiles, "File manager")};
        gPortList = {app("Doom", kDoom, "Port")};
        gFavoriteChanged = 0;
        gRecentListChanged = 0;
    }
    void TearDown() override {
        clearEmusApps();
        unsetenv("KAVLON_ROMLABEL");
    }
    static void writeFavourites(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        sandbox::writeFile(kFavouritesFile, text);
    }
    static std::unique_ptr<TextMenu> favourites() {
        return std::unique_ptr<TextMenu>(create_favourite_menu());
    }
};

}  // namespace

TEST_F(Favourites, ListByOrderKeyRepeatsDroppedAndFileRewritten) {
    EXPECT_EQ(create_favourite_menu(), nullptr);  // no file, no list
    writeFavourites({kMoon, kFilesLine, "not json", kLost, kSun,
                     // Moon again, with a higher order: the first one stays.
                     R"({"label":"Moon","launch":"/mnt/SDCARD/Emus/FC/launch.sh","type":23,"order":7})",
                     kBuiltIn, R"({"launch":"/mnt/SDCARD/Apps/files/run.sh","type":3})", kDoomLine});
    auto menu = favourites();
    ASSERT_TRUE(menu);
    // Highest order first; equal orders keep the file's order.
    EXPECT_EQ(labelsOf(*menu), (std::vector<std::string>{"Sun", "Moon", "Files", "Doom"}));
    auto* sun = dynamic_cast<EmuAction*>(rowOf(*menu, 0)->getAction());
    ASSERT_NE(sun, nullptr);
    EXPECT_EQ(sun->mEmu, &gEmuList[0]);
    EXPECT_EQ(sun->mRomPath, "/r/Sun.nes");
    EXPECT_EQ(sun->mWinType, 23);
    EXPECT_TRUE(sun->mGameFlag);
    EXPECT_EQ(sun->mLaunchIndex, -1);
    EXPECT_FALSE(rowOf(*menu, 0)->mHasSubLabel);
    EXPECT_EQ(rowOf(*menu, 1)->getSubLabel(), "FC");
    EXPECT_EQ(rowOf(*menu, 2)->getSubLabel(), "File manager");
    auto* doom = dynamic_cast<AppAction*>(rowOf(*menu, 3)->getAction());
    ASSERT_NE(doom, nullptr);
    EXPECT_EQ(doom->mWinType, 47);
    EXPECT_EQ(doom->mApp, &gPortList[0]);

    // One line per row in the new order, then the lines without a row; the
    // repeat, the broken line and the line without a label are gone.
    const std::string rewritten =
        R"({"label":"Sun","launch":"/mnt/SDCARD/Emus/FC/launch.sh","rompath":"/r/Sun.nes","imgpath":"",)"
        R"("sublabel":"FC","type":23,"order":3})"
        "\n"
        R"({"label":"Moon","launch":"/mnt/SDCARD/Emus/FC/launch.sh","rompath":"/r/Moon.nes",)"
        R"("imgpath":"/i/Moon.png","sublabel":"FC","type":23,"order":2})"
        "\n"
        R"({"label":"Files","launch":"/mnt/SDCARD/Apps/files/run.sh","sublabel":"File manager","type":3,)"
        R"("order":1})"
        "\n"
        R"({"label":"Doom","launch":"/mnt/SDCARD/Ports/doom/run.sh","sublabel":"Port","type":47,"order":0})"
        "\n" +
        kLost + "\n" + kBuiltIn + "\n";
    EXPECT_EQ(sandbox::readFile(kFavouritesFile), rewritten);

    // Without repeats the file is read and left as it is.
    menu = favourites();
    EXPECT_EQ(labelsOf(*menu), (std::vector<std::string>{"Sun", "Moon", "Files", "Doom"}));
    EXPECT_EQ(sandbox::readFile(kFavouritesFile), rewritten);

    // The emulator's card is back: its favourite shows again, by its order.
    gEmuList.push_back(emu("GBA", "/mnt/exUDISK/Emus/GBA/launch.sh"));
    menu = favourites();
    EXPECT_EQ(labelsOf(*menu), (std::vector<std::string>{"Lost", "Sun", "Moon", "Files", "Doom"}));
}

TEST_F(Favourites, ShortNamedGamesShowTheirTitle) {
    sandbox::writeFile("/tmp/labels.tsv", "en.lang\tsf2\tStreet Title\n");
    setenv("KAVLON_ROMLABEL", "table:/tmp/labels.tsv", 1);
    writeFavourites(
        {R"({"label":"sf2","launch":"/mnt/SDCARD/Emus/ARCADE/launch.sh","type":23,"rompath":"/r/sf2.zip"})",
         R"({"label":"kof","launch":"/mnt/SDCARD/Emus/ARCADE/launch.sh","type":23})",
         R"({"label":"sf2","launch":"/mnt/SDCARD/Best/pack/launch.sh","type":23})"});
    auto menu = favourites();
    // The title where the library knows one; a game of the "Best"
    // collection (no short names) keeps its label.
    EXPECT_EQ(labelsOf(*menu), (std::vector<std::string>{"Street Title", "kof", "sf2"}));
    auto* best = dynamic_cast<EmuAction*>(rowOf(*menu, 2)->getAction());
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(best->mEmu, &gBestEmuList[0]);
    EXPECT_EQ(dynamic_cast<EmuAction*>(rowOf(*menu, 0)->getAction())->mLabel, "Street Title");
}

TEST_F(Favourites, AddFromEachRowType) {
    // Two lines without order, the last one cut short.
    sandbox::writeFile(kFavouritesFile, kDoomLine + "\n" + R"({"label":"Half)");
    TextMenuItem files("Files", nullptr, new AppAction(3, &gAppList[0]), true);
    EXPECT_EQ(AddFavoriteAction(3, &files).dowork(nullptr), 60);
    EXPECT_TRUE(files.mFavourite);
    EXPECT_EQ(gFavoriteChanged, 1);
    EXPECT_EQ(gRecentListChanged, 1);

    // A game gets an order above the number of lines and above every order.
    TextMenuItem moon("Moon", nullptr,
                      new EmuAction(&gEmuList[0], "Moon", "/r/Moon.nes", "/i/Moon.png", 23, true, 0, -1),
                      true);
    EXPECT_EQ(AddFavoriteAction(23, &moon).dowork(nullptr), 60);
    EXPECT_TRUE(moon.mFavourite);
    TextMenuItem sun("Sun", nullptr, new EmuAction(&gEmuList[0], "Sun", "/r/Sun.nes", "", 23, true, 0, -1),
                     true);
    AddFavoriteAction(23, &sun).dowork(nullptr);

    // Rows that cannot be added write nothing.
    const std::string before = sandbox::readFile(kFavouritesFile);
    TextMenuItem noEmu("Knight", nullptr, new EmuAction(nullptr, "Knight", "/r/k.gba", "", 9, true, 0, -1),
                       true);
    TextMenuItem noAction("Bare", nullptr, nullptr, false);
    EXPECT_EQ(AddFavoriteAction(9, &noEmu).dowork(nullptr), 60);
    EXPECT_EQ(AddFavoriteAction(23, &noAction).dowork(nullptr), 60);
    EXPECT_EQ(AddFavoriteAction(20, &moon).dowork(nullptr), 60);  // not a window of games
    EXPECT_EQ(AddFavoriteAction(3, &moon).dowork(nullptr), 60);   // a game row as an application
    EXPECT_EQ(sandbox::readFile(kFavouritesFile), before);
    EXPECT_FALSE(noEmu.mFavourite);

    EXPECT_EQ(
        sandbox::readFile(kFavouritesFile),
        kDoomLine + "\n" + R"({"label":"Half)" + "\n" + kFilesLine + "\n" +
            R"({"label":"Moon","launch":"/mnt/SDCARD/Emus/FC/launch.sh","type":23,"rompath":"/r/Moon.nes",)"
            R"("imgpath":"/i/Moon.png","sublabel":"FC","order":3})"
            "\n"
            R"({"label":"Sun","launch":"/mnt/SDCARD/Emus/FC/launch.sh","type":23,"rompath":"/r/Sun.nes",)"
            R"("imgpath":"","sublabel":"FC","order":4})"
            "\n");
    // The newest favourite first, the lines without order in file order.
    auto menu = favourites();
    EXPECT_EQ(labelsOf(*menu), (std::vector<std::string>{"Sun", "Moon", "Doom", "Files"}));

    // Adding a favourite twice: two lines until the list is built.
    AddFavoriteAction(23, &sun).dowork(nullptr);
    menu = favourites();
    EXPECT_EQ(labelsOf(*menu), (std::vector<std::string>{"Sun", "Moon", "Doom", "Files"}));
    const std::string text = sandbox::readFile(kFavouritesFile);
    EXPECT_EQ(text.find("\"Sun\""), text.rfind("\"Sun\""));
}

TEST(IsFavourite, FindsAnyQuotedValueAsTheFileHoldsIt) {
    sandbox::makeDirs("/mnt/SDCARD/Roms");
    sandbox::writeFile(
        kFavouritesFile,
        kFilesLine + "\n" +
            R"({"label":"Q","launch":"/e/l.sh","rompath":"/r/Mo\"on\\x.nes","imgpath":"/i/q.png"})" + "\n");
    FILE* file = fopen(kFavouritesFile, "r");
    ASSERT_NE(file, nullptr);
    const struct {
        const char* key;
        bool found;
    } cases[] = {
        {"/r/Mo\"on\\x.nes", true},  // a quote and a backslash, escaped in the file
        {"/i/q.png", true},          // any value of a line
        {kFiles, true},
        {"/r/Mo", false},  // only whole values
        {"/r/Mo\"on\\x", false},
        {"", false},
    };
    // The same open file answers every test.
    for (int round = 0; round < 2; ++round)
        for (const auto& c : cases) EXPECT_EQ(isFavourite(file, c.key), c.found) << c.key;
    fclose(file);
    EXPECT_FALSE(isFavourite(nullptr, kFiles));
}

TEST_F(Favourites, RecentRowsOnlyForApplicationsPortsAndConfiguredEmulators) {
    gRecentList.clear();
    EXPECT_EQ(create_recentlist_menu(), nullptr);
    writeFavourites({kMoon, kDoomLine});
    add2RecentList("Files", kFiles, nullptr, nullptr, 3, false);
    add2RecentList("Files", kFiles, nullptr, nullptr, 3, false);  // launched twice, one row
    add2RecentList("Doom", kDoom, nullptr, nullptr, 47, false);
    add2RecentList("Moon", kFc, "/r/Moon.nes", "/i/Moon.png", 23, false);
    add2RecentList("Searched", kFc, "/r/S.nes", "", 46, false);  // a search window's launch
    add2RecentList("Knight", "", "/mnt/SDCARD/Roms/GBA/k.gba", "", 11, false);
    add2RecentList("Gone", "/mnt/SDCARD/Apps/gone/run.sh", nullptr, nullptr, 3, false);
    add2RecentList("Sun", kBest, "/r/Sun.nes", "", 23, false);
    std::unique_ptr<TextMenu> menu(create_recentlist_menu());
    ASSERT_TRUE(menu);
    EXPECT_EQ(labelsOf(*menu), (std::vector<std::string>{"Files", "Doom", "Moon", "Sun"}));
    EXPECT_EQ(gRecentList.size(), 8u);  // the entries without a row stay
    // Marks by launch for applications and ports, by ROM path for games.
    const bool marks[] = {false, true, true, false};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(rowOf(*menu, i)->isFavourite(), marks[i]) << i;
    auto* moon = dynamic_cast<EmuAction*>(rowOf(*menu, 2)->getAction());
    ASSERT_NE(moon, nullptr);
    EXPECT_EQ(moon->mImgPath, "/i/Moon.png");
    EXPECT_EQ(dynamic_cast<EmuAction*>(rowOf(*menu, 3)->getAction())->mEmu, &gBestEmuList[0]);
    EXPECT_EQ(dynamic_cast<AppAction*>(rowOf(*menu, 1)->getAction())->mWinType, 47);

    // Without a favourites file no row is marked.
    sandbox::removeAll(kFavouritesFile);
    menu.reset(create_recentlist_menu());
    for (int i = 0; i < menu->getListNum(); ++i) EXPECT_FALSE(rowOf(*menu, i)->isFavourite());
    gRecentList.clear();
}

TEST_F(Favourites, ClearActions) {
    auto menu = std::make_unique<portico::TextMenu>(nullptr, nullptr, 5, 8);
    menu->insertItem(new TextMenuItem("Files", nullptr, nullptr, false));
    // Nothing to delete: nothing changes.
    EXPECT_EQ(ClearFavoriteAction(2, menu.get(), 0).dowork(nullptr), 60);
    EXPECT_EQ(menu->getListNum(), 1);
    EXPECT_EQ(gFavoriteChanged, 0);

    writeFavourites({kFilesLine});
    EXPECT_EQ(ClearFavoriteAction(2, menu.get(), 0).dowork(nullptr), 60);
    EXPECT_FALSE(sandbox::exists(kFavouritesFile));
    EXPECT_EQ(menu->getListNum(), 0);
    EXPECT_EQ(gFavoriteChanged, 1);
    EXPECT_EQ(gRecentListChanged, 1);

    gRecentListChanged = 0;
    add2RecentList("Files", kFiles, nullptr, nullptr, 3, true);
    sandbox::writeFile(kRecentListFile, kFilesLine + "\n");
    menu->insertItem(new TextMenuItem("Files", nullptr, nullptr, false));
    EXPECT_EQ(ClearRecentAction(2, menu.get(), 0).dowork(nullptr), 60);
    EXPECT_TRUE(gRecentList.empty());
    EXPECT_FALSE(sandbox::exists(kRecentListFile));
    EXPECT_EQ(menu->getListNum(), 0);
    EXPECT_EQ(gRecentListChanged, 1);
}

TEST_F(Favourites, RemovedRowsRewrittenWithTheLinesOfMissingEmulators) {
    writeFavourites({kMoon, kLost, kSun});
    auto menu = favourites();
    ASSERT_EQ(labelsOf(*menu), (std::vector<std::string>{"Sun", "Moon"}));
    auto* moon = dynamic_cast<FavouriteItem*>(rowOf(*menu, 1));
    ASSERT_NE(moon, nullptr);
    EXPECT_EQ(RemoveFavoriteAction(2, moon).dowork(nullptr), 60);
    EXPECT_TRUE(moon->mRemoved);
    EXPECT_FALSE(dynamic_cast<FavouriteItem*>(rowOf(*menu, 0))->mRemoved);
    // What the tab window's refresh does with the marked rows.
    menu->removeItem(1);
    ASSERT_EQ(rewriteFavouriteFile(*menu), 0);
    EXPECT_EQ(
        sandbox::readFile(kFavouritesFile),
        R"({"label":"Sun","launch":"/mnt/SDCARD/Emus/FC/launch.sh","rompath":"/r/Sun.nes","imgpath":"",)"
        R"("sublabel":"FC","type":23,"order":0})"
        "\n" +
            kLost + "\n");
}

TEST_F(Favourites, DeletedGameDropsOnlyItsOwnFavourites) {
    EXPECT_EQ(removeFavouritesOfRom("/r/Mario.nes"), 0);  // no file
    EXPECT_FALSE(sandbox::exists(kFavouritesFile));
    const std::string mario =
        R"({"label":"Mario","launch":"/mnt/SDCARD/Emus/FC/launch.sh","type":23,"rompath":"/r/Mario.nes"})";
    const std::string kart =
        R"({"label":"Mario Kart","launch":"/mnt/SDCARD/Emus/FC/launch.sh","type":23,"rompath":"/r/Mario Kart.nes"})";
    writeFavourites({mario, "not json", kart, kFilesLine, mario});
    // Another game: nothing is rewritten, the broken line stays.
    EXPECT_EQ(removeFavouritesOfRom("/r/Mario"), 0);
    EXPECT_NE(sandbox::readFile(kFavouritesFile).find("not json"), std::string::npos);
    EXPECT_EQ(removeFavouritesOfRom("/r/Mario.nes"), 2);
    EXPECT_EQ(sandbox::readFile(kFavouritesFile), kart + "\n" + kFilesLine + "\n");
}
