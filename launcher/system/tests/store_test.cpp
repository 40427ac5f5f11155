// The app store: the index read from the store cache (with hostile
// identifiers), its lists, the server chooser's tick, the cache download
// through the loopback server, and the package page's keys, pages, install,
// open, uninstall, drawing and saved state.
#include <gtest/gtest.h>

#include <cjson/cJSON.h>
#include <statora/keycodes.h>
#include <statora/keyshm.h>
#include <statora/process.h>
#include <statora/system_state.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../../shell/tests/themescreen.h"
#include "events.h"
#include "headless.h"
#include "portico/events.h"
#include "portico/games/catalogue.h"
#include "portico/games/launch.h"
#include "portico/menuwindow.h"
#include "portico/scanning.h"
#include "portico/system/store.h"
#include "storetest.h"
#include "testsupport/httpserver.h"
#include "testsupport/sandbox.h"

namespace {

std::string categoryEntry(const std::string& package, const std::string& label) {
    return R"({"package":")" + package + R"(","label":")" + label + R"(","description":"about )" + label +
           R"("})";
}

std::string itemEntry(const std::string& package, int size = 1) {
    return R"({"package":")" + package + R"(","label":"L-)" + package + R"(","description":"d","size":)" +
           std::to_string(size) + "}";
}

std::string listOf(const std::vector<std::string>& entries) {
    std::string out;
    for (const std::string& entry : entries) out += (out.empty() ? "" : ",") + entry;
    return "[" + out + "]";
}

void writeIndex(int count, const std::vector<std::string>& entries) {
    sandbox::writeFile(storeCachePath("index.json"),
                       R"({"count":)" + std::to_string(count) + R"(,"list":)" + listOf(entries) + "}");
}

void writeCategory(const std::string& package, int count, const std::vector<std::string>& items,
                   const std::string& extra = "") {
    sandbox::writeFile(storeCachePath(package + ".json"),
                       R"({"count":)" + std::to_string(count) + extra + R"(,"list":)" + listOf(items) + "}");
}

// The store served by a test's server on the loopback, fetched by the
// host's transfer program.
void useLoopbackStore() {
    storetest::useHostTransfer();
    free(gStoreUrl);
    gStoreUrl = strdup("127.0.0.1");
}

// Runs the page's events until its download has reported back.
bool downloadEnds(StoreItemDetailWindow& page) {
    return storetest::waitFor([&] {
        page.eventHandling();
        return !page.mDownloading;
    });
}

std::string labelOf(ListMenu& list, int index) {
    auto* row = static_cast<TextMenuItemProvider*>(list.getItemByIndex(index));
    return row ? row->getLabel() : "<none>";
}

class StoreIndex : public ThemeScreenTest {
protected:
    void SetUp() override {
        ThemeScreenTest::SetUp();
        sandbox::removeAll(kStoreRoot);
        sandbox::removeAll(kStoreAppsDir);
    }
};

}  // namespace

TEST(StoreIdentifier, PlainNamesOnly) {
    const struct {
        std::string text;
        bool ok;
    } cases[] = {
        {"com.maker.game_2-b", true},
        {"a", true},
        {"..x", true},
        {"", false},
        {".", false},
        {"..", false},
        {"a/b", false},
        {"../x", false},
        {"a b", false},
        {"a;rm", false},
        {"a'b", false},
        {"\xC3\xA9t\xC3\xA9", false},
        {std::string(31, 'a'), true},
        {std::string(32, 'a'), false},
    };
    for (const auto& row : cases) EXPECT_EQ(isStoreIdentifier(row.text.c_str()), row.ok) << row.text;
    EXPECT_FALSE(isStoreIdentifier(nullptr));
}

