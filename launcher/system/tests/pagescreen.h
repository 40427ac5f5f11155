// A fixture for the system pages: the launcher's screen, strings and
// built-in theme (themescreen.h), SDL's timers and events, B not
// confirming, and a window stack of its own as gWinList, whose windows and
// queued popups go after each test.
#pragma once

#include <statora/keyshm.h>

#include <vector>

#include "portico/dialogs.h"
#include "portico/window.h"
#include "themescreen.h"

class PageScreenTest : public ThemeScreenTest {
protected:
    void SetUp() override {
        ThemeScreenTest::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER | SDL_INIT_EVENTS), 0);
        SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, 0);
        gWinList = &mWindows;
    }
    void TearDown() override {
        for (KavlosWindow* w : mWindows) delete w;
        mWindows.clear();
        clearPopupList();
        gWinList = nullptr;
        ThemeScreenTest::TearDown();
    }

    std::vector<KavlosWindow*> mWindows;
};
