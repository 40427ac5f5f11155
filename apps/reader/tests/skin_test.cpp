// The reader's strings and the images its profile names, as its program
// folder holds them.
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <string>

#include "mediaview/skin.h"
#include "pagewick.h"
#include "panora/lang.h"

namespace {

TEST(BookStrings, AppendedAfterTheToolkitsEight) {
    setMediaProfile(bookProfile());
    gDefaultStringList.resize(STRING_SHARED_MAX);
    initDefLang();
    ASSERT_EQ(gDefaultStringList.size(), 36u);
    const struct {
        int index;
        const char* text;
    } cases[] = {
        {8, "Reader"},           {9, "Put the EBook files PDF/EPUB/MOBI/... into 'Books' of SD CARD root"},
        {10, "Match Screen"},    {17, "Delete %s?"},
        {22, "File Size"},       {23, "Created Time"},
        {24, "Modified Time"},   {25, "Default Zoom"},
        {28, "Show Zoom Level"}, {35, "Information Bar"}};
    for (const auto& c : cases) EXPECT_EQ(gDefaultStringList[c.index], std::string(c.text)) << c.index;
    gDefaultStringList.resize(STRING_SHARED_MAX);
}

TEST(BookSkin, EveryImageTheReaderNamesIsInItsFolder) {
    const MediaProfile& profile = bookProfile();
    const struct {
        const char* name;
        int w, h;  // 0: any size
    } cases[] = {
        {profile.background, 1280, 720},
        {profile.backIcon, 0, 0},
        {profile.rowIcon, 0, 0},
        {profile.gridFolder, 0, 0},
        {profile.gridDefault, 0, 0},
        // The frames are drawn over the whole 200 x 285 cell.
        {profile.gridSelected, 200, 285},
        {profile.gridNormal, 200, 285},
        {profile.brokenImage, 140, 200},
        // The photo viewer's bar, map frame and menus, shared by the reader.
        {"skin/tips-bar-bg.png", 0, 0},
        {"skin/current-view-map.png", 0, 0},
        {"skin/bg-menu-item.png", 0, 0},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.name, nullptr);
        std::string path = std::string(PAGEWICK_FOLDER) + "/" + c.name;
        SDL_Surface* image = IMG_Load(path.c_str());
        ASSERT_NE(image, nullptr) << path;
        if (c.w > 0) {
            EXPECT_EQ(image->w, c.w) << c.name;
            EXPECT_EQ(image->h, c.h) << c.name;
        }
        // Icons drawn centred in the 140 x 200 inner rectangle fit it.
        if (c.name == profile.gridFolder || c.name == profile.gridDefault) {
            EXPECT_LE(image->w, 140) << c.name;
            EXPECT_LE(image->h, 200) << c.name;
        }
        SDL_FreeSurface(image);
    }
}

}  // namespace
