// The show configuration of a catalogue folder, the folder loader and the two
// loaders of entry pictures.
#include "portico/showconf.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <string.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <panora/hooks.h>

#include "fullfolder.h"
#include "headless.h"
#include "images.h"
#include "testsupport/sandbox.h"

namespace {

const std::string kFolder = "/mnt/SDCARD/Emus";

std::vector<std::string> labels(const std::vector<ShowConf>& list) {
    std::vector<std::string> out;
    for (const ShowConf& entry : list) out.push_back(entry.label + (entry.show ? "+" : "-"));
    return out;
}

std::set<std::string> folderEntries(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename());
    return names;
}

class ShowConfiguration : public testing::Test {
protected:
    void SetUp() override {
        sandbox::removeAll(kFolder);
        sandbox::makeDirs(kFolder);
    }
    static std::vector<ShowConf> load(std::string* log = nullptr) {
        std::vector<ShowConf> out = {{"left over", true}};
        testing::internal::CaptureStdout();
        loadShowConf(kFolder.c_str(), "show.json", out);
        std::string said = testing::internal::GetCapturedStdout();
        if (log)
            *log = said;
        return out;
    }
    static std::string save(std::vector<ShowConf> list) {
        std::string dir = kFolder;
        testing::internal::CaptureStdout();
        saveShowConf(dir, "show.json", list);
        return testing::internal::GetCapturedStdout();
    }
};

}  // namespace