TEST_F(StoreIndex, CountsBoundTheCategoriesShown) {
    // Three of five entries are shown...
    writeIndex(3, {categoryEntry("c1", "One"), categoryEntry("c2", "Two"), categoryEntry("c3", "Three"),
                   categoryEntry("c4", "Four"), categoryEntry("c5", "Five")});
    MarketMenu three(storeParse());
    EXPECT_EQ(three.getListNum(), 3);
    EXPECT_EQ(labelOf(three, 2), "Three");
    EXPECT_EQ(three.getItemByIndex(3), nullptr);
    EXPECT_EQ(three.getItemByIndex(-1), nullptr);
    EXPECT_EQ(three.getImgByIndex(0), nullptr);
    // ...and a count beyond the entries gives empty rows.
    writeIndex(5, {categoryEntry("c1", "One"), categoryEntry("c2", "Two"), categoryEntry("c3", "Three")});
    MarketMenu five(storeParse());
    EXPECT_EQ(five.getListNum(), 5);
    EXPECT_EQ(labelOf(five, 3), "");
    EXPECT_EQ(static_cast<TextMenuItemProvider*>(five.getItemByIndex(0))->getSubLabel(), "about One");

    // A 17th category is ignored, however large the count.
    std::vector<std::string> many;
    for (int i = 1; i <= 17; ++i)
        many.push_back(categoryEntry("c" + std::to_string(i), "C" + std::to_string(i)));
    writeIndex(17, many);
    DB_STORE_SERVER* store = storeParse();
    EXPECT_EQ(store->count, 17);
    EXPECT_STREQ(store->categories[15].label, "C16");
    EXPECT_EQ(MarketMenu(store).getListNum(), 16);

    // No cache, a broken one, or a count of 0: no category.
    for (const char* index : {"", "{\"count\":", R"({"list":[{"package":"c1"}]})"}) {
        sandbox::removeAll(storeCacheDir());
        if (index[0])
            sandbox::writeFile(storeCachePath("index.json"), index);
        EXPECT_EQ(storeParse()->count, 0) << index;
    }
}

TEST_F(StoreIndex, WhatTheMenuWindowsUse) {
    writeIndex(2, {categoryEntry("c1", "One"), categoryEntry("c2", "Two")});
    DB_STORE_SERVER* store = storeParse();
    const std::vector<void*> categories = storeCategories(store);
    ASSERT_EQ(categories.size(), 2u);
    EXPECT_STREQ(storeCategoryName(categories[1]), "c2");
    EXPECT_TRUE(storeCategories(nullptr).empty());
    std::unique_ptr<ListMenu> menu(newMarketMenu(store));
    EXPECT_EQ(menu->getListNum(), 2);
    EXPECT_EQ(std::unique_ptr<ListMenu>(newStoreListMenu(nullptr))->getListNum(), 0);
    EXPECT_GE(std::unique_ptr<ListMenu>(newStoreUrlMenu())->getListNum(), 1);  // "Default" at least

    // A category row opens the package list window over its category.
    std::vector<KavlosWindow*> windows;
    gWinList = &windows;
    EXPECT_EQ(menu->select(), -1);
    ASSERT_EQ(windows.size(), 1u);
    auto* window = dynamic_cast<MenuWindow*>(windows[0]);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->title, 136);
    EXPECT_EQ(window->type, 31);
    EXPECT_EQ(window->mArg, categories[0]);
    delete window;
    gWinList = nullptr;
}

TEST_F(StoreIndex, CategoryDocumentsFillThePackages) {
    const std::string longText(300, 'd');
    writeIndex(3, {categoryEntry("games", "Games"),
                   R"({"package":"tools","label":"Tools","description":")" + longText + R"(","version":7})",
                   categoryEntry("broken", "Broken")});
    std::vector<std::string> items;
    for (int i = 0; i < 300; ++i) items.push_back(itemEntry("g" + std::to_string(i), i));
    writeCategory("games", 300, items, R"(,"label":"All games")");
    writeCategory("tools", 2, {itemEntry("t1"), R"({"package":"t2","description":")" + longText + R"("})"});
    sandbox::writeFile(storeCachePath("broken.json"), "{not json");

    DB_STORE_SERVER* store = storeParse();
    DB_STORE_CATEGORY& games = store->categories[0];
    EXPECT_STREQ(games.label, "All games");  // the document's text replaces the index's
    EXPECT_EQ(games.count, 300);
    EXPECT_STREQ(games.packages[255].package, "g255");
    EXPECT_EQ(games.packages[255].size, 255);
    StoreListMenu gameRows(&games);
    EXPECT_EQ(gameRows.getListNum(), 256);
    EXPECT_EQ(labelOf(gameRows, 1), "L-g1");
    EXPECT_EQ(static_cast<TextMenuItemProvider*>(gameRows.getItemByIndex(1))->getSubLabel(), "g1");

    DB_STORE_CATEGORY& tools = store->categories[1];
    EXPECT_EQ(std::string(tools.description), std::string(255, 'd'));
    EXPECT_STREQ(tools.version, "");  // a number where a text belongs counts as absent
    EXPECT_EQ(std::string(tools.packages[1].description), std::string(255, 'd'));

    DB_STORE_CATEGORY& broken = store->categories[2];
    EXPECT_STREQ(broken.label, "Broken");
    EXPECT_EQ(broken.count, 0);
    EXPECT_EQ(StoreListMenu(&broken).getListNum(), 0);
}

