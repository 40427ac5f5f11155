#include "mediaview/skin.h"

#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>
#include <statora/features.h>

#include <string>

#include "appstart/appstart.h"
#include "fixture.h"
#include "glimlens.h"
#include "headless.h"
#include "panora/hooks.h"
#include "panora/lang.h"
#include "panora/screen.h"
#include "panora/skin.h"
#include "testsupport/sandbox.h"

namespace {

class Skin : public headless::ScreenTest {
protected:
    void SetUp() override {
        setMediaProfile(photoProfile());
        ASSERT_TRUE(openScreen());
        ASSERT_EQ(TTF_Init(), 0);
        mTheme = strdup("./");
        gThemePath = mTheme;
    }
    void TearDown() override {
        uninit_skin();
        TTF_Quit();
        gThemePath = nullptr;
        free(mTheme);
        headless::ScreenTest::TearDown();
    }
    fixture::ProgramFolder mFolder;
    char* mTheme = nullptr;
};

TEST_F(Skin, TheViewersStringsFollowTheToolkitsAndALanguageFileReplacesThem) {
    gDefaultStringList.resize(STRING_SHARED_MAX);
    initDefLang();
    ASSERT_EQ(gDefaultStringList.size(), 36u);
    EXPECT_EQ(gDefaultStringList[8], "Picture");
    EXPECT_EQ(gDefaultStringList[17], "Delete %s?");
    EXPECT_EQ(gDefaultStringList[35], "Information Bar");
    sandbox::writeFile("lang/en.lang", R"({"lang": "English", "9": "No pictures here"})");
    setSystemLanguage("en.lang");
    initLang();
    EXPECT_STREQ(getLangStr(STRING_NO_FILES), "No pictures here");
    EXPECT_STREQ(getLangStr(STRING_PHOTOVIEWER), "Picture");
    EXPECT_STREQ(getLangStr(36), "wrongbeef");
}

TEST_F(Skin, TheViewersBackgroundAndBackIconReplaceTheToolkits) {
    init_skin();
    ASSERT_NE(gBackground, nullptr);
    ASSERT_NE(gIconBack, nullptr);
    ASSERT_NE(gIconPhoto, nullptr);
    EXPECT_EQ(gIconPhoto->getWidth(), 56);
    // The background drawn is the viewer's picture, not the toolkit's.
    gBackground->render(nullptr, nullptr);
    SDL_Surface* frame = headless::readWindow();
    SDL_Surface* own = IMG_Load("skin/photo-app-bg.png");
    SDL_Surface* toolkits = IMG_Load("skin/bg.png");
    ASSERT_TRUE(frame && own && toolkits);
    SDL_Surface* ownArgb = SDL_ConvertSurfaceFormat(own, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_Surface* toolkitArgb = SDL_ConvertSurfaceFormat(toolkits, SDL_PIXELFORMAT_ARGB8888, 0);
    EXPECT_EQ(headless::pixelAt(frame, 640, 690), headless::pixelAt(ownArgb, 640, 690));
    EXPECT_NE(headless::pixelAt(ownArgb, 640, 690), headless::pixelAt(toolkitArgb, 640, 690));
    for (SDL_Surface* s : {frame, own, toolkits, ownArgb, toolkitArgb}) SDL_FreeSurface(s);
}

TEST_F(Skin, AThemeWithoutTheBackgroundLeavesItUndrawnAndSkipsTheExitScreen) {
    fixture::ProgramFolder bare("/tmp/glimlens-bare", "photo-app-bg.png");
    init_skin();
    EXPECT_EQ(gBackground, nullptr);
    EXPECT_NE(gIconBack, nullptr);
    FillRect(nullptr, nullptr, 1, 2, 3, 255);
    appstart::drawExitScreen();
    SDL_Surface* frame = headless::readWindow();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(headless::pixelAt(frame, 640, 360), 0xFF010203u);
    SDL_FreeSurface(frame);
}

}  // namespace
