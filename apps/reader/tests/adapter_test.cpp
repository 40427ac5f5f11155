// The document adapter over documents the tests write: its context, page
// counts, the render scales and the pixel budget, the pixel layout, its
// messages, hostile files, and two threads at once.
#include "docdecode.h"

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>

#include "documents.h"
#include "images.h"
#include "testsupport/sandbox.h"

namespace {

const std::string kDir = "/tmp/pagewick-adapter";

class Adapter : public ::testing::Test {
protected:
    void SetUp() override {
        sandbox::removeAll(kDir);
        sandbox::makeDirs(kDir);
        ASSERT_EQ(doc_init_context(), 0);
    }
    void TearDown() override {
        doc_term_context();
        doc_init_scale_dpi(nullptr, 180);  // the full-page scale back at 2.5
    }

    static std::string pdf(const std::string& name, const std::vector<documents::Page>& pages) {
        std::string path = kDir + "/" + name;
        EXPECT_TRUE(documents::writePdf(path, pages)) << path;
        return path;
    }
};

documents::Page sized(float w, float h, unsigned rgb = 0xFFFFFF) {
    documents::Page page;
    page.width = w;
    page.height = h;
    page.rgb = rgb;
    return page;
}

TEST_F(Adapter, NoContextMeansNoDocumentsAndNoPages) {
    std::string path = pdf("one.pdf", {documents::a4()});
    doc_term_context();
    EXPECT_FALSE(doc_has_context());
    EXPECT_EQ(doc_open(path.c_str()), nullptr);
    EXPECT_EQ(doc_decode_page_standalone(path.c_str(), 0, 32), nullptr);
    EXPECT_EQ(doc_get_page_count(nullptr), 0);
    EXPECT_EQ(doc_term_context(), 0);  // twice is fine
}

TEST_F(Adapter, ASecondContextReplacesTheFirst) {
    std::string path = pdf("one.pdf", {documents::a4()});
    testing::internal::CaptureStdout();
    ASSERT_EQ(doc_init_context(), 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "doc_init_context\ndoc_init_context done\n");
    DocHandle doc = doc_open(path.c_str());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc_get_page_count(doc), 1);
    doc_close(doc);
}

TEST_F(Adapter, NullDocuments) {
    EXPECT_EQ(doc_get_page_count(nullptr), 0);
    EXPECT_EQ(doc_close(nullptr), 0);
    EXPECT_EQ(doc_decode_page(nullptr, 0, 32), nullptr);
}

TEST_F(Adapter, PageIndicesOutsideTheDocument) {
    std::string path = pdf("three.pdf", {documents::a4(), documents::a4(), documents::a4()});
    DocHandle doc = doc_open(path.c_str());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc_get_page_count(doc), 3);
    const struct {
        int index;
        const char* message;
    } cases[] = {
        {3, "page number out of range: 4 (page count 3)\n"},
        {-1, "page number out of range: 0 (page count 3)\n"},
        {-7, "page number out of range: -6 (page count 3)\n"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        SDL_Surface* page = doc_decode_page(doc, c.index, 32);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
        EXPECT_EQ(page, nullptr) << c.index;
        SDL_FreeSurface(page);
    }
    SDL_Surface* last = doc_decode_page(doc, 2, 32);
    EXPECT_NE(last, nullptr);
    SDL_FreeSurface(last);
    doc_close(doc);
}

// The size a page renders at, in pixels.
SDL_Point renderedSize(const std::string& path, int dpi) {
    SDL_Surface* page = doc_decode_page_standalone(path.c_str(), 0, dpi);
    if (!page)
        return {-1, -1};
    SDL_Point size = {page->w, page->h};
    SDL_FreeSurface(page);
    return size;
}