TEST_F(StoreIndex, HostileIdentifiersAreSkipped) {
    writeIndex(3, {categoryEntry("../etc", "Up"), categoryEntry("ok", "Ok"), categoryEntry("a/b", "Slash")});
    // A category document beside the cache that the hostile name would reach.
    sandbox::writeFile(std::string(kStoreRoot) + "/etc.json", R"({"count":1,"list":[{"package":"x"}]})");
    writeCategory(
        "ok", 4,
        {itemEntry(".."), itemEntry("good"), itemEntry("x;reboot"), R"({"package":"it's","label":"q"})"});
    DB_STORE_SERVER* store = storeParse();
    EXPECT_STREQ(store->categories[0].package, "");
    EXPECT_EQ(store->categories[0].count, 0);
    EXPECT_STREQ(store->categories[1].package, "ok");
    EXPECT_STREQ(store->categories[2].package, "");
    const DB_STORE_CATEGORY& ok = store->categories[1];
    EXPECT_STREQ(ok.packages[0].package, "");
    EXPECT_STREQ(ok.packages[0].label, "");
    EXPECT_STREQ(ok.packages[1].package, "good");
    EXPECT_STREQ(ok.packages[2].package, "");
    EXPECT_STREQ(ok.packages[3].package, "");
}

TEST_F(StoreIndex, ServerChooserTicksAndChooses) {
    const struct {
        const char* what;
        std::vector<StoreUrl> servers;
        const char* current;
        int ticked;
    } cases[] = {
        {"no list: Default", {}, storeDefaultHost(), 0},
        {"a listed server", {{"A", "a.example"}, {"B", "b.example"}}, "b.example", 2},
        {"a listed server and a path", {{"A", "a.example"}}, "a.example/mirror", 1},
        {"two prefixes: the later", {{"A", "s.example"}, {"B", "s.example/x"}}, "s.example/x/y", 2},
        {"an unknown server", {{"A", "a.example"}}, "elsewhere.example", -1},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        gStoreUrls = row.servers;
        free(gStoreUrl);
        gStoreUrl = strdup(row.current);
        StoreUrlMenu menu;
        EXPECT_EQ(menu.getListNum(), static_cast<int>(row.servers.size()) + 1);
        EXPECT_EQ(labelOf(menu, 0), "Default");
        EXPECT_EQ(menu.tickedRow(), row.ticked);
        menu.draw();
    }

    // Choosing the ticked server again still drops the cache.
    gStoreUrls = {{"A", "a.example"}, {"B", "b.example"}};
    free(gStoreUrl);
    gStoreUrl = strdup("b.example");
    StoreUrlMenu menu;
    writeIndex(1, {categoryEntry("c1", "One")});
    menu.moveForward();
    menu.moveForward();
    EXPECT_EQ(menu.select(), 60);
    EXPECT_STREQ(gStoreUrl, "b.example");
    EXPECT_FALSE(sandbox::exists(storeCacheDir()));
    writeIndex(1, {categoryEntry("c1", "One")});
    menu.moveBackward();
    menu.moveBackward();
    EXPECT_EQ(menu.select(), 60);
    EXPECT_STREQ(gStoreUrl, storeDefaultHost());
    EXPECT_FALSE(sandbox::exists(storeCacheDir()));
    gStoreUrls.clear();
}

TEST_F(StoreIndex, EmptyCacheIsDownloadedFromTheServer) {
    httpserver::Server server;
    ASSERT_TRUE(server.ok());
    useLoopbackStore();
    httpserver::Reply reply;
    reply.body =
        storezip::make({{".cache/", "", S_IFDIR | 0755},
                        {".cache/index.json", R"({"count":1,"list":[{"package":"c1","label":"Fetched"}]})"},
                        {".cache/c1.json", R"({"count":1,"list":[{"package":"p1","label":"P"}]})"}});
    server.set("/store/cache.zip", reply);

    // Without download the empty cache stays empty; with it, it is fetched.
    EXPECT_EQ(MarketCacheUpdate(false)->count, 0);
    EXPECT_TRUE(server.requests().empty());
    DB_STORE_SERVER* store = MarketCacheUpdate(true);
    EXPECT_EQ(store->count, 1);
    EXPECT_STREQ(store->categories[0].label, "Fetched");
    EXPECT_STREQ(store->categories[0].packages[0].package, "p1");

    // The store window's worker clears the busy flag when done.
    sScanning = 1;
    EXPECT_EQ(market_update_cache(nullptr), 0);
    EXPECT_EQ(sScanning, 0);
    EXPECT_EQ(server.requests().size(), 1u);  // the cache was there: not fetched again

    // Refresh fetches it anew and tells the store window.
    events::flush();
    EXPECT_EQ(updatemarket(nullptr), 60);
    EXPECT_EQ(server.requests().size(), 2u);
    const std::vector<int> codes = events::takeUserCodes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), portico::EVENT_MARKET_REFRESH), codes.end());
    EXPECT_EQ(storeParse()->count, 1);
}

