#include "mediaview/settings.h"

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>

#include <string>

#include "fixture.h"
#include "testsupport/sandbox.h"

namespace {

class Settings : public ::testing::TestWithParam<fixture::ProfileParam> {
protected:
    void SetUp() override {
        setMediaProfile(GetParam().profile());
        sandbox::removeAll(mediaProfile().settingsFile);
        defaults();
    }
    static void defaults() {
        gListMode = GRID_MODE;
        gZoomMode = 0;
        gShowMap = 0;
        gShowInformationBar = true;
        gShowZoomScale = true;
    }
    static std::string globals() {
        return std::to_string(gListMode) + " " + std::to_string(gZoomMode) + " " + std::to_string(gShowMap) +
               " " + std::to_string(gShowInformationBar) + " " + std::to_string(gShowZoomScale);
    }
};

TEST_P(Settings, EachKeyPresentAsANumberSetsItsGlobal) {
    const struct {
        const char* content;  // null: no file
        const char* photos;
        const char* pages;
    } cases[] = {
        {nullptr, "0 0 0 1 1", "0 0 0 1 1"},
        {R"({"list_mode": 1, "zoom_mode": "2"})", "1 0 0 1 1", "1 0 0 1 1"},
        {R"({"LIST_MODE": 2, "show_map": 1, "show_information_bar": 0})", "2 0 1 0 1", "2 0 1 0 1"},
        {R"({"zoom_mode": 7, "show_information_bar": 5, "show_zoom_scale": 0})", "0 0 0 1 1", "0 0 0 1 0"},
        {R"({"list_mode": 3, "zoom_mode": -1, "show_map": 2})", "0 0 0 1 1", "0 0 0 1 1"},
        {R"({"list_mode": 2, "zoom_mode": 3, "show_map": 1})", "2 3 1 1 1", "2 3 1 1 1"},
        {R"({"list_mode": true, "show_map": null, "zoom_mode": 2.9})", "0 2 0 1 1", "0 2 0 1 1"},
        {"{ not json", "0 0 0 1 1", "0 0 0 1 1"},
        {"", "0 0 0 1 1", "0 0 0 1 1"},
    };
    bool photos = std::string(GetParam().name) == "photos";
    for (const auto& c : cases) {
        defaults();
        sandbox::removeAll(mediaProfile().settingsFile);
        if (c.content)
            sandbox::writeFile(mediaProfile().settingsFile, c.content);
        EXPECT_EQ(loadPhotoConfig(), 0);
        EXPECT_EQ(globals(), photos ? c.photos : c.pages) << (c.content ? c.content : "no file");
    }
}

TEST_P(Settings, WrittenInTheProfilesOrderAndReadBack) {
    gListMode = LIST_MODE;
    gZoomMode = 3;
    gShowMap = 1;
    gShowInformationBar = false;
    gShowZoomScale = false;
    EXPECT_EQ(savePhotoConfig(), 0);
    std::string text = sandbox::readFile(mediaProfile().settingsFile);
    if (std::string(GetParam().name) == "photos")
        EXPECT_EQ(text,
                  "{\n\t\"list_mode\":\t1,\n\t\"zoom_mode\":\t3,\n\t\"show_map\":\t1,\n"
                  "\t\"show_information_bar\":\t0\n}");
    else
        EXPECT_EQ(text,
                  "{\n\t\"list_mode\":\t1,\n\t\"zoom_mode\":\t3,\n\t\"show_map\":\t1,\n"
                  "\t\"show_zoom_scale\":\t0,\n\t\"show_information_bar\":\t0\n}");
    defaults();
    loadPhotoConfig();
    EXPECT_EQ(gListMode, LIST_MODE);
    EXPECT_EQ(gZoomMode, 3);
    EXPECT_EQ(gShowMap, 1);
    EXPECT_FALSE(gShowInformationBar);
}

TEST_P(Settings, AFolderThatCannotBeWrittenKeepsTheOldFileWhole) {
    const std::string file = mediaProfile().settingsFile;
    const std::string old = "{\n\t\"list_mode\":\t1\n}";
    sandbox::writeFile(file, old);
    ASSERT_EQ(mount("/mnt/UDISK", "/mnt/UDISK", nullptr, MS_BIND, nullptr), 0) << strerror(errno);
    ASSERT_EQ(mount(nullptr, "/mnt/UDISK", nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0)
        << strerror(errno);
    gZoomMode = 2;
    EXPECT_EQ(savePhotoConfig(), 0);
    EXPECT_EQ(sandbox::readFile(file), old);
    ASSERT_EQ(umount("/mnt/UDISK"), 0);
    defaults();
    loadPhotoConfig();
    EXPECT_EQ(gListMode, LIST_MODE);
    EXPECT_EQ(gZoomMode, 0);
}

INSTANTIATE_TEST_SUITE_P(Profiles, Settings, ::testing::ValuesIn(fixture::kProfiles), fixture::profileName);

}  // namespace
