// The reader's browser over folders of documents the tests write: the rows
// it lists, its grid of 2 x 6 framed cells and their keys, the covers drawn
// into the cells and the list icons, read back from headless frames.
#include "mediaview/browser.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "docdecode.h"
#include "documents.h"
#include "events.h"
#include "images.h"
#include "mediaview/app.h"
#include "mediaview/settings.h"
#include "mediaview/skin.h"
#include "mediaview/thumbs.h"
#include "pagewick.h"
#include "panora/hooks.h"
#include "panora/screen.h"
#include "panora/skin.h"
#include "reader.h"
#include "testsupport/background.h"
#include "testsupport/sandbox.h"

namespace {

using reader::kBase;
constexpr int kButtonSelect = 6;

TEST(BookRows, WhatTheFolderLoaderKeeps) {
    setMediaProfile(bookProfile());
    const struct {
        const char* name;
        int type;
        bool listed;
    } cases[] = {
        {"notes.txt", kFileEntry, true},
        {"cover.jpg", kFileEntry, true},
        {"Dune.epub", kFileEntry, true},
        {"a.b.cbz", kFileEntry, true},
        {"a.PDF", kFileEntry, false},
        {"._a.pdf", kFileEntry, false},
        {"a.png", kFileEntry, false},
        {"a.djvu", kFileEntry, false},
        {"pdf", kFileEntry, false},
        {"Novels", kFolderRow, true},
        {"a.pdf", 7, false},
    };
    for (const auto& c : cases) {
        std::string path = kBase + "/" + c.name;
        std::unique_ptr<TextMenuItem> row(file_handler(c.name, path.c_str(), c.type));
        EXPECT_EQ(row != nullptr, c.listed) << c.name;
        if (c.type == kFileEntry) {
            EXPECT_EQ(file_filter(c.name, path.c_str()), c.listed) << c.name;
        }
        if (auto* book = dynamic_cast<PhotoTextMenuItem*>(row.get())) {
            EXPECT_EQ(book->mPath, path);
            EXPECT_EQ(book->getLabelIcon(), c.type == kFolderRow ? gIconFolder : gIconPhoto) << c.name;
        }
    }
}

TEST(BookGrid, TwoRowsOfSixCellsWithoutOuterGaps) {
    GridLayoutManager grid(bookProfile().grid);
    EXPECT_EQ(grid.mGridItemW, 200);
    EXPECT_EQ(grid.mGridItemH, 285);
    EXPECT_EQ(grid.mNumPerPage, 12);
    grid.setLayoutParams(20, 0, 0);
    const int xs[] = {20, 228, 436, 644, 852, 1060};
    for (int i = 0; i < 12; ++i) {
        SDL_Rect rect;
        ASSERT_EQ(grid.getGridRect(i, rect), 0);
        EXPECT_EQ(rect.x, xs[i % 6]) << i;
        EXPECT_EQ(rect.y, i < 6 ? 80 : 375) << i;
    }
    SDL_Rect rect;
    EXPECT_EQ(grid.getGridRect(12, rect), -1);
    SDL_Rect inner = innerRect({20, 80, 200, 285});
    EXPECT_EQ(inner.x, 50);
    EXPECT_EQ(inner.y, 100);
    EXPECT_EQ(inner.w, 140);
    EXPECT_EQ(inner.h, 200);
}

class BookBrowser : public reader::Screen {
protected:
    void books(int n, unsigned rgb = 0xFFFFFF) {
        for (int i = 0; i < n; ++i) {
            char name[32];
            snprintf(name, sizeof name, "/b%02d.pdf", i);
            reader::writeA4(kBase + name, rgb);
        }
    }
};

TEST_F(BookBrowser, TheMenuMakesTheContextAndTheExitReleasesIt) {
    books(1);
    EXPECT_FALSE(doc_has_context());
    open();
    EXPECT_TRUE(doc_has_context());
    mWindow.reset();
    // Jobs may still wait on the worker: the context stays until it is gone.
    EXPECT_TRUE(doc_has_context());
    delete gBGWorker;
    gBGWorker = nullptr;
    bookProfile().workerStopped();
    EXPECT_FALSE(doc_has_context());
}

TEST_F(BookBrowser, GridKeysOverTwentyDocuments) {
    books(20);
    open();
    PhotoBrowserMenu& menu = mWindow->mMenu;
    ASSERT_EQ(menu.getCount(), 20);
    menu.updateCurrentPos(10);
    EXPECT_EQ(cursorAndPage(), "10 10-15 grid 10@6");
    menu.mGridLayout->setLayoutParams(20, 0, 10);
    EXPECT_EQ(hat(SDL_HAT_DOWN), KEY_DOWN);
    EXPECT_EQ(cursorAndPage(), "16 16-19 grid 16@12");
    EXPECT_EQ(hat(SDL_HAT_UP), KEY_UP);
    EXPECT_EQ(cursorAndPage(), "10 10-15 grid 10@0");
    EXPECT_EQ(hat(SDL_HAT_DOWN), KEY_DOWN);
    EXPECT_EQ(hat(SDL_HAT_DOWN), KEY_DOWN);  // 16 >= 20 - 6: stays
    EXPECT_EQ(cursorAndPage(), "16 16-19 grid 16@12");

    // List, then grid again from row 13.
    EXPECT_EQ(press(kButtonSelect), KEY_SELECT_COIN);
    EXPECT_EQ(gListMode, LIST_MODE);
    menu.updateCurrentPos(13);
    EXPECT_EQ(press(kButtonSelect), KEY_SELECT_COIN);
    EXPECT_EQ(gListMode, GRID_MODE);
    EXPECT_EQ(cursorAndPage(), "13 13-18 grid 13@12");
}

TEST_F(BookBrowser, CellsShowTheirFramesIconsCoversAndNames) {
    reader::writeA4(kBase + "/Red.pdf", 0xFF0000);
    sandbox::makeDirs(kBase + "/Novels");
    const std::string longName = "A very long title that cannot fit under one cell of the grid.pdf";
    reader::writeA4(kBase + "/" + longName, 0x0000FF);
    gBGWorker = nullptr;
    // Before any cover: no worker runs the jobs yet.
    mWindow = std::make_unique<PhotoBrowserWindow>(nullptr);
    mWindow->init();
    ASSERT_TRUE(sandbox::waitUntil([&] {
        frame();
        return mWindow->getItemCount() == 3 && mWindow->mMenu.mGridLayout->mTotalNum == 3;
    }));
    PhotoBrowserMenu& menu = mWindow->mMenu;
    // Folders first, then by name: Novels, the long one, Red.
    ASSERT_TRUE(menu.rowAt(0)->isFolder());
    SDL_Rect cells[3];
    for (int i = 0; i < 3; ++i) ASSERT_EQ(menu.mGridLayout->getGridRect(i, cells[i]), 0);

    frame();
    SDL_Surface* before = headless::readWindow();
    ASSERT_NE(before, nullptr);
    headless::keepFrame(before, "pagewick_grid_before");
    // The default book icon (120 x 170) centred in Red's inner rectangle:
    // its corner pixels and the frame's are the skin's, not the background.
    SDL_Rect inner = innerRect(cells[2]);
    ASSERT_NE(menu.mGridPhotoIcon, nullptr);
    EXPECT_EQ(menu.mGridPhotoIcon->getWidth(), 120);
    SDL_Point iconAt = {inner.x + (inner.w - 120) / 2, inner.y + (inner.h - 170) / 2};
    EXPECT_EQ(iconAt.x, cells[2].x + 40);
    EXPECT_EQ(iconAt.y, cells[2].y + 35);
    Uint32 iconMiddle = headless::pixelAt(before, iconAt.x + 60, iconAt.y + 85);
    SDL_FreeSurface(before);

    // The covers: Red's A4 thumbnail of 70 x 99 stretched over 140 x 200.
    gBGWorker = new BGWorkThread(100);
    ASSERT_TRUE(settled(30000));
    frame();
    SDL_Surface* after = headless::readWindow();
    ASSERT_NE(after, nullptr);
    headless::keepFrame(after, "pagewick_grid");
    for (SDL_Point at : {SDL_Point{inner.x, inner.y}, SDL_Point{inner.x + inner.w - 1, inner.y + inner.h - 1},
                         SDL_Point{inner.x + 70, inner.y + 100}})
        EXPECT_EQ(headless::pixelAt(after, at.x, at.y) & 0xFFFFFF, 0xFF0000u) << at.x << "," << at.y;
    EXPECT_NE(headless::pixelAt(after, inner.x - 1, inner.y + 100) & 0xFFFFFF, 0xFF0000u);
    EXPECT_NE(headless::pixelAt(after, inner.x + 70, inner.y + inner.h) & 0xFFFFFF, 0xFF0000u);
    EXPECT_NE(headless::pixelAt(after, iconAt.x + 60, iconAt.y + 85), iconMiddle);
    SDL_FreeSurface(after);

    // The long name is cut to what fits 90 percent of 180 pixels, with "...".
    std::string label = fitLabel(gListFontSubtxt, longName, cells[1].w);
    ASSERT_GE(label.size(), 4u);
    EXPECT_EQ(label.substr(label.size() - 3), "...");
    int w = 0, h = 0;
    TTF_SizeUTF8(gListFontSubtxt, label.substr(0, label.size() - 3).c_str(), &w, &h);
    EXPECT_LE(w, 162 + 20);
    EXPECT_LT(label.size(), longName.size());
}

TEST_F(BookBrowser, ListIconsShowTheirMiddle60By80) {
    reader::writeA4(kBase + "/a4.pdf");
    gListMode = LIST_MODE;
    open();
    PhotoTextMenuItem* row = mWindow->mMenu.rowAt(0);
    ASSERT_NE(row, nullptr);
    // While the default icon stands in, none of it is cut.
    ASSERT_TRUE(sandbox::waitUntil(
        [&] {
            frame();
            if (row->getLabelIcon() != gIconPhoto)
                return true;
            EXPECT_EQ(row->getLabelIconDisplayRect(), nullptr);
            return false;
        },
        30000));
    KavlonSurface* icon = row->getLabelIcon();
    EXPECT_EQ(icon->getWidth(), 60);
    EXPECT_EQ(icon->getHeight(), 84);
    SDL_Rect* shown = row->getLabelIconDisplayRect();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->x, 0);
    EXPECT_EQ(shown->y, 2);
    EXPECT_EQ(shown->w, 60);
    EXPECT_EQ(shown->h, 80);
    frame();
    SDL_Surface* image = headless::readWindow();
    headless::keepFrame(image, "pagewick_list");
    SDL_FreeSurface(image);
}