TEST_F(Adapter, ScalesByDpi) {
    std::string a4 = pdf("a4.pdf", {documents::a4()});
    const struct {
        int dpi;
        int w, h;
    } cases[] = {
        // Outside 32..399 the full-page scale 2.5 holds.
        {31, 1488, 2105},
        {0, 1488, 2105},
        {400, 1488, 2105},
        // 32/72 of 595 x 842 is 264.4 x 374.2, rounded outwards.
        {32, 265, 375},
        {72, 595, 842},
        {200, 1653, 2339},
    };
    for (const auto& c : cases) {
        SDL_Point size = renderedSize(a4, c.dpi);
        EXPECT_NEAR(size.x, c.w, 1) << "dpi " << c.dpi;
        EXPECT_NEAR(size.y, c.h, 1) << "dpi " << c.dpi;
    }
    // The full-page scale set by dpi, held within 32..400.
    doc_init_scale_dpi(nullptr, 10);
    EXPECT_FLOAT_EQ(doc_get_scale(), 32.0f / 72.0f);
    EXPECT_NEAR(renderedSize(a4, 0).x, 265, 1);
    doc_init_scale_dpi(nullptr, 1000);
    EXPECT_FLOAT_EQ(doc_get_scale(), 400.0f / 72.0f);
}

TEST_F(Adapter, PagesTooLargeAreRenderedWithinTheBudget) {
    const struct {
        float w, h;
        int dpi;
    } cases[] = {
        {14400, 14400, 0},   // 36000 x 36000 pixels at 2.5
        {14400, 14400, 32},  // 6400 x 6400 even at 32 dpi
        {595, 842, 399},     // 3298 x 4666, over the budget
        {200, 14400, 0},     // a strip far longer than a texture
        {14400, 1, 0},
    };
    for (const auto& c : cases) {
        std::string path = pdf("large.pdf", {sized(c.w, c.h, 0x3366CC)});
        SDL_Point size = renderedSize(path, c.dpi);
        ASSERT_GT(size.x, 0) << c.w << "x" << c.h;
        EXPECT_LE(static_cast<long long>(size.x) * size.y, kPagePixelBudget);
        EXPECT_LE(std::max(size.x, size.y), kPageSideLimit);
        // The aspect is kept (within a pixel of rounding on the short side).
        double aspect = static_cast<double>(c.w) / c.h;
        if (size.x > 2 && size.y > 2) {
            EXPECT_NEAR(static_cast<double>(size.x) / size.y, aspect,
                        aspect * 0.01 + 1.0 / std::min(size.x, size.y))
                << c.w << "x" << c.h;
        }
    }
}

TEST_F(Adapter, PixelsAreBlueGreenRedOpaque) {
    std::string path = pdf("red.pdf", {sized(100, 50, 0xFF0000), sized(100, 50, 0x0080FF)});
    DocHandle doc = doc_open(path.c_str());
    ASSERT_NE(doc, nullptr);
    const struct {
        int page;
        unsigned char b, g, r;
    } cases[] = {{0, 0x00, 0x00, 0xFF}, {1, 0xFF, 0x80, 0x00}};
    for (const auto& c : cases) {
        SDL_Surface* page = doc_decode_page(doc, c.page, 72);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->format->format, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_EQ(page->w, 100);
        ASSERT_EQ(page->h, 50);
        for (SDL_Point at : {SDL_Point{0, 0}, SDL_Point{50, 25}, SDL_Point{99, 49}}) {
            const auto* px = static_cast<const unsigned char*>(page->pixels) + at.y * page->pitch + at.x * 4;
            EXPECT_EQ(px[0], c.b) << c.page;
            EXPECT_EQ(px[1], c.g) << c.page;
            EXPECT_EQ(px[2], c.r) << c.page;
            EXPECT_EQ(px[3], 0xFF) << c.page;
        }
        SDL_FreeSurface(page);
    }
    doc_close(doc);
}

