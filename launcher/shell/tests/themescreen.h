// A test fixture with the launcher's folders, the headless screen, the
// shared-memory record, the English strings and the built-in theme loaded;
// all taken down again after each test.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <statora/keyshm.h>

#include "headless.h"
#include "portico/lang.h"
#include "portico/settings.h"
#include "portico/theme.h"
#include "resfolder.h"

class ThemeScreenTest : public headless::ScreenTest {
protected:
    void SetUp() override {
        resfolder::make();
        ASSERT_TRUE(openScreen());
        ASSERT_EQ(TTF_Init(), 0);
        ASSERT_GE(InitKeyShm(&gShmInfo), 0);
        setSystemLanguage("en.lang");
        initLang();
        init_def_skin(gDefaultTheme);
        testing::internal::CaptureStdout();
        bool loaded = init_skin(gDefaultTheme);
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(loaded);
    }
    void TearDown() override {
        uninit_skin();
        free(gThemePath);
        gThemePath = nullptr;
        UninitKeyShm(&gShmInfo);
        TTF_Quit();
        headless::ScreenTest::TearDown();
    }
};
