#include "mediatest.h"

#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>
#include <statora/keyshm.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "events.h"
#include "mediaview/app.h"
#include "mediaview/options.h"
#include "mediaview/settings.h"
#include "mediaview/skin.h"
#include "mediaview/thumbdb.h"
#include "mediaview/thumbs.h"
#include "panora/hooks.h"
#include "panora/lang.h"
#include "panora/screen.h"
#include "testsupport/background.h"
#include "testsupport/sandbox.h"

namespace mediatest {

ProgramFolder::ProgramFolder(const std::string& source, const std::string& path, const std::string& without) {
    char previous[4096];
    if (getcwd(previous, sizeof previous))
        mPrevious = previous;
    sandbox::removeAll(path);
    sandbox::makeDirs(path);
    auto link = [](const std::string& from, const std::string& to) {
        std::error_code error;
        std::filesystem::create_symlink(from, to, error);
        EXPECT_FALSE(error) << to << ": " << error.message();
    };
    for (const char* entry : {"regular.ttf", "full.ttf"}) link(source + "/" + entry, path + "/" + entry);
    if (without.empty()) {
        link(source + "/skin", path + "/skin");
    } else {
        sandbox::makeDirs(path + "/skin");
        for (const auto& image : std::filesystem::directory_iterator(source + "/skin"))
            if (image.path().filename() != without)
                link(image.path(), path + "/skin/" + image.path().filename().string());
    }
    EXPECT_EQ(chdir(path.c_str()), 0);
}

ProgramFolder::~ProgramFolder() {
    if (!mPrevious.empty()) {
        EXPECT_EQ(chdir(mPrevious.c_str()), 0);
    }
}

void runJob(BGWorker* job) {
    job->work();
    job->notify();
    delete job;
}

void BrowserScreen::start(const MediaProfile& profile, const std::string& base) {
    setMediaProfile(profile);
    mBase = base;
    sandbox::removeAll(base);
    sandbox::makeDirs(base);
    gUserPath = base;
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

void BrowserScreen::TearDown() {
    mReleaseWorker = true;
    mWindow.reset();
    delete gBGWorker;
    gBGWorker = nullptr;
    if (mediaProfile().workerStopped)
        mediaProfile().workerStopped();
    closeThumbDB();
    resetMediaCaches();
    uninit_skin();
    TTF_Quit();
    UninitKeyShm(&gShmInfo);
    gThemePath = nullptr;
    free(mTheme);
    mTheme = nullptr;
    headless::ScreenTest::TearDown();
}

namespace {

// A first job that keeps the worker until released.
struct HeldWorker : BGWorker {
    explicit HeldWorker(std::atomic<bool>& release) : mRelease(release) {}
    void work() override {
        while (!mRelease) SDL_Delay(1);
    }
    void notify() override {}
    std::atomic<bool>& mRelease;
};

}  // namespace

void BrowserScreen::open(bool withDatabase, bool holdWorker) {
    if (withDatabase)
        openThumbDB(mBase);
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

void BrowserScreen::frame() {
    mWindow->draw();
    ScreenUpdateAndFlip();
}

bool BrowserScreen::settled(int timeoutMs) {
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
        timeoutMs);
}

int BrowserScreen::handle() {
    int code;
    do {
        code = mWindow->eventHandling();
    } while (code == EVENT_REFRESH);
    return code;
}

int BrowserScreen::press(int button) {
    events::flush();
    events::push(events::buttonDown(static_cast<Uint8>(button)));
    EXPECT_EQ(handle(), KEY_NONE);
    events::push(events::buttonUp(static_cast<Uint8>(button)));
    return handle();
}

int BrowserScreen::hat(Uint8 direction) {
    events::flush();
    events::push(events::hat(direction));
    int code = handle();
    events::push(events::hat(SDL_HAT_CENTERED));
    handle();
    return code;
}

std::string BrowserScreen::cursorAndPage() {
    PhotoBrowserMenu& menu = mWindow->mMenu;
    return std::to_string(menu.getPos()) + " " + std::to_string(menu.getFirst()) + "-" +
           std::to_string(menu.getLast()) + " grid " + std::to_string(menu.mGridLayout->mCurrentPos) + "@" +
           std::to_string(menu.mGridLayout->mPageStartPos);
}

SDL_Surface* BrowserScreen::frameOf(KavlonWindow& window, const std::string& keep) {
    window.draw();
    SDL_Surface* image = headless::readWindow();
    if (!keep.empty())
        headless::keepFrame(image, keep);
    ScreenUpdateAndFlip();
    return image;
}

void BrowserScreen::dropOpenedWindows() {
    for (KavlonWindow* window : gUIWindows) delete window;
    gUIWindows.clear();
    for (KavlonWindow* window : gPopupList) delete window;
    gPopupList.clear();
    sRemovedFiles.clear();
}

}  // namespace mediatest