// ---- The package page --------------------------------------------------------------

TEST(StoreSplit, ThirtyCharactersALine) {
    const struct {
        std::string text;
        std::vector<size_t> lengths;  // in bytes
    } cases[] = {
        {std::string(65, 'a'), {30, 30, 5}},
        {std::string(30, 'a'), {30}},
        {"", {}},
    };
    for (const auto& row : cases) {
        std::vector<std::string> lines;
        split(row.text.c_str(), lines);
        std::vector<size_t> lengths;
        for (const std::string& line : lines) lengths.push_back(line.size());
        EXPECT_EQ(lengths, row.lengths) << row.text;
    }
    std::string twoByte;
    for (int i = 0; i < 40; ++i) twoByte += "\xC3\xA9";
    std::vector<std::string> lines;
    split(twoByte.c_str(), lines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), 60u);
    EXPECT_EQ(lines[1].size(), 20u);
}

namespace {

class StorePage : public StoreIndex {
protected:
    void SetUp() override {
        StoreIndex::SetUp();
        SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, 0);
        events::flush();
        gAppList.clear();
        sandbox::removeAll(kCommandScript);
        memset(&item, 0, sizeof item);
        strcpy(item.package, "hello");
        strcpy(item.label, "Hello World");
        item.size = 10485760;
        gWinList = &windows;
    }
    void TearDown() override {
        for (KavlosWindow* window : windows) delete window;
        windows.clear();
        gWinList = nullptr;
        gAppList.clear();
        events::flush();
        storeStopDownload();
        storeStopMonitor();
        StoreIndex::TearDown();
    }
    static int key(StoreItemDetailWindow& page, int code) {
        events::flush();
        events::push(events::user(code));
        return page.eventHandling();
    }
    // An installed copy of the package, found by the page's installed test.
    void install(const std::string& package) {
        const std::string folder = std::string(kStoreAppsDir) + "/" + package;
        sandbox::writeFile(folder + "/config.json",
                           R"({"label":"Hi","package":")" + package + R"(","launch":"run it.sh"})");
        sandbox::writeFile(folder + "/run it.sh", "#!/bin/sh\ntouch /tmp/ran-" + package + "\n");
        reloadStoreAppList();
    }

    DB_STORE_ITEM item;
    std::vector<KavlosWindow*> windows;
};

}  // namespace

TEST_F(StorePage, KeysOfAPackageNotInstalled) {
    StoreItemDetailWindow page(16, 32, &item, "games");
    EXPECT_FALSE(page.mInstalled);
    EXPECT_EQ(key(page, KEY_DOWN), -1);
    EXPECT_EQ(page.mFocus, 0);  // nothing to focus
    EXPECT_EQ(key(page, KEY_RIGHT), -1);
    EXPECT_EQ(page.mPage, 0);  // no description: one page
    EXPECT_EQ(key(page, KEY_B), 60);
    SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, 1);
    EXPECT_EQ(key(page, KEY_A), 60);

    strcpy(item.description, std::string(65, 'x').c_str());
    StoreItemDetailWindow described(16, 32, &item, "games");
    EXPECT_EQ(described.mLines.size(), 3u);
    EXPECT_EQ(key(described, KEY_LEFT), -1);
    EXPECT_EQ(described.mPage, 1);
    // Confirm (B while swapped) on the description page does nothing.
    EXPECT_EQ(key(described, KEY_B), -1);
    EXPECT_FALSE(described.mDownloading);
    EXPECT_EQ(described.mThread, nullptr);
}