TEST_F(Adapter, FilesThatDoNotOpen) {
    std::string pdfBytes = sandbox::readFile(pdf("good.pdf", {documents::a4(0x112233), documents::a4()}));
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty.pdf", ""},
        {"header.pdf", "%PDF-1.7\n"},
        {"random.pdf", std::string(4096, '\x9c')},
        {"noise.epub", "PK\x03\x04 not really a zip"},
    };
    for (const auto& c : cases) {
        std::string path = kDir + "/" + c.name;
        sandbox::writeFile(path, c.bytes);
        testing::internal::CaptureStdout();
        SDL_Surface* page = doc_decode_page_standalone(path.c_str(), 0, 32);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(page, nullptr) << c.name;
        EXPECT_TRUE(out.find("cannot open document") != std::string::npos ||
                    out.find("page number out of range") != std::string::npos ||
                    out.find("cannot render page") != std::string::npos)
            << c.name << ": " << out;
        SDL_FreeSurface(page);
    }
    std::string missing = kDir + "/missing.pdf";
    testing::internal::CaptureStdout();
    EXPECT_EQ(doc_decode_page_standalone(missing.c_str(), 0, 32), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "cannot open document\n");
    // Cut or damaged copies of a good file: a page or null, never a fault.
    for (size_t cut : {pdfBytes.size() / 2, pdfBytes.size() - 30, static_cast<size_t>(20)}) {
        std::string path = kDir + "/cut.pdf";
        sandbox::writeFile(path, pdfBytes.substr(0, cut));
        SDL_FreeSurface(doc_decode_page_standalone(path.c_str(), 0, 32));
    }
    std::string damaged = pdfBytes;
    for (size_t at = 200; at < damaged.size(); at += 97) damaged[at] = static_cast<char>(damaged[at] ^ 0x5A);
    sandbox::writeFile(kDir + "/damaged.pdf", damaged);
    SDL_FreeSurface(doc_decode_page_standalone((kDir + "/damaged.pdf").c_str(), 0, 32));
}

TEST_F(Adapter, TheFormatsTheLibraryOpens) {
    sandbox::writeFile(kDir + "/notes.txt", "Plain text\nover two lines\n");
    sandbox::writeFile(kDir + "/page.html", "<html><body><h1>Title</h1><p>Some text.</p></body></html>");
    sandbox::writeFile(
        kDir + "/tale.fb2",
        "<?xml version=\"1.0\"?><FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\">"
        "<body><section><p>A tale.</p></section></body></FictionBook>");
    ASSERT_TRUE(
        documents::writeZip(kDir + "/book.epub", documents::epubEntries("Book", "<p>Chapter one.</p>")));
    ASSERT_TRUE(documents::writeZip(kDir + "/strip.cbz", {{"1.png", documents::png(30, 40, 0xFF0000)},
                                                          {"2.png", documents::png(30, 40, 0x00FF00)}}));
    SDL_Surface* picture = images::solid(64, 48, 0xFF0000FF);
    ASSERT_EQ(IMG_SaveJPG(picture, (kDir + "/cover.jpg").c_str(), 90), 0);
    SDL_FreeSurface(picture);
    // The library of this system has handlers for PDF, EPUB, XPS, MOBI, FB2,
    // CBZ, HTML and pictures, but none for plain text: a text file is taken
    // for a PDF and does not open (the reader shows the broken picture).
    const struct {
        const char* name;
        int pages;  // at least; 0: does not open
    } cases[] = {{"notes.txt", 0}, {"page.html", 1}, {"tale.fb2", 1},
                 {"book.epub", 1}, {"strip.cbz", 2}, {"cover.jpg", 1}};
    for (const auto& c : cases) {
        std::string path = kDir + "/" + c.name;
        DocHandle doc = doc_open(path.c_str());
        if (c.pages == 0) {
            EXPECT_EQ(doc, nullptr) << c.name;
            doc_close(doc);
            continue;
        }
        ASSERT_NE(doc, nullptr) << c.name;
        EXPECT_GE(doc_get_page_count(doc), c.pages) << c.name;
        SDL_Surface* page = doc_decode_page(doc, 0, 32);
        EXPECT_NE(page, nullptr) << c.name;
        SDL_FreeSurface(page);
        doc_close(doc);
    }
}

TEST_F(Adapter, TwoThreadsAtOnce) {
    std::string a = pdf("a.pdf", {documents::a4(0xFF0000), documents::a4()});
    std::string b = pdf("b.pdf", {sized(842, 595, 0x00FF00)});
    std::atomic<int> rendered{0}, counted{0};
    std::thread worker([&] {
        for (int i = 0; i < 20; ++i) {
            SDL_Surface* page = doc_decode_page_standalone((i % 2 ? a : b).c_str(), 0, 32);
            if (page)
                ++rendered;
            SDL_FreeSurface(page);
        }
    });
    for (int i = 0; i < 20; ++i) {
        DocHandle doc = doc_open(a.c_str());
        if (doc_get_page_count(doc) == 2)
            ++counted;
        SDL_Surface* page = doc_decode_page(doc, 1, 0);
        SDL_FreeSurface(page);
        doc_close(doc);
    }
    worker.join();
    EXPECT_EQ(rendered, 20);
    EXPECT_EQ(counted, 20);
}

}  // namespace
