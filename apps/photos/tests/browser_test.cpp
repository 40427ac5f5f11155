// The browser window over folders the tests make: rows, modes, the grid's
// keys, stepping through pictures, and what the grid draws.
#include "mediaview/browser.h"

#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>
#include <statora/keyshm.h>
#include <sys/mount.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "browserscreen.h"
#include "events.h"
#include "fixture.h"
#include "glimlens.h"
#include "headless.h"
#include "images.h"
#include "mediatest.h"
#include "mediaview/app.h"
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

namespace {

using browserscreen::kBase;
constexpr int kButtonB = 0, kButtonSelect = 6;

TEST(FileRows, WhatTheFolderLoaderKeeps) {
    const struct {
        const char* profile;
        const char* name;
        int type;
        bool listed;
    } cases[] = {
        {"photos", "IMG_1.jpg", kFileEntry, true},    {"photos", "IMG_1.JPG", kFileEntry, false},
        {"photos", "._IMG_1.jpg", kFileEntry, false}, {"photos", "a.b.png", kFileEntry, true},
        {"photos", "a.png.txt", kFileEntry, false},   {"photos", ".kavlon_thumb.db", kFileEntry, false},
        {"photos", "png", kFileEntry, false},         {"photos", ".png", kFileEntry, true},
        {"photos", "scan.tiff", kFileEntry, true},    {"photos", "scan.tif", kFileEntry, true},
        {"photos", "x.lbm", kFileEntry, true},        {"photos", "Trips", kFolderRow, true},
        {"photos", "._Trips", kFolderRow, true},      {"photos", "a.jpg", 7, false},
        {"pages", "notes.txt", kFileEntry, true},     {"pages", "cover.jpg", kFileEntry, true},
        {"pages", "a.PDF", kFileEntry, false},        {"pages", "._a.pdf", kFileEntry, false},
        {"pages", "a.png", kFileEntry, false},        {"pages", "a.djvu", kFileEntry, false},
    };
    for (const auto& c : cases) {
        setMediaProfile(std::string(c.profile) == "photos" ? photoProfile() : fixture::pagesProfile());
        std::string path = std::string(kBase) + "/" + c.name;
        std::unique_ptr<TextMenuItem> row(file_handler(c.name, path.c_str(), c.type));
        EXPECT_EQ(row != nullptr, c.listed) << c.profile << " " << c.name;
        if (!row)
            continue;
        auto* photo = dynamic_cast<PhotoTextMenuItem*>(row.get());
        ASSERT_NE(photo, nullptr);
        EXPECT_EQ(photo->mPath, path);
        EXPECT_EQ(photo->getLabel(), c.name);
        auto* action = dynamic_cast<FileAction*>(photo->getAction());
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->mFileType, c.type == kFolderRow ? kFolderRow : kPictureRow);
        EXPECT_EQ(photo->isFolder(), c.type == kFolderRow);
    }
}

using Browser = browserscreen::BrowserScreen;

TEST_F(Browser, GridKeysMoveTheListTooAndSelectSwitchesTheMode) {
    pictures(40);
    open();
    PhotoBrowserMenu& menu = mWindow->mMenu;
    EXPECT_EQ(menu.getCount(), 40);
    // The first page, the cursor on cell 30.
    menu.mGridLayout->setLayoutParams(40, 0, 30);
    menu.restorePos(30, 30, 35);
    EXPECT_EQ(hat(SDL_HAT_DOWN), KEY_DOWN);
    EXPECT_EQ(cursorAndPage(), "38 38-39 grid 38@32");
    EXPECT_EQ(hat(SDL_HAT_UP), KEY_UP);
    EXPECT_EQ(cursorAndPage(), "30 30-35 grid 30@0");

    // List, then grid again.
    menu.updateCurrentPos(13);
    EXPECT_EQ(press(kButtonSelect), KEY_SELECT_COIN);
    EXPECT_EQ(gListMode, LIST_MODE);
    EXPECT_EQ(cursorAndPage(), "13 13-18 grid 13@8");
    menu.restorePos(21, 20, 25);
    EXPECT_EQ(press(kButtonSelect), KEY_SELECT_COIN);
    EXPECT_EQ(gListMode, GRID_MODE);
    EXPECT_EQ(cursorAndPage(), "21 20-25 grid 21@16");
    menu.setGridMode(false, -1);
    EXPECT_EQ(cursorAndPage(), "21 21-26 grid 21@16");
    // In list mode right pages down the list.
    hat(SDL_HAT_RIGHT);
    EXPECT_EQ(menu.getPos(), 27);

    // The back key in the base folder ends the program.
    EXPECT_EQ(press(kButtonB), STACK_QUIT);
}

