#include "reader.h"

#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>
#include <statora/keyshm.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "docdecode.h"
#include "documents.h"
#include "mediaview/app.h"
#include "mediaview/settings.h"
#include "mediaview/skin.h"
#include "mediaview/thumbdb.h"
#include "mediaview/thumbs.h"
#include "pagewick.h"
#include "panora/hooks.h"
#include "panora/lang.h"
#include "testsupport/sandbox.h"

namespace reader {

namespace {
const std::string kWorkingFolder = "/tmp/pagewick-program";
}

ProgramFolder::ProgramFolder() {
    char previous[4096];
    if (getcwd(previous, sizeof previous))
        mPrevious = previous;
    sandbox::removeAll(kWorkingFolder);
    sandbox::makeDirs(kWorkingFolder);
    for (const char* entry : {"regular.ttf", "full.ttf", "skin"}) {
        std::error_code error;
        std::filesystem::create_symlink(std::string(PAGEWICK_FOLDER) + "/" + entry,
                                        kWorkingFolder + "/" + entry, error);
        EXPECT_FALSE(error) << entry << ": " << error.message();
    }
    EXPECT_EQ(chdir(kWorkingFolder.c_str()), 0);
}

ProgramFolder::~ProgramFolder() {
    if (!mPrevious.empty()) {
        EXPECT_EQ(chdir(mPrevious.c_str()), 0);
    }
}

void Screen::SetUp() {
    setMediaProfile(bookProfile());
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
    ASSERT_EQ(openThumbDB(kBase), 0);
}

void Screen::TearDown() {
    delete gBGWorker;
    gBGWorker = nullptr;
    if (bookProfile().workerStopped)
        bookProfile().workerStopped();
    closeThumbDB();
    resetMediaCaches();
    uninit_skin();
    TTF_Quit();
    UninitKeyShm(&gShmInfo);
    gThemePath = nullptr;
    free(mTheme);
    headless::ScreenTest::TearDown();
}

void runJob(BGWorker* job) {
    job->work();
    job->notify();
    delete job;
}

SDL_Point sizeIn(LRUCache& cache, const std::string& key) {
    auto* surface = static_cast<SDL_Surface*>(cache.get(key));
    return surface ? SDL_Point{surface->w, surface->h} : SDL_Point{0, 0};
}

void writeA4(const std::string& path, unsigned rgb) {
    sandbox::makeDirs(std::filesystem::path(path).parent_path());
    EXPECT_TRUE(documents::writePdf(path, {documents::a4(rgb)})) << path;
}

}  // namespace reader
