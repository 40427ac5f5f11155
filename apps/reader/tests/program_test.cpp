// pagewick itself, started as the launcher starts it (headless, in its
// program folder): the base folder it makes, the document context made
// once, and the covers of a folder of generated documents in its frames.
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <string>

#include "documents.h"
#include "headless.h"
#include "reader.h"
#include "testsupport/background.h"
#include "testsupport/sandbox.h"

namespace {

const std::string kFrame = "/tmp/pagewick-frame.png";
const std::string kLog = "/tmp/pagewick.log";

class Program : public ::testing::Test {
protected:
    void SetUp() override {
        sandbox::removeAll(reader::kBase);
        sandbox::removeAll(kFrame);
        sandbox::removeAll(kLog);
        setenv("KAVLON_FRAME_FILE", kFrame.c_str(), 1);
    }
    void TearDown() override { unsetenv("KAVLON_FRAME_FILE"); }

    // Polls the program's frame file until shows holds for its picture.
    static bool frameShows(const std::function<bool(SDL_Surface*)>& shows) {
        return sandbox::waitUntil(
            [&] {
                SDL_Surface* frame = IMG_Load(kFrame.c_str());
                if (!frame)
                    return false;
                SDL_Surface* image = SDL_ConvertSurfaceFormat(frame, SDL_PIXELFORMAT_ARGB8888, 0);
                SDL_FreeSurface(frame);
                bool shown = image != nullptr && shows(image);
                SDL_FreeSurface(image);
                return shown;
            },
            60000, 50);
    }
    // The number of times text stands in the program's output.
    static int times(const std::string& output, const std::string& text) {
        int n = 0;
        for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1)) ++n;
        return n;
    }

    reader::ProgramFolder mFolder;
};

TEST_F(Program, NoOptionsMakesTheBaseFolderAndOneContext) {
    sandbox::Background program({PAGEWICK_BIN}, kLog);
    ASSERT_TRUE(program.waitForOutput("doc_init_context done", 30000)) << program.output();
    EXPECT_TRUE(sandbox::exists(reader::kBase));
    ASSERT_TRUE(sandbox::waitUntil([] { return sandbox::exists(kFrame); }, 30000));
    program.stop();
    EXPECT_EQ(times(program.output(), "doc_init_context\n"), 1) << program.output();
}

TEST_F(Program, BrowsesAFolderOfDocumentsWithTheirCovers) {
    const std::string base = "/tmp/pagewick-books";
    sandbox::removeAll(base);
    const unsigned colours[] = {0xFF0000, 0x00FF00, 0x0000FF};
    for (int i = 0; i < 3; ++i) reader::writeA4(base + "/book" + std::to_string(i) + ".pdf", colours[i]);
    sandbox::Background program({PAGEWICK_BIN, "-d", base}, kLog);
    ASSERT_TRUE(program.waitForOutput("doc_init_context done", 30000)) << program.output();
    // Each cover fills its cell's inner rectangle, 140 x 200 from x + 30, y + 20.
    bool covered = frameShows([&](SDL_Surface* image) {
        for (int i = 0; i < 3; ++i)
            if ((headless::pixelAt(image, 20 + 208 * i + 30 + 70, 80 + 20 + 100) & 0xFFFFFF) != colours[i])
                return false;
        return true;
    });
    program.stop();
    EXPECT_TRUE(covered) << program.output();
    std::string output = program.output();
    EXPECT_EQ(times(output, "doc_init_context\n"), 1) << output;
    EXPECT_TRUE(sandbox::exists(base + "/.kavlon_thumb.db"));
}

TEST_F(Program, OneDocumentOpensOnItsFirstPage) {
    const std::string base = "/tmp/pagewick-books";
    sandbox::removeAll(base);
    std::string path = base + "/green.pdf";
    reader::writeA4(path, 0x00C000);
    // "-f" makes the context first and shows the document's first page,
    // its width filling the screen's, under the information bar.
    sandbox::Background program({PAGEWICK_BIN, "-d", base, "-f", path}, kLog);
    ASSERT_TRUE(program.waitForOutput("doc_init_context done", 30000)) << program.output();
    bool shown = frameShows([](SDL_Surface* image) {
        for (int x : {2, 640, 1277})
            if ((headless::pixelAt(image, x, 360) & 0xFFFFFF) != 0x00C000)
                return false;
        headless::keepFrame(image, "pagewick_program_page");
        return true;
    });
    program.stop();
    EXPECT_TRUE(shown) << program.output();
    std::string output = program.output();
    EXPECT_EQ(times(output, "doc_init_context\n"), 1) << output;
}

}  // namespace
