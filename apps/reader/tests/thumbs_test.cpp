// Covers and pages through the core's jobs with the reader's profile: the
// thumbnail sizes from the document and from its row, the broken-document
// picture, page jobs and their keys, and the context outliving the worker.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "docdecode.h"
#include "documents.h"
#include "gate.h"
#include "mediaview/thumbdb.h"
#include "mediaview/thumbs.h"
#include "pageview.h"
#include "pagewick.h"
#include "reader.h"
#include "testsupport/background.h"
#include "testsupport/sandbox.h"

namespace {

using reader::kBase;
using reader::sizeIn;

class Thumbs : public reader::Screen {
protected:
    void SetUp() override {
        reader::Screen::SetUp();
        ASSERT_EQ(doc_init_context(), 0);
    }
    static void decode(const std::string& path) { reader::runJob(new LoadSurfaceWorker(path)); }
    static void fromRow(const std::string& path) { reader::runJob(new LoadDBWorker(path)); }
};

documents::Page sized(float w, float h) {
    documents::Page page;
    page.width = w;
    page.height = h;
    return page;
}

TEST_F(Thumbs, CoverSizesFromTheDocumentAndFromItsRow) {
    const struct {
        const char* name;
        documents::Page page;
        SDL_Point grid, icon;
    } cases[] = {
        // 595 x 842 points at 32 dpi: 265 x 375 pixels.
        {"a4.pdf", documents::a4(), {70, 99}, {60, 84}},
        // 842 x 595: 375 x 265, landscape.
        {"wide.pdf", sized(842, 595), {141, 100}, {112, 80}},
        {"square.pdf", sized(500, 500), {70, 70}, {60, 60}},
    };
    for (const auto& c : cases) {
        std::string path = kBase + "/" + c.name;
        ASSERT_TRUE(documents::writePdf(path, {c.page}));
        decode(path);
        for (bool stored : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (stored ? " from its row" : " from the document"));
            SDL_Point grid = sizeIn(gPhotoThumbSurfaceCache, path),
                      icon = sizeIn(gPhotoListThumbSurfaceCache, path);
            EXPECT_EQ(grid.x, c.grid.x);
            EXPECT_EQ(grid.y, c.grid.y);
            EXPECT_EQ(icon.x, c.icon.x);
            EXPECT_EQ(icon.y, c.icon.y);
            // The rendered page is not kept.
            EXPECT_EQ(gPhotoSurfaceCache.get(path), nullptr);
            resetMediaCaches();
            fromRow(path);
        }
        EXPECT_EQ(getCount(gThumbDB, path), 1);
    }
}

TEST_F(Thumbs, WhatDoesNotOpenGetsTheBrokenDocumentPicture) {
    SDL_Surface* broken = getErrSurface();
    ASSERT_NE(broken, nullptr);
    // skin/book-broken.png, not the 16 x 16 stand-in.
    EXPECT_EQ(broken->w, 140);
    SDL_Point expected = thumbSize(broken->w, broken->h, bookProfile().gridThumb);
    SDL_FreeSurface(broken);

    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty.pdf", ""},
        {"header.pdf", "%PDF-1.7\n"},
        {"notes.epub", "not a zip at all"},
        {"strip.cbz", "PK\x03\x04"},
    };
    for (const auto& c : cases) {
        std::string path = kBase + "/" + c.name;
        sandbox::writeFile(path, c.bytes);
        decode(path);
        SDL_Point grid = sizeIn(gPhotoThumbSurfaceCache, path);
        EXPECT_EQ(grid.x, expected.x) << c.name;
        EXPECT_EQ(grid.y, expected.y) << c.name;
        EXPECT_EQ(getCount(gThumbDB, path), 1) << c.name;
    }
}

TEST_F(Thumbs, WithoutAContextEveryDocumentIsBroken) {
    reader::writeA4(kBase + "/a.pdf");
    doc_term_context();
    std::string path = kBase + "/a.pdf";
    decode(path);
    SDL_Point grid = sizeIn(gPhotoThumbSurfaceCache, path);
    EXPECT_EQ(grid.x, 70);
    EXPECT_EQ(grid.y, 100);  // the 140 x 200 broken picture
}