TEST_F(Browser, SteppingWalksPicturesRoundTheListPastFolders) {
    sandbox::makeDirs(std::string(kBase) + "/A folder");
    sandbox::makeDirs(std::string(kBase) + "/B folder");
    pictures(3);
    open();
    // Rows: A folder, B folder, p00, p01, p02.
    PhotoBrowserMenu& menu = mWindow->mMenu;
    ASSERT_EQ(menu.getCount(), 5);
    const struct {
        bool next;
        int from;
        int to;
    } steps[] = {{true, 0, 2}, {true, 2, 3}, {true, 4, 2}, {false, 2, 4}, {false, 0, 4}, {false, 3, 2}};
    for (const auto& s : steps) {
        menu.updateCurrentPos(s.from);
        PhotoTextMenuItem* row = s.next ? mWindow->nextItem() : mWindow->previousItem();
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(menu.getPos(), s.to) << s.from;
        EXPECT_EQ(menu.mGridLayout->mCurrentPos, s.to);
        EXPECT_EQ(row, menu.rowAt(s.to));
        EXPECT_EQ(mWindow->getSelectedPos(), s.to);
    }
}

TEST_F(Browser, AFolderOfFoldersHasNothingToStepToAndALonePictureStays) {
    sandbox::makeDirs(std::string(kBase) + "/Only/One");
    sandbox::makeDirs(std::string(kBase) + "/Only/Two");
    sandbox::makeDirs(std::string(kBase) + "/Lone");
    fixture::writePicture(std::string(kBase) + "/Lone/x.png", 20, 20, 0xFF112233);
    for (const char* folder : {"/Only", "/Lone"}) {
        mWindow.reset();
        delete gBGWorker;
        gBGWorker = nullptr;
        closeThumbDB();
        gUserPath = std::string(kBase) + folder;
        open();
        PhotoBrowserMenu& menu = mWindow->mMenu;
        menu.updateCurrentPos(0);
        PhotoTextMenuItem* next = mWindow->nextItem();
        PhotoTextMenuItem* previous = mWindow->previousItem();
        if (std::string(folder) == "/Only") {
            EXPECT_EQ(next, nullptr);
            EXPECT_EQ(previous, nullptr);
            EXPECT_EQ(menu.getPos(), 0);
        } else {
            ASSERT_NE(next, nullptr);
            EXPECT_EQ(next, previous);
            EXPECT_EQ(menu.getPos(), 0);
        }
    }
}

TEST_F(Browser, ChangingFolderPutsTheGridOnTheNewListsFirstCell) {
    sandbox::makeDirs(std::string(kBase) + "/Trips");
    pictures(12, std::string(kBase) + "/Trips");
    pictures(20);
    open();
    PhotoBrowserMenu& menu = mWindow->mMenu;
    ASSERT_EQ(menu.getCount(), 21);
    menu.updateCurrentPos(0);
    // The confirm key on the folder cell posts the change; the next read
    // enters it.
    EXPECT_EQ(press(1), 0);
    EXPECT_EQ(handle(), EVENT_CHDIR);
    EXPECT_EQ(menu.getCount(), 13);  // ".." and 12 pictures
    EXPECT_EQ(menu.mGridLayout->mTotalNum, 13);
    EXPECT_EQ(cursorAndPage(), "0 0-5 grid 0@0");
    // Back goes up, still inside the program.
    EXPECT_EQ(press(kButtonB), EVENT_CHDIR);
    EXPECT_EQ(menu.getCount(), 21);
    EXPECT_EQ(menu.mGridLayout->mTotalNum, 21);
}

