// The player's settings document: what is taken from it, what it is
// written as, and that a failed write keeps the old one.
#include <cjson/cJSON.h>
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "config.h"
#include "testsupport/sandbox.h"
#include "tunedeck.h"

namespace {

struct Settings {
    bool cover, visualization, background;
    int effect, volume;
    bool operator==(const Settings&) const = default;
};

Settings current() {
    return {gCoverBackground, gVisualization, gBackgroundPlay, s_curEffectIndex, gMusicVolume};
}

void PrintTo(const Settings& s, std::ostream* out) {
    *out << s.cover << s.visualization << s.background << " effect " << s.effect << " volume " << s.volume;
}

const Settings kDefaults = {true, true, true, 0, 100};

TEST(PlayerConfig, NumbersAreTakenAndAnythingElseLeavesTheDefault) {
    struct Case {
        const char* text;  // null: no file
        Settings taken;
    };
    const Case cases[] = {
        {nullptr, kDefaults},
        {"", kDefaults},
        {"not json", kDefaults},
        {"[1, 2, 3]", kDefaults},
        {R"({"cover_as_background":0,"music_visualization":0,"background_play":0,"visualization_index":3,)"
         R"("music_volume":40})",
         {false, false, false, 3, 40}},
        {R"({"music_volume":0})", {true, true, true, 0, 0}},
        {R"({"music_volume":130,"visualization_index":-2})", {true, true, true, -2, 130}},
        // Booleans, texts and null are no numbers.
        {R"({"background_play":false,"cover_as_background":"0","music_volume":null})", kDefaults},
        // The integer part; a switch is on for anything but 0.
        {R"({"music_volume":55.9,"music_visualization":-1,"cover_as_background":0.4})",
         {false, true, true, 0, 55}},
        // Keys are looked up as every document's are: case aside, the
        // language's own key first.
        {R"({"MUSIC_VOLUME":30,"background_play.en.lang":0,"background_play":1})",
         {true, true, false, 0, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "no file");
        sandbox::removeAll(kPlayerConfigFile);
        if (c.text)
            sandbox::writeFile(kPlayerConfigFile, c.text);
        gCoverBackground = gVisualization = gBackgroundPlay = false;
        s_curEffectIndex = gMusicVolume = 7;
        loadPlayerConfig();
        EXPECT_EQ(current(), c.taken);
    }
}

TEST(PlayerConfig, TheFiveNumbersAreWrittenInOrderTabIndented) {
    sandbox::removeAll(kPlayerConfigFile);
    gCoverBackground = false;
    gVisualization = true;
    gBackgroundPlay = false;
    s_curEffectIndex = 2;
    gMusicVolume = 0;
    EXPECT_EQ(savePlayerConfig(), 0);
    EXPECT_EQ(
        sandbox::readFile(kPlayerConfigFile),
        "{\n\t\"cover_as_background\":\t0,\n\t\"music_visualization\":\t1,\n\t\"background_play\":\t0,\n"
        "\t\"visualization_index\":\t2,\n\t\"music_volume\":\t0\n}");
    loadPlayerConfig();
    EXPECT_EQ(current(), (Settings{false, true, false, 2, 0}));
}

// A storage that takes no writes keeps the old document whole.
TEST(PlayerConfig, AReadOnlyStorageKeepsTheOldFile) {
    const std::string old = R"({"music_volume":20})";
    sandbox::writeFile(kPlayerConfigFile, old);
    ASSERT_EQ(mount("/mnt/UDISK", "/mnt/UDISK", nullptr, MS_BIND, nullptr), 0) << strerror(errno);
    ASSERT_EQ(mount(nullptr, "/mnt/UDISK", nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0)
        << strerror(errno);
    gMusicVolume = 90;
    EXPECT_EQ(savePlayerConfig(), 0);
    EXPECT_EQ(sandbox::readFile(kPlayerConfigFile), old);
    ASSERT_EQ(umount("/mnt/UDISK"), 0);
}

}  // namespace