TEST_F(BookBrowser, HostileNamesAndDocuments) {
    const std::string names[] = {
        "a b; rm -rf $(echo x) `id`.pdf",
        "%n%s%x.pdf",
        "quote \" ' .epub",
        "bad \xff\xfe utf8.pdf",
        "big.pdf",
        "enc.pdf",
        "broken.epub",
        "corrupt.cbz",
        "empty.txt",
    };
    for (const std::string& name : names) reader::writeA4(kBase + "/" + name, 0x808080);
    documents::Page big;
    big.width = big.height = 14400;
    ASSERT_TRUE(documents::writePdf(kBase + "/big.pdf", {big}));
    ASSERT_TRUE(documents::writePdf(kBase + "/enc.pdf", {documents::a4(0x00FF00)},
                                    "encrypt=aes-128,user-password=secret,owner-password=owner"));
    ASSERT_TRUE(documents::writeZip(
        kBase + "/broken.epub", documents::epubEntries("Broken", "<p>unclosed <b><i>tags</p></div>&bogus;")));
    ASSERT_TRUE(documents::writeZip(kBase + "/corrupt.cbz", {{"1.png", "\x89PNG\r\n\x1a\n not a picture"}}));
    sandbox::writeFile(kBase + "/empty.txt", "");
    open();
    ASSERT_EQ(mWindow->getItemCount(), static_cast<int>(std::size(names)));
    ASSERT_TRUE(settled(30000));
    // Every cell got a cover or the broken picture; nothing else ran.
    for (int i = 0; i < mWindow->getItemCount(); ++i)
        EXPECT_NE(gPhotoThumbCache.get(mWindow->mMenu.rowAt(i)->mPath), nullptr) << i;
    EXPECT_TRUE(sandbox::exists(kBase + "/a b; rm -rf $(echo x) `id`.pdf"));
    frame();
}

}  // namespace