TEST_F(StorePage, InstallsFromTheServerAndOpensAndUninstalls) {
    httpserver::Server server;
    ASSERT_TRUE(server.ok());
    useLoopbackStore();
    httpserver::Reply reply;
    reply.body =
        storezip::make({{"hello/", "", S_IFDIR | 0755},
                        {"hello/config.json", R"({"label":"Hi","package":"hello","launch":"run it.sh"})"},
                        {"hello/run it.sh", "#!/bin/sh\ntouch /tmp/ran-hello\n", S_IFREG | 0755}});
    server.set("/store/packages/hello.zip", reply);

    StoreItemDetailWindow page(16, 32, &item, "games");
    EXPECT_EQ(key(page, KEY_A), -1);
    EXPECT_TRUE(page.mDownloading);
    page.draw();  // the progress bar while it runs
    // The download reports back through the event queue.
    ASSERT_TRUE(downloadEnds(page));
    EXPECT_TRUE(page.mInstalled);
    EXPECT_EQ(server.requests(), std::vector<std::string>{"/store/packages/hello.zip"});
    ASSERT_EQ(gAppList.size(), 1u);

    // Open: the launch script through the command script, run by sh.
    EXPECT_EQ(key(page, KEY_A), 62);
    const std::string line = sandbox::readFile(kCommandScript);
    EXPECT_EQ(line, "cd '/mnt/UDISK/Apps/hello'; chmod a+x './run it.sh'; './run it.sh' ");
    EXPECT_EQ(statora::runProgram({"sh", kCommandScript}), 0);
    EXPECT_TRUE(sandbox::exists("/tmp/ran-hello"));

    // Uninstall runs in a progress dialog; the page then offers Install,
    // whichever button had the focus.
    EXPECT_EQ(key(page, KEY_DOWN), -1);
    EXPECT_EQ(key(page, KEY_A), -1);
    EXPECT_FALSE(page.mInstalled);
    ASSERT_EQ(windows.size(), 1u);
    delete windows.back();  // waits for its job
    windows.clear();
    EXPECT_FALSE(sandbox::exists(std::string(kStoreAppsDir) + "/hello"));
    EXPECT_TRUE(gAppList.empty());
    EXPECT_EQ(key(page, KEY_A), -1);
    EXPECT_TRUE(page.mDownloading);
    ASSERT_TRUE(downloadEnds(page));
    EXPECT_TRUE(page.mInstalled);
}

TEST_F(StorePage, CancelStopsTheDownload) {
    httpserver::Server server;
    ASSERT_TRUE(server.ok());
    useLoopbackStore();
    server.hold("/store/packages/hello.zip");
    StoreItemDetailWindow page(16, 32, &item, "games");
    EXPECT_EQ(key(page, KEY_A), -1);
    ASSERT_TRUE(storetest::waitFor([&] { return !server.requests().empty(); }));
    EXPECT_EQ(key(page, KEY_A), -1);  // Cancel
    ASSERT_TRUE(downloadEnds(page));
    EXPECT_FALSE(page.mInstalled);
    EXPECT_EQ(server.requests().size(), 1u);  // not started again
    server.release();
}

TEST_F(StorePage, RemovePackageTakesOnlyOneFolder) {
    install("hello");
    sandbox::writeFile(std::string(kStoreAppsDir) + "/../keep.txt", "x");
    for (const char* name : {"", ".", "..", "/", "hello/..", "../UDISK"}) {
        EXPECT_EQ(removePackage(const_cast<char*>(name)), 60);
        EXPECT_TRUE(sandbox::exists(std::string(kStoreAppsDir) + "/hello/config.json")) << name;
        EXPECT_TRUE(sandbox::exists(std::string(kStoreAppsDir) + "/../keep.txt")) << name;
    }
    EXPECT_EQ(gAppList.size(), 1u);
    EXPECT_EQ(removePackage(const_cast<char*>("hello")), 60);
    EXPECT_FALSE(sandbox::exists(std::string(kStoreAppsDir) + "/hello"));
    EXPECT_TRUE(gAppList.empty());
}

TEST_F(StorePage, OpenWithoutAFolderDoesNothing) {
    install("hello");
    gAppList[0].launch = "run.sh";
    StoreItemDetailWindow page(16, 32, &item, "games");
    ASSERT_TRUE(page.mInstalled);
    EXPECT_EQ(key(page, KEY_A), -1);
    EXPECT_FALSE(sandbox::exists(kCommandScript));
}