// A portrait thumbnail of 160 x 213 in a 155 x 145 cell shows its middle:
// rows 34 to 178 and columns 2 to 156. Everything outside that middle is
// red, so a cell showing any red shows the wrong part.
TEST_F(Browser, AGridCellShowsTheMiddleOfItsThumbnail) {
    std::vector<Uint32> pixels(160 * 213, 0xFFFF0000);
    for (int y = 34; y <= 178; ++y)
        for (int x = 2; x <= 156; ++x)
            pixels[y * 160 + x] = (y == 34 || y == 178 || x == 2 || x == 156) ? 0xFF0000FF : 0xFF00C000;
    images::savePng(images::argb(160, 213, pixels), std::string(kBase) + "/b-portrait.png");
    sandbox::makeDirs(std::string(kBase) + "/A folder with a name far wider than any cell of the grid");
    pictures(3);
    open();
    ASSERT_TRUE(settled());
    frame();
    SDL_Surface* shot = headless::readWindow();
    ASSERT_NE(shot, nullptr);
    headless::keepFrame(shot, "glimlens_grid");
    // The portrait is the second row: cell 1 at x 165, y 70.
    const int x0 = 6 + 159, y0 = 70;
    EXPECT_EQ(headless::pixelAt(shot, x0, y0), 0xFF0000FFu);
    EXPECT_EQ(headless::pixelAt(shot, x0 + 154, y0 + 144), 0xFF0000FFu);
    EXPECT_EQ(headless::pixelAt(shot, x0 + 77, y0 + 72), 0xFF00C000u);
    int red = 0;
    for (int y = y0; y < y0 + 145; ++y)
        for (int x = x0; x < x0 + 155; ++x) red += headless::pixelAt(shot, x, y) == 0xFFFF0000u;
    EXPECT_EQ(red, 0);
    SDL_FreeSurface(shot);
    // The folder's name is cut to fit its cell.
    std::string label =
        fitLabel(gListFontSubtxt, "A folder with a name far wider than any cell of the grid", 155);
    EXPECT_LT(label.size(), 30u);
    EXPECT_EQ(label.substr(label.size() - 3), "...");
    EXPECT_EQ(fitLabel(gListFontSubtxt, "Rome", 155), "Rome");
    // Code points beyond the first 65536 count with their own width.
    std::string wide = fitLabel(
        gListFontSubtxt, "\xF0\x9F\x93\xB7\xF0\x9F\x93\xB7\xF0\x9F\x93\xB7 holiday photos of Rome", 155);
    EXPECT_EQ(wide.substr(wide.size() - 3), "...");
    EXPECT_EQ(wide.compare(0, 4, "\xF0\x9F\x93\xB7"), 0);
}

TEST_F(Browser, ListRowsShowTheMiddleOfTheirIcons) {
    fixture::writePicture(std::string(kBase) + "/landscape.png", 400, 300, 0xFF335577);
    gListMode = LIST_MODE;
    open(true, true);
    PhotoTextMenuItem* row = mWindow->mMenu.rowAt(0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getLabelIcon(), gIconPhoto);
    EXPECT_EQ(row->getLabelIconDisplayRect(), nullptr);
    mReleaseWorker = true;
    ASSERT_TRUE(sandbox::waitUntil([&] {
        frame();
        return gPhotoListThumbCache.get(row->mPath) != nullptr;
    }));
    KavlonSurface* icon = row->getLabelIcon();
    ASSERT_NE(icon, gIconPhoto);
    EXPECT_EQ(icon->getWidth(), 106);
    SDL_Rect* shown = row->getLabelIconDisplayRect();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->x, 13);
    EXPECT_EQ(shown->y, 0);
    EXPECT_EQ(shown->w, 80);
    EXPECT_EQ(shown->h, 80);
    frame();
    SDL_Surface* shot = headless::readWindow();
    headless::keepFrame(shot, "glimlens_list");
    SDL_FreeSurface(shot);
}

