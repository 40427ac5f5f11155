// The browser window over a base folder the test fills, on the headless
// screen with glimlens's strings, skin, caches and worker; the pad's keys
// pushed as SDL events and the frames drawn as the frame loop draws them.
#pragma once

#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>
#include <statora/keyshm.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>

#include "events.h"
#include "fixture.h"
#include "glimlens.h"
#include "headless.h"
#include "mediaview/app.h"
#include "mediaview/browser.h"
#include "mediaview/settings.h"
#include "mediaview/skin.h"
#include "mediaview/thumbdb.h"
#include "mediaview/thumbs.h"
#include "panora/hooks.h"
#include "panora/lang.h"
#include "panora/screen.h"
#include "panora/skin.h"
#include "testsupport/background.h"
#include "testsupport/sandbox.h"

namespace browserscreen {

inline constexpr const char* kBase = "/mnt/SDCARD/Pictures";

class BrowserScreen : public headless::ScreenTest {
protected:
    void SetUp() override {
        setMediaProfile(photoProfile());
        sandbox::removeAll(kBase);
        sandbox::makeDirs(kBase);
        gUserPath = kBase;
        gListMode = GRID_MODE;
        ASSERT_TRUE(openScreen());
        ASSERT_EQ(TTF_Init(), 0);
        ASSERT_GE(InitKeyShm(&gShmInfo), 0);
        SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, 0);
        mTheme = strdup("./");
        gThemePath = mTheme;
        gDefaultStringList.resize(STRING_SHARED_MAX);
        initDefLang();
        init_skin();
        initMediaCaches();
        resetMediaCaches();
    }
    void TearDown() override {
        mReleaseWorker = true;
        mWindow.reset();
        delete gBGWorker;
        gBGWorker = nullptr;
        closeThumbDB();
        resetMediaCaches();
        uninit_skin();
        TTF_Quit();
        UninitKeyShm(&gShmInfo);
        gThemePath = nullptr;
        free(mTheme);
        headless::ScreenTest::TearDown();
    }

    // A first job that keeps the worker until released, so the jobs queued
    // behind it wait.
    struct HeldWorker : BGWorker {
        explicit HeldWorker(std::atomic<bool>& release) : mRelease(release) {}
        void work() override {
            while (!mRelease) SDL_Delay(1);
        }
        void notify() override {}
        std::atomic<bool>& mRelease;
    };

    // The window over the base folder, its folder read (and taken by the
    // grid) and its worker running, or held until mReleaseWorker is set.
    void open(bool withDatabase = true, bool holdWorker = false) {
        if (withDatabase)
            openThumbDB(kBase);
        gBGWorker = new BGWorkThread(100);
        mReleaseWorker = !holdWorker;
        if (holdWorker)
            gBGWorker->addWorker(new HeldWorker(mReleaseWorker));
        mWindow = std::make_unique<PhotoBrowserWindow>(nullptr);
        mWindow->init();
        ASSERT_TRUE(sandbox::waitUntil([&] {
            bool loaded = mWindow->mMenu.isLoaded();
            frame();
            return loaded && mWindow->getItemCount() > 0;
        }));
    }
    // One frame as the loop makes it.
    void frame() {
        mWindow->draw();
        ScreenUpdateAndFlip();
    }
    // Frames until every picture cell of the page shows its thumbnail.
    bool settled() {
        return sandbox::waitUntil(
            [&] {
                frame();
                PhotoBrowserMenu& menu = mWindow->mMenu;
                int total, start, cursor, perPage;
                menu.mGridLayout->getLayouParams(total, start, cursor, perPage);
                for (int i = start; i < start + perPage && i < menu.getCount(); ++i) {
                    PhotoTextMenuItem* row = menu.rowAt(i);
                    if (row && !row->isFolder() && !gPhotoThumbCache.get(row->mPath))
                        return false;
                }
                return true;
            },
            20000);
    }
    // The next code that is not the worker's wake-up.
    int handle() {
        int code;
        do {
            code = mWindow->eventHandling();
        } while (code == EVENT_REFRESH);
        return code;
    }
    int press(int button) {
        events::flush();
        events::push(events::buttonDown(static_cast<Uint8>(button)));
        EXPECT_EQ(handle(), KEY_NONE);
        events::push(events::buttonUp(static_cast<Uint8>(button)));
        return handle();
    }
    int hat(Uint8 direction) {
        events::flush();
        events::push(events::hat(direction));
        int code = handle();
        events::push(events::hat(SDL_HAT_CENTERED));
        handle();
        return code;
    }
    void pictures(int n, const std::string& folder = kBase) {
        for (int i = 0; i < n; ++i) {
            char name[32];
            snprintf(name, sizeof name, "/p%02d.png", i);
            fixture::writePicture(folder + name, 40, 30, 0xFF000000u | (static_cast<Uint32>(i) * 0x050301u));
        }
    }
    std::string cursorAndPage() {
        PhotoBrowserMenu& menu = mWindow->mMenu;
        return std::to_string(menu.getPos()) + " " + std::to_string(menu.getFirst()) + "-" +
               std::to_string(menu.getLast()) + " grid " + std::to_string(menu.mGridLayout->mCurrentPos) +
               "@" + std::to_string(menu.mGridLayout->mPageStartPos);
    }

    fixture::ProgramFolder mFolder;
    std::unique_ptr<PhotoBrowserWindow> mWindow;
    std::atomic<bool> mReleaseWorker{true};
    char* mTheme = nullptr;
};

}  // namespace browserscreen