TEST_F(StorePage, DrawsBothPagesAndTheButtons) {
    strcpy(item.description, "A package that says hello to the whole wide world, twice over.");
    StoreItemDetailWindow notInstalled(16, 32, &item, "games");
    notInstalled.draw();
    SDL_Surface* frame = headless::readWindow();
    headless::keepFrame(frame, "store-page-install.png");
    SDL_FreeSurface(frame);

    install("hello");
    StoreItemDetailWindow installed(16, 32, &item, "games");
    installed.draw();
    frame = headless::readWindow();
    headless::keepFrame(frame, "store-page-installed.png");
    SDL_FreeSurface(frame);
    EXPECT_EQ(key(installed, KEY_RIGHT), -1);
    installed.draw();
    frame = headless::readWindow();
    headless::keepFrame(frame, "store-page-description.png");
    SDL_FreeSurface(frame);

    StoreItemDetailWindow empty(16, 32, nullptr, "");
    empty.draw();
    EXPECT_EQ(key(empty, KEY_A), -1);
}

TEST_F(StorePage, StateRestoresThePackageFromTheCache) {
    writeIndex(2, {categoryEntry("tools", "Tools"), categoryEntry("games", "Games")});
    writeCategory("games", 2, {itemEntry("other"), R"({"package":"hello","label":"Hi","description":"d"})"});
    DB_STORE_SERVER* store = storeParse();
    StoreItemDetailWindow page(16, 32, &store->categories[1].packages[1], "games");
    cJSON* state = cJSON_CreateObject();
    page.saveState(state);
    char* text = cJSON_PrintUnformatted(state);
    EXPECT_STREQ(text, R"({"listpkg":"games","itempkg":"hello"})");
    cJSON_free(text);

    install("hello");
    StoreItemDetailWindow restored(16, 32, nullptr, "");
    EXPECT_EQ(restored.restoreState(state), 0);
    ASSERT_NE(restored.mItem, nullptr);
    EXPECT_STREQ(restored.mItem->label, "Hi");
    EXPECT_EQ(restored.mListPackage, "games");
    EXPECT_TRUE(restored.mInstalled);
    EXPECT_EQ(restored.mLines.size(), 1u);

    // A package no longer in the cache leaves the page empty.
    cJSON_ReplaceItemInObject(state, "itempkg", cJSON_CreateString("gone"));
    StoreItemDetailWindow missing(16, 32, nullptr, "");
    missing.restoreState(state);
    EXPECT_EQ(missing.mItem, nullptr);
    missing.draw();
    cJSON_Delete(state);
}

// The simulated device's sample store (sim/sample-store.sh) from the list of
// categories to an installed package that opens and goes again.
TEST_F(StorePage, SampleStoreFromCategoryToUninstall) {
    ASSERT_EQ(statora::runProgram({std::string(STORE_SIM_DIR) + "/sample-store.sh", "/tmp/sample"}), 0);
    httpserver::Server server;
    ASSERT_TRUE(server.ok());
    for (const char* path : {"/store/cache.zip", "/store/packages/hello-store.zip"}) {
        httpserver::Reply reply;
        reply.body = sandbox::readFile(std::string("/tmp/sample") + path);
        server.set(path, reply);
    }
    useLoopbackStore();

    MarketMenu categories(MarketCacheUpdate(true));
    ASSERT_EQ(categories.getListNum(), 1);
    EXPECT_EQ(labelOf(categories, 0), "Tools");
    auto* category = static_cast<MarketAction*>(
        static_cast<TextMenuItemProvider*>(categories.getItemByIndex(0))->getAction());
    StoreListMenu packages(category->mCategory);
    ASSERT_EQ(packages.getListNum(), 1);
    EXPECT_EQ(labelOf(packages, 0), "Hello Store");
    EXPECT_EQ(packages.select(), -1);  // the package page is pushed
    ASSERT_EQ(windows.size(), 1u);
    auto* page = dynamic_cast<StoreItemDetailWindow*>(windows.back());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->mListPackage, "tools");
    EXPECT_FALSE(page->mInstalled);

    EXPECT_EQ(key(*page, KEY_A), -1);
    ASSERT_TRUE(downloadEnds(*page));
    ASSERT_TRUE(page->mInstalled);
    EXPECT_EQ(key(*page, KEY_A), 62);
    EXPECT_EQ(statora::runProgram({"sh", kCommandScript}), 0);
    EXPECT_EQ(sandbox::readFile("/tmp/hello-store.log"), "hello from the store\n");

    EXPECT_EQ(key(*page, KEY_DOWN), -1);
    EXPECT_EQ(key(*page, KEY_A), -1);
    ASSERT_EQ(windows.size(), 2u);
    delete windows.back();
    windows.pop_back();
    EXPECT_FALSE(sandbox::exists(std::string(kStoreAppsDir) + "/hello-store"));
    EXPECT_FALSE(page->mInstalled);
}