TEST_F(ShowConfiguration, EntriesWithALabelTextAndAShowNumberAreRead) {
    const struct {
        const char* document;
        std::vector<std::string> entries;  // label and + shown or - hidden
    } cases[] = {
        {R"([{"label": "GBA", "show": 0}])", {"GBA-"}},
        {R"([{"label": "GBA", "show": 1}, {"label": "NES", "show": 7}, {"label": "SFC", "show": 0.5}])",
         {"GBA+", "NES+", "SFC+"}},
        // A show given as text, or a label that is not text, is skipped.
        {R"([{"label": "GBA", "show": "0"}, {"label": 5, "show": 0}, {"label": "NES", "show": 0}])",
         {"NES-"}},
        // Elements without both members, and elements that are no object.
        {R"([{"label": "GBA"}, {"show": 0}, 3, "MD", null, {"label": "PS", "show": 0}])", {"PS-"}},
        // An object's members count as the elements.
        {R"({"first": {"label": "GBA", "show": 0}, "second": {"label": "NES", "show": 1}})",
         {"GBA-", "NES+"}},
        // Repeated labels are all kept, in order.
        {R"([{"label": "GBA", "show": 0}, {"label": "GBA", "show": 1}])", {"GBA-", "GBA+"}},
        {R"([{"label": "GBA", "show": 0})", {}},
        {"[]", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        sandbox::writeFile(kFolder + "/show.json", c.document);
        EXPECT_EQ(labels(load()), c.entries);
    }

    std::string log;
    sandbox::writeFile(kFolder + "/show.json", "");
    load(&log);
    EXPECT_NE(log.find("load /mnt/SDCARD/Emus/show.json fail\n"), std::string::npos) << log;
    sandbox::removeAll(kFolder + "/show.json");
    EXPECT_TRUE(load(&log).empty());
    EXPECT_EQ(log, "open /mnt/SDCARD/Emus/show.json fail\n");
}

TEST_F(ShowConfiguration, LabelsCompareExactlyAndTheFirstEqualLabelDecides) {
    sandbox::writeFile(
        kFolder + "/show.json",
        R"([{"label": "GBA", "show": 0}, {"label": "GBA", "show": 1}, {"label": "NES", "show": 1}])");
    std::vector<ShowConf> list = load();
    EXPECT_FALSE(showConfShows(list, "GBA"));
    EXPECT_TRUE(showConfShows(list, "gba"));
    EXPECT_TRUE(showConfShows(list, "GBA "));
    EXPECT_TRUE(showConfShows(list, "NES", false));
    // An entry the file does not name keeps the parser's default.
    EXPECT_TRUE(showConfShows(list, "MD"));
    EXPECT_FALSE(showConfShows(list, "MD", false));
}

TEST_F(ShowConfiguration, SavedListIsTheFormattedArrayReadBackAsItWas) {
    std::string log = save({{"GBA", false}, {"Game & Watch \"2\"", true}});
    EXPECT_EQ(
        sandbox::readFile(kFolder + "/show.json"),
        "[{\n\t\t\"label\":\t\"GBA\",\n\t\t\"show\":\t0\n\t}, {\n\t\t\"label\":\t\"Game & Watch \\\"2\\\"\","
        "\n\t\t\"show\":\t1\n\t}]");
    EXPECT_EQ(log, "write /mnt/SDCARD/Emus/show.json " +
                       std::to_string(sandbox::readFile(kFolder + "/show.json").size()) + " bytes\n");
    EXPECT_EQ(labels(load()), (std::vector<std::string>{"GBA-", "Game & Watch \"2\"+"}));
    EXPECT_EQ(folderEntries(kFolder), std::set<std::string>{"show.json"});
}

TEST_F(ShowConfiguration, EmptyListLeavesTheFileAsItIs) {
    EXPECT_EQ(save({}), "");
    EXPECT_FALSE(sandbox::exists(kFolder + "/show.json"));
    const std::string kept = R"([{"label": "GBA", "show": 0}])";
    sandbox::writeFile(kFolder + "/show.json", kept);
    save({});
    EXPECT_EQ(sandbox::readFile(kFolder + "/show.json"), kept);
}

// The folder on a file system of its own that is full.
class FullCatalogueFolder : public ShowConfiguration {
protected:
    void SetUp() override {
        ShowConfiguration::SetUp();
        full_ = std::make_unique<FullFolder>(kFolder);
        ASSERT_TRUE(full_->mounted());
        sandbox::writeFile(kFolder + "/show.json", kept_);
        full_->fill();
    }
    void TearDown() override { full_.reset(); }
    std::unique_ptr<FullFolder> full_;
    const std::string kept_ = R"([{"label": "GBA", "show": 0}, {"label": "NES", "show": 0}])";
};

TEST_F(FullCatalogueFolder, FailedSaveKeepsTheOldFileWhole) {
    std::vector<ShowConf> many;
    for (int i = 0; i < 200; ++i) many.push_back({"Emulator " + std::to_string(i), true});
    std::string log = save(many);
    EXPECT_EQ(log, "open /mnt/SDCARD/Emus/show.json fail\n");
    EXPECT_EQ(sandbox::readFile(kFolder + "/show.json"), kept_);
    EXPECT_EQ(folderEntries(kFolder), (std::set<std::string>{"show.json", "filler"}));
}

namespace {

// What the loader handed the parser: the entry and its config's "label".
struct Parsed {
    std::string dir, sub, label;
    bool operator==(const Parsed&) const = default;
};

void recordEntry(void* list, const char* dir, const char* sub, cJSON* config) {
    const cJSON* label = cJSON_GetObjectItem(config, "label");
    static_cast<std::vector<Parsed>*>(list)->push_back(
        {dir, sub, cJSON_IsString(label) ? label->valuestring : ""});
}

std::vector<Parsed> loadFolder(const std::string& dir, std::string* log) {
    std::vector<Parsed> parsed;
    testing::internal::CaptureStdout();
    EXPECT_EQ(loadListFromDir(&parsed, dir.c_str(), recordEntry), 0);
    *log = testing::internal::GetCapturedStdout();
    return parsed;
}

// The folder's names in the order the directory gives them.
std::vector<std::string> directoryOrder(const std::string& dir) {
    std::vector<std::string> names;
    DIR* folder = opendir(dir.c_str());
    while (dirent* entry = readdir(folder)) names.push_back(entry->d_name);
    closedir(folder);
    return names;
}

}  // namespace

TEST(FolderLoader, EveryEntryWithAValidConfigReachesTheParserInDirectoryOrder) {
    const std::string dir = "/mnt/SDCARD/Apps";
    sandbox::removeAll(dir);
    for (const char* name : {"music", "photos", "books", "video", "scenes"})
        sandbox::writeFile(dir + "/" + name + "/config.json", std::string(R"({"label": ")") + name + "\"}");
    sandbox::writeFile(dir + "/.hidden/config.json", R"({"label": "hidden"})");
    sandbox::writeFile(dir + "/readme.txt", "not an entry");
    sandbox::makeDirs(dir + "/noconfig");
    sandbox::writeFile(dir + "/broken/config.json", R"({"label": )");
    sandbox::writeFile(dir + "/empty/config.json", "");
    sandbox::makeDirs(dir + "/folderconfig/config.json");

    std::string log;
    std::vector<Parsed> parsed = loadFolder(dir, &log);
    std::vector<Parsed> expected;
    for (const std::string& name : directoryOrder(dir)) {
        if (std::set<std::string>{"music", "photos", "books", "video", "scenes"}.count(name))
            expected.push_back({dir, name, name});
    }
    EXPECT_EQ(parsed, expected);

    EXPECT_EQ(log.rfind("open /mnt/SDCARD/Apps\n", 0), 0u) << log;
    for (const std::string line :
         {"stat /mnt/SDCARD/Apps/readme.txt/config.json fail\n",
          "stat /mnt/SDCARD/Apps/noconfig/config.json fail\n", "parse /mnt/SDCARD/Apps/broken/config.json\n",
          "parse /mnt/SDCARD/Apps/empty/config.json\n", "load /mnt/SDCARD/Apps/empty/config.json fail\n",
          "open /mnt/SDCARD/Apps/folderconfig/config.json fail\n",
          "parse /mnt/SDCARD/Apps/music/config.json\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << log;
    EXPECT_EQ(log.find("hidden"), std::string::npos) << log;

    // A folder that does not open gives nothing.
    EXPECT_TRUE(loadFolder("/mnt/SDCARD/Nothing", &log).empty());
    EXPECT_EQ(log, "open /mnt/SDCARD/Nothing\n");
}

TEST(FolderLoader, EntryWhosePathDoesNotFitIsSkippedNotCut) {
    // A folder so deep that an entry with a long name has a config path of
    // more than 1023 bytes; cut there, the path would name the file "app..."
    // beside it, which holds a config of its own.
    std::string dir = "/tmp/deep";
    sandbox::removeAll(dir);
    while (dir.size() < 800) dir += "/" + std::string(60, 'd');
    const std::string longName = "app" + std::string(250, 'x');
    sandbox::writeFile(dir + "/" + longName + "/config.json", R"({"label": "the long one"})");
    const std::string cut = (dir + "/" + longName + "/config.json").substr(0, 1023);
    ASSERT_GT(cut.size(), dir.size() + 1);
    const std::string decoy = cut.substr(dir.size() + 1);
    ASSERT_EQ(decoy.find('/'), std::string::npos);
    sandbox::writeFile(dir + "/" + decoy, R"({"label": "another one"})");
    sandbox::writeFile(dir + "/short/config.json", R"({"label": "short"})");

    std::string log;
    std::vector<Parsed> parsed = loadFolder(dir, &log);
    EXPECT_EQ(parsed, (std::vector<Parsed>{{dir, "short", "short"}}));
    EXPECT_NE(log.find("stat " + dir + "/" + longName + "/config.json fail\n"), std::string::npos) << log;
}

namespace {

constexpr Uint32 kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;
const char kTheme[] = "/tmp/theme/";

// The launcher as on the device: it runs from /tmp/portico/bin beside its
// resources in /tmp/portico/res; the theme is /tmp/theme/.
class EntryPictures : public headless::ScreenTest {
protected:
    void SetUp() override {
        for (const char* dir : {"/tmp/portico", "/tmp/theme", "/tmp/pictures"}) sandbox::removeAll(dir);
        sandbox::makeDirs("/tmp/portico/bin");
        sandbox::makeDirs("/tmp/portico/res");
        ASSERT_EQ(chdir("/tmp/portico/bin"), 0);
        ASSERT_TRUE(openScreen());
        gThemePath = strdup(kTheme);
    }
    void TearDown() override {
        free(gThemePath);
        gThemePath = nullptr;
        headless::ScreenTest::TearDown();
    }
    // The loaded picture, with what the load logged.
    static KavlonSurface* sized(const char* path, int w, int h, const char* fallback, bool useFallback,
                                std::string* log) {
        testing::internal::CaptureStdout();
        KavlonSurface* image = LoadKavlonSurfaceSpecSized(path, w, h, fallback, useFallback);
        *log = testing::internal::GetCapturedStdout();
        return image;
    }
    static SDL_Surface* pixels(KavlonSurface* image) {
        return static_cast<SDL2KavlonSurface*>(image)->mSurface;
    }
};

// w x h, the left half `left` and the right half `right`.
SDL_Surface* halves(int w, int h, Uint32 left, Uint32 right) {
    std::vector<Uint32> px(static_cast<size_t>(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[static_cast<size_t>(y * w + x)] = x < w / 2 ? left : right;
    return images::argb(w, h, px);
}

}  // namespace

TEST_F(EntryPictures, PictureOfTheAskedSizeIsTakenAsItIs) {
    SDL_Surface* source = halves(390, 570, 0xFF123456, 0x80FEDCBA);
    images::savePng(source, "/tmp/pictures/cover.png");
    std::string log;
    KavlonSurface* image = sized("/tmp/pictures/cover.png", 390, 570, nullptr, false, &log);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(log, "");  // no scaling, no copy
    EXPECT_EQ(image->getWidth(), 390);
    EXPECT_EQ(image->getHeight(), 570);
    EXPECT_EQ(images::pixel(pixels(image), 0, 0), 0xFF123456u);
    EXPECT_EQ(images::pixel(pixels(image), 389, 569), 0x80FEDCBAu);
    delete image;
}

TEST_F(EntryPictures, PicturesAreScaledWithTheirColoursWhateverTheirLayout) {
    const struct {
        const char* name;
        SDL_Surface* (*layout)(SDL_Surface*);
        const char* log;
    } cases[] = {
        // A 24-bit picture is made 32 bits first; a 32-bit PNG decodes with
        // red in its low byte, which the scaler swaps.
        {"rgb24", images::rgb24, "thumb3bytes pixel 3\ncopy 40x20 120:3->40x20 160:4\n"},
        {"rgba", [](SDL_Surface* s) { return s; }, "thumb3bytes pixel 4\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string("/tmp/pictures/") + c.name + ".png";
        images::savePng(c.layout(halves(40, 20, 0xFF123456, 0xFFFEDCBA)), path);
        std::string log;
        KavlonSurface* image = sized(path.c_str(), 90, 90, nullptr, false, &log);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(log, c.log);
        EXPECT_EQ(image->getWidth(), 90);
        EXPECT_EQ(image->getHeight(), 90);
        EXPECT_EQ(pixels(image)->format->format, SDL_PIXELFORMAT_ARGB8888);
        EXPECT_EQ(images::pixel(pixels(image), 2, 45), 0xFF123456u);
        EXPECT_EQ(images::pixel(pixels(image), 87, 45), 0xFFFEDCBAu);
        delete image;
    }
}

TEST_F(EntryPictures, MissingPictureGivesTheFallbackOnlyWhenAskedFor) {
    images::savePng(images::solid(4, 4, kRed), std::string(kTheme) + "skin/ic-game-530.png");
    images::savePng(images::solid(4, 4, kGreen), "/tmp/portico/res/skin/ic-game-530.png");
    images::savePng(images::solid(4, 4, kGreen), "/tmp/portico/res/skin/icon-app-default.png");
    const struct {
        const char* fallback;
        bool useFallback;
        Uint32 colour;  // 0: none
        std::string log;
    } cases[] = {
        {"skin/ic-game-530.png", false, 0, ""},
        {"skin/ic-game-530.png", true, kRed, "thumb3bytes pixel 4\n"},
        // Not in the theme: from "../res/".
        {"skin/icon-app-default.png", true, kGreen,
         "/tmp/theme//skin/icon-app-default.png open fail, use ../res//skin/icon-app-default.png\n"
         "thumb3bytes pixel 4\n"},
        {"skin/none.png", true, 0, ""},
        {nullptr, true, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fallback ? c.fallback : "null");
        std::string log;
        KavlonSurface* image = sized("/tmp/pictures/missing.png", 90, 90, c.fallback, c.useFallback, &log);
        EXPECT_EQ(log, c.log);
        if (!c.colour) {
            EXPECT_EQ(image, nullptr);
            continue;
        }
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->getWidth(), 90);
        EXPECT_EQ(images::pixel(pixels(image), 45, 45), c.colour);
        delete image;
    }
}

TEST_F(EntryPictures, ImageSearchGoesFromTheThemeToTheLaunchersResources) {
    images::savePng(images::solid(2, 2, kRed), std::string(kTheme) + "skin/both.png");
    images::savePng(images::solid(2, 2, kGreen), "/tmp/portico/res/skin/both.png");
    images::savePng(images::solid(2, 2, kGreen), "/tmp/portico/res/skin/own.png");
    images::savePng(images::rgb24(images::solid(2, 2, kBlue)), "/tmp/pictures/abs.png");
    const struct {
        const char* dir;
        const char* name;
        Uint32 colour;
        std::string log;
    } cases[] = {
        {kTheme, "skin/both.png", kRed, ""},
        {kTheme, "skin/own.png", kGreen, "/tmp/theme//skin/own.png open fail, use ../res//skin/own.png\n"},
        {nullptr, "skin/both.png", kGreen, "/skin/both.png open fail, use ../res//skin/both.png\n"},
        // Decoded as the file holds it (24 bits here).
        {kTheme, "/tmp/pictures/abs.png", kBlue, ""},
        {kTheme, "skin/none.png", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStdout();
        SDL_Surface* image = open_image(c.dir, c.name);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.log);
        if (!c.colour) {
            EXPECT_EQ(image, nullptr);
            continue;
        }
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(images::pixel(image, 1, 1), c.colour);
        SDL_FreeSurface(image);
    }
}
