// "/mnt/UDISK/player.json": what is taken from it, and what is written.
#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <string>

#include "settings.h"
#include "testsupport/sandbox.h"

namespace {

void resetGlobals() {
    gPlayerAspectRatio = RATIO16_9;
    gPlayerRotation = VIDEO_ROTATE_DEGREE_270;
    gPlayerSpeed = VIDEO_SPEED_FAST_FORWARD_16;
    gAudioTrack = 0;
    gSavedDir.clear();
}

struct Loaded {
    int result, ratio, rotation, speed, track;
    std::string dir;
};

Loaded load(const std::string& text) {
    resetGlobals();
    sandbox::writeFile(kPlayerConfigFile, text);
    const int result = loadPlayerConfig();
    return {result, gPlayerAspectRatio, gPlayerRotation, gPlayerSpeed, gAudioTrack, gSavedDir};
}

TEST(PlayerConfig, ItemsAreTakenWithinTheirRanges) {
    struct Case {
        const char* text;
        Loaded expected;
    } cases[] = {
        {R"({"ratio": 1, "rotation": 2, "speed": 7, "dir": "/mnt/SDCARD/Movies", "audiotrack": 2})",
         {0, 1, 2, 7, 2, "/mnt/SDCARD/Movies"}},
        {R"({"ratio": 5, "rotation": 4, "speed": 9})", {0, 0, 0, 4, 0, ""}},
        {R"({"ratio": -1, "rotation": -1, "speed": -1})", {0, 0, 0, 4, 0, ""}},
        {R"({"ratio": "2", "rotation": true, "speed": null, "dir": 5, "audiotrack": "1"})",
         {0, 0, 0, 4, 0, ""}},
        // Carried unchecked.
        {R"({"audiotrack": 99, "dir": ""})", {0, 0, 0, 4, 99, ""}},
        {R"({"ratio": 2, "speed": 0})", {0, 2, 0, 0, 0, ""}},
        // Unreadable: every default.
        {"not json", {-1, 0, 0, 4, 0, ""}},
        {"", {-1, 0, 0, 4, 0, ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Loaded got = load(c.text);
        EXPECT_EQ(got.result, c.expected.result);
        EXPECT_EQ(got.ratio, c.expected.ratio);
        EXPECT_EQ(got.rotation, c.expected.rotation);
        EXPECT_EQ(got.speed, c.expected.speed);
        EXPECT_EQ(got.track, c.expected.track);
        EXPECT_EQ(got.dir, c.expected.dir);
    }
    sandbox::removeAll(kPlayerConfigFile);
    resetGlobals();
    EXPECT_EQ(loadPlayerConfig(), -1);
    EXPECT_EQ(gPlayerSpeed, VIDEO_SPEED_1);
}

TEST(PlayerConfig, SavedInOrderWithoutEmptyItems) {
    sandbox::makeDirs("/mnt/UDISK");
    resetGlobals();
    gPlayerAspectRatio = RATIO4_3;
    gPlayerRotation = VIDEO_ROTATE_DEGREE_180;
    gPlayerSpeed = VIDEO_SPEED_FAST_BACKWARD_8;
    gSavedDir = "/mnt/SDCARD/Movies/Old Films";
    gAudioTrack = 2;
    EXPECT_EQ(savePlayerConfig(), 0);
    cJSON* doc = cJSON_Parse(sandbox::readFile(kPlayerConfigFile).c_str());
    ASSERT_TRUE(doc);
    std::string keys;
    for (const cJSON* item = doc->child; item; item = item->next) keys += std::string(item->string) + " ";
    EXPECT_EQ(keys, "ratio rotation speed dir audiotrack ");
    cJSON_Delete(doc);
    EXPECT_EQ(load(sandbox::readFile(kPlayerConfigFile)).dir, "/mnt/SDCARD/Movies/Old Films");

    // Track 0 and no folder: neither item, and nothing of the longer file
    // written before is left.
    resetGlobals();
    EXPECT_EQ(savePlayerConfig(), 0);
    doc = cJSON_Parse(sandbox::readFile(kPlayerConfigFile).c_str());
    ASSERT_TRUE(doc);
    EXPECT_EQ(cJSON_GetArraySize(doc), 3);
    EXPECT_FALSE(cJSON_GetObjectItemCaseSensitive(doc, "audiotrack"));
    EXPECT_FALSE(cJSON_GetObjectItemCaseSensitive(doc, "dir"));
    cJSON_Delete(doc);
    const Loaded back = load(sandbox::readFile(kPlayerConfigFile));
    EXPECT_EQ(back.ratio, RATIO16_9);
    EXPECT_EQ(back.track, 0);
}

}  // namespace