// Whatever lies in the folder: every entry with a picture suffix is listed,
// broken ones get the broken picture, nothing is run, and frames go on.
TEST_F(Browser, HostileFoldersAreListedAndDrawn) {
    const char* names[] = {"a b.png",          "it's \"q\".png", "x; touch ran.jpg",
                           "$(touch ran).png", "%n%s.png",       "\xff\xfe(.png"};
    for (const char* name : names) fixture::writePicture(std::string(kBase) + "/" + name, 64, 48, 0xFF008080);
    sandbox::writeFile(std::string(kBase) + "/huge.png", std::string("\x89PNG\r\n\x1a\n", 8) +
                                                             std::string("\0\0\0\rIHDR", 8) +
                                                             std::string("\0\0u0\0\0u0\x08\x06\0\0\0", 13));
    sandbox::writeFile(std::string(kBase) + "/text.jpg", "hello");
    sandbox::writeFile(std::string(kBase) + "/empty.gif", "");
    open();
    EXPECT_EQ(mWindow->getItemCount(), 9);
    ASSERT_TRUE(settled());
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_FALSE(sandbox::exists("ran"));
    EXPECT_FALSE(sandbox::exists(std::string(kBase) + "/ran"));
    EXPECT_FALSE(sandbox::exists("/tmp/ran"));
}

TEST_F(Browser, AReadOnlyBaseFolderIsBrowsedWithoutStoringAnything) {
    pictures(4);
    ASSERT_EQ(mount(kBase, kBase, nullptr, MS_BIND, nullptr), 0) << strerror(errno);
    ASSERT_EQ(mount(nullptr, kBase, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0)
        << strerror(errno);
    open();
    EXPECT_EQ(gThumbDB, nullptr);
    EXPECT_EQ(mWindow->getItemCount(), 4);
    EXPECT_TRUE(settled());
    EXPECT_FALSE(sandbox::exists(std::string(kBase) + "/.kavlon_thumb.db"));
    mWindow.reset();
    ASSERT_EQ(umount(kBase), 0);
}

// The decoding job scales a full picture it found cached while the UI thread
// may take that picture out to make its texture: the job's own reference
// keeps it whole until the job gives it back.
TEST_F(Browser, AHeldFullPictureOutlivesItsPromotion) {
    const std::string path = std::string(kBase) + "/held.png";
    fixture::writePicture(path, 320, 240, 0xFF446688);
    gPhotoSurfaceCache.put(path, images::solid(320, 240, 0xFF446688));
    SDL_Surface* held = holdSurface(gPhotoSurfaceCache, path);
    ASSERT_NE(held, nullptr);
    ASSERT_NE(promoteTexture(gPhotoCache, gPhotoSurfaceCache, path), nullptr);
    EXPECT_EQ(gPhotoSurfaceCache.get(path), nullptr);
    // Still whole (the sanitizer would see a freed one).
    EXPECT_EQ(images::pixel(held, 319, 239), 0xFF446688u);
    SDL_Surface* copy = scaledCopy(held, 200, 150);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(images::pixel(copy, 100, 75), 0xFF446688u);
    SDL_FreeSurface(copy);
    releaseHeld(held);

    // The same race run for real: the worker decodes the picture again and
    // again (taking it from the cache) while this thread promotes it.
    gBGWorker = new BGWorkThread(100);
    for (int round = 0; round < 50; ++round) {
        resetMediaCaches();
        gPhotoSurfaceCache.put(path, images::solid(320, 240, 0xFF446688));
        std::string key = path;
        markInWork(key);
        gBGWorker->addWorker(new LoadSurfaceWorker(key));
        while (isInWork(key)) {
            delete static_cast<KavlonSurface*>(gPhotoCache.pop(path));
            promoteTexture(gPhotoCache, gPhotoSurfaceCache, path);
        }
    }
}

TEST_F(Browser, AnEmptyFolderShowsItsText) {
    gDefaultStringList[STRING_NO_FILES] = "Nothing to show";
    gBGWorker = new BGWorkThread(100);
    mWindow = std::make_unique<PhotoBrowserWindow>(nullptr);
    mWindow->init();
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(mWindow->getItemCount(), 0);
    EXPECT_STREQ(getLangStr(STRING_NO_FILES), "Nothing to show");
}

}  // namespace