// A job the worker is held in until the test lets it go.
struct Held : BGWorker {
    Gate& gate;
    explicit Held(Gate& g) : gate(g) {}
    void work() override { gate.pass(); }
    void notify() override {}
};

TEST_F(Thumbs, OnePageJobPerKeyAndPagesUnderTheirKeys) {
    std::string path = kBase + "/three.pdf";
    ASSERT_TRUE(documents::writePdf(path, {documents::a4(0xFF0000), sized(842, 595), documents::a4()}));
    auto doc = std::make_shared<OpenedDocument>(doc_open(path.c_str()), 7);
    ASSERT_NE(doc->handle(), nullptr);
    char key[128];
    FullscreenPageWindow::genPageIndexKey(12, key);
    EXPECT_STREQ(key, "DOC12");
    EXPECT_EQ(doc->pageKey(0), "DOC0@7");
    EXPECT_EQ(doc->pageKey(12), "DOC12@7");

    gBGWorker = new BGWorkThread(100);
    Gate gate;
    gBGWorker->addWorker(new Held(gate));
    ASSERT_TRUE(sandbox::waitUntil([&] { return gate.reached(); }));
    EXPECT_TRUE(retrievePage(doc, 1));
    EXPECT_FALSE(retrievePage(doc, 1));  // its key is in work
    EXPECT_TRUE(isInWork("DOC1@7"));
    EXPECT_TRUE(retrievePage(doc, 5));  // past the end: the broken picture
    gate.open();
    ASSERT_TRUE(sandbox::waitUntil([&] { return !isInWork("DOC1@7") && !isInWork("DOC5@7"); }, 30000));

    // At the full-page scale, 2.5.
    SDL_Point page = sizeIn(gPhotoSurfaceCache, "DOC1@7");
    EXPECT_NEAR(page.x, 2105, 1);
    EXPECT_NEAR(page.y, 1488, 1);
    EXPECT_EQ(sizeIn(gPhotoSurfaceCache, "DOC5@7").x, 140);

    // A page rendered already is left as it is.
    void* kept = gPhotoSurfaceCache.get("DOC1@7");
    reader::runJob(new LoadSurfaceWorker(doc, 1));
    EXPECT_EQ(gPhotoSurfaceCache.get("DOC1@7"), kept);

    // Closed, the document is asked for nothing and its jobs render nothing.
    doc->markClosed();
    EXPECT_FALSE(retrievePage(doc, 2));
    reader::runJob(new LoadSurfaceWorker(doc, 2));
    EXPECT_EQ(gPhotoSurfaceCache.get("DOC2@7"), nullptr);
    EXPECT_FALSE(isInWork("DOC2@7"));
    delete gBGWorker;
    gBGWorker = nullptr;
}

TEST_F(Thumbs, TheContextOutlivesTheJobsAtExit) {
    // Covers waiting on the worker while the browser's menu goes: the
    // context stays until the worker has been deleted.
    for (int i = 0; i < 6; ++i) reader::writeA4(kBase + "/b" + std::to_string(i) + ".pdf", 0x102030u * i);
    gBGWorker = new BGWorkThread(100);
    Gate gate;
    gBGWorker->addWorker(new Held(gate));
    ASSERT_TRUE(sandbox::waitUntil([&] { return gate.reached(); }));
    for (int i = 0; i < 6; ++i) {
        std::string path = kBase + "/b" + std::to_string(i) + ".pdf";
        retrieveSurface(path);
    }
    if (bookProfile().menuClosed)
        bookProfile().menuClosed();
    EXPECT_TRUE(doc_has_context());
    gate.open();
    delete gBGWorker;  // the running job finishes, the waiting ones are dropped
    gBGWorker = nullptr;
    EXPECT_TRUE(doc_has_context());
    bookProfile().workerStopped();
    EXPECT_FALSE(doc_has_context());
}

}  // namespace
