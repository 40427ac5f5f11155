// The page view on generated documents: paging round, the zoom modes on an
// A4 page, the information bar, a document that does not open, closing a
// document while its page jobs are queued, deletion with "-f"; and the
// reader's settings file, setting rows and property rows.
#include "pageview.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <atomic>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "docdecode.h"
#include "documents.h"
#include "events.h"
#include "headless.h"
#include "mediaview/app.h"
#include "mediaview/options.h"
#include "mediaview/settings.h"
#include "mediaview/settingwin.h"
#include "mediaview/skin.h"
#include "pagewick.h"
#include "panora/hooks.h"
#include "panora/lang.h"
#include "panora/screen.h"
#include "panora/skin.h"
#include "panora/window.h"
#include "reader.h"
#include "testsupport/background.h"
#include "testsupport/sandbox.h"

namespace {

using reader::kBase;

// The view with its counter and page key in reach.
struct Probe : FullscreenPageWindow {
    using FullscreenPageWindow::FullscreenPageWindow;
    using FullscreenPageWindow::pictureKey;
    std::string counter() {
        int current = 0, total = 0;
        if (!position(current, total))
            return "";
        return std::to_string(current) + " / " + std::to_string(total);
    }
};

class PageView : public reader::Screen {
protected:
    void SetUp() override {
        reader::Screen::SetUp();
        ASSERT_EQ(doc_init_context(), 0);
        gZoomMode = 0;
        gShowMap = 0;
        gShowInformationBar = true;
        gShowZoomScale = true;
        gCurRotateDegree = 0;
        gCurScale = gFitScale = gFitWidthScale = 0;
    }
    void TearDown() override {
        mView.reset();
        dropOpenedWindows();
        gCurRotateDegree = 0;
        reader::Screen::TearDown();
    }

    // A PDF of A4 pages of these colours.
    static std::string pdf(const std::string& name, const std::vector<unsigned>& colours) {
        std::vector<documents::Page> pages;
        for (unsigned rgb : colours) pages.push_back(documents::a4(rgb));
        std::string path = kBase + "/" + name;
        EXPECT_TRUE(documents::writePdf(path, pages)) << path;
        return path;
    }
    void openView(const std::string& path, PhotoBrowserWindow* parent = nullptr) {
        mView.reset();
        if (!gBGWorker)
            gBGWorker = new BGWorkThread(100);
        std::string shown = path;
        mView = std::make_unique<Probe>(shown, parent);
    }
    void drawView() {
        mView->draw();
        ScreenUpdateAndFlip();
    }
    // Frames until the page shown has come from its job (and is drawn).
    bool pageShown() {
        return sandbox::waitUntil(
            [&] {
                drawView();
                return gPhotoCache.get(mView->pictureKey()) != nullptr;
            },
            30000);
    }
    SDL_Surface* readFrame(const std::string& keep = "") { return frameOf(*mView, keep); }
    static unsigned rgbAt(SDL_Surface* image, int x, int y) {
        return headless::pixelAt(image, x, y) & 0xFFFFFF;
    }
    int key(int code) {
        events::flush();
        events::push(events::user(code));
        return mView->eventHandling();
    }
    // Pixels that differ between a and b inside r.
    static int differing(SDL_Surface* a, SDL_Surface* b, SDL_Rect r) {
        int n = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x)
                n += headless::pixelAt(a, x, y) != headless::pixelAt(b, x, y);
        return n;
    }

    std::unique_ptr<Probe> mView;
};

TEST_F(PageView, PagesGoRoundBothWays) {
    std::string path = pdf("three.pdf", {0xFF0000, 0x00FF00, 0x0000FF});
    openView(path);
    const struct {
        int code;
        int page;
        unsigned rgb;
        const char* counter;
    } steps[] = {
        {0, 0, 0xFF0000, "1 / 3"},
        {KEY_HOTKEY2, 1, 0x00FF00, "2 / 3"},
        // At the width's scale the page overflows the screen only downwards:
        // right steps on.
        {KEY_RIGHT, 2, 0x0000FF, "3 / 3"},
        {KEY_HOTKEY2, 0, 0xFF0000, "1 / 3"},
        {KEY_HOTKEY1, 2, 0x0000FF, "3 / 3"},
        {KEY_LEFT, 1, 0x00FF00, "2 / 3"},
    };
    for (const auto& s : steps) {
        if (s.code) {
            EXPECT_EQ(key(s.code), 0);
        }
        EXPECT_EQ(mView->pageIndex(), s.page) << s.counter;
        EXPECT_EQ(mView->counter(), s.counter);
        ASSERT_TRUE(pageShown()) << s.counter;
        SDL_Surface* frame = readFrame(std::string("pagewick_page_") + std::to_string(s.page + 1));
        EXPECT_EQ(rgbAt(frame, 640, 360), s.rgb) << s.counter;
        EXPECT_EQ(rgbAt(frame, 1, 360), s.rgb) << s.counter;  // the width filled
        SDL_FreeSurface(frame);
    }
    EXPECT_EQ(mView->pageCount(), 3);
    // At most three pages are kept, so stepping back shows one at once.
    EXPECT_LE(gPhotoCache.size(), 3);
    EXPECT_NE(gPhotoCache.get(mView->document()->pageKey(2)), nullptr);

    // One page: next and previous keep it.
    openView(pdf("one.pdf", {0x808000}));
    for (int code : {KEY_HOTKEY2, KEY_HOTKEY1, KEY_RIGHT}) {
        key(code);
        EXPECT_EQ(mView->pageIndex(), 0);
        EXPECT_EQ(mView->counter(), "1 / 1");
    }
}

TEST_F(PageView, ADocumentThatDoesNotOpenShowsTheBarOnly) {
    std::string path = kBase + "/broken.pdf";
    std::ofstream(path) << "%PDF-1.7\nnot a document at all";
    openView(path);
    EXPECT_EQ(mView->document(), nullptr);
    EXPECT_EQ(mView->pageCount(), 0);
    EXPECT_EQ(mView->counter(), "1 / 0");
    for (int i = 0; i < 3; ++i) drawView();
    {
        std::lock_guard<std::mutex> lock(gBGWorkingListMutex);
        EXPECT_TRUE(gBGWorkingList.empty());  // no job queued
    }
    SDL_Surface* frame = readFrame("pagewick_view_broken");
    gBackground->render(nullptr, nullptr);
    SDL_Surface* bare = headless::readWindow();
    ScreenUpdateAndFlip();
    // The page area is the background; the bars stand above and below it.
    EXPECT_EQ(differing(frame, bare, {0, 100, 1280, 520}), 0);
    EXPECT_GT(differing(frame, bare, {0, 0, 1280, 40}), 0);
    EXPECT_GT(differing(frame, bare, {0, 680, 1280, 40}), 0);
    SDL_FreeSurface(frame);
    SDL_FreeSurface(bare);
    // Stepping has nowhere to go; the back key ends the program.
    EXPECT_EQ(key(KEY_HOTKEY2), 0);
    EXPECT_EQ(key(KEY_HOTKEY1), 0);
    EXPECT_EQ(mView->counter(), "1 / 0");
    EXPECT_EQ(key(KEY_B), STACK_QUIT);
}

TEST_F(PageView, ZoomModesOnAnA4Page) {
    std::string path = pdf("a4.pdf", {0xFFFFFF, 0xFFFFFF});
    const struct {
        int mode;
        double scale;
    } modes[] = {{0, 1280.0 / 1488}, {1, 720.0 / 2105}, {2, 1.0}};
    for (const auto& m : modes) {
        gZoomMode = m.mode;
        openView(path);
        ASSERT_TRUE(pageShown());
        EXPECT_NEAR(gCurScale, m.scale, 0.001) << m.mode;
        EXPECT_EQ(mView->offsetX(), 0) << m.mode;
        EXPECT_EQ(mView->offsetY(), 0) << m.mode;
    }
    // Fit width: down pans by an eighth of the overflow and stays on the page.
    gZoomMode = 0;
    openView(path);
    ASSERT_TRUE(pageShown());
    EXPECT_EQ(key(KEY_DOWN), 0);
    EXPECT_EQ(mView->offsetY(), 12.5f);
    EXPECT_EQ(mView->pageIndex(), 0);
    float offset = mView->offsetY();
    ViewSpan span = viewSpan(kViewH, static_cast<int>(2105 * gCurScale), gCurScale, offset);
    EXPECT_NEAR(span.srcPos, (2105 - 720 / gCurScale) / 8, 2);
    // Back returns to the width's scale first, then ends (no parent).
    gCurScale = 1.0;
    EXPECT_EQ(key(KEY_B), 0);
    EXPECT_NEAR(gCurScale, 1280.0 / 1488, 0.001);
    EXPECT_EQ(key(KEY_B), STACK_QUIT);

    // Last choice keeps the scale and pan on the next page; the run's first
    // page opens as the default mode (checked in the core's tests).
    gZoomMode = 3;
    gCurScale = 1.5;
    key(KEY_HOTKEY2);
    ASSERT_TRUE(pageShown());
    EXPECT_DOUBLE_EQ(gCurScale, 1.5);
}

TEST_F(PageView, TheZoomLevelSwitchHidesTheLabelAndTheCounter) {
    std::string path = pdf("a4.pdf", {0xFFFFFF, 0xFFFFFF});
    openView(path);
    ASSERT_TRUE(pageShown());
    SDL_Surface* on = readFrame("pagewick_view_bar");
    gShowZoomScale = false;
    SDL_Surface* off = readFrame("pagewick_view_bar_path_only");
    EXPECT_EQ(differing(on, off, {0, 0, 800, 120}), 0);      // the path stays
    EXPECT_GT(differing(on, off, {900, 0, 380, 120}), 0);    // the zoom label goes
    EXPECT_GT(differing(on, off, {900, 600, 380, 120}), 0);  // the counter goes
    EXPECT_EQ(differing(on, off, {0, 150, 1280, 400}), 0);
    SDL_FreeSurface(on);
    SDL_FreeSurface(off);
}

TEST_F(PageView, ASecondDocumentIsRenderedAnew) {
    openView(pdf("red.pdf", {0xFF0000}));
    ASSERT_TRUE(pageShown());
    std::weak_ptr<OpenedDocument> first = mView->document();
    std::string firstKey = mView->pictureKey();
    mView.reset();
    EXPECT_EQ(gPhotoCache.size(), 0);
    EXPECT_EQ(gPhotoSurfaceCache.size(), 0);
    // Released once its job (done, or about to be deleted) lets go.
    EXPECT_TRUE(sandbox::waitUntil([&] { return first.expired(); }, 30000));

    openView(pdf("blue.pdf", {0x0000FF}));
    EXPECT_NE(mView->pictureKey(), firstKey);  // page 0 of another opening
    ASSERT_TRUE(pageShown());
    SDL_Surface* frame = readFrame();
    EXPECT_EQ(rgbAt(frame, 640, 360), 0x0000FFu);
    SDL_FreeSurface(frame);
}

TEST_F(PageView, ClosingWhilePageJobsAreQueued) {
    std::vector<documents::Page> pages(500, documents::a4(0xFF0000));
    for (int i = 0; i < 500; ++i) pages[i].lines = {"Page " + std::to_string(i + 1)};
    std::string big = kBase + "/big.pdf";
    ASSERT_TRUE(documents::writePdf(big, pages));
    std::string other = pdf("other.pdf", {0x0000FF, 0x0000FF});
    open(true, true);  // the worker held: the jobs wait behind its first one
    openView(big, mWindow.get());
    ASSERT_EQ(mView->pageCount(), 500);
    // Step fast: a job for each page drawn, the queue full after a hundred;
    // near the end the worker starts on them, so that some are at work when
    // the document closes.
    size_t queued = 0;
    for (int i = 0; i < 150; ++i) {
        if (i == 140) {
            std::lock_guard<std::mutex> lock(gBGWorkingListMutex);
            queued = gBGWorkingList.size();
            mReleaseWorker = true;
        }
        key(KEY_HOTKEY2);
        drawView();
    }
    EXPECT_GE(queued, 90u);
    std::weak_ptr<OpenedDocument> first = mView->document();
    unsigned firstOpening = first.lock()->opening();
    openView(other, mWindow.get());
    // The first document's late pages never land in the caches; once its
    // jobs are done it is released.
    std::string stale = "@" + std::to_string(firstOpening);
    bool clean = true;
    ASSERT_TRUE(sandbox::waitUntil(
        [&] {
            drawView();
            clean = clean && gPhotoSurfaceCache.removeIf([&](const std::string& k) {
                return k.size() > stale.size() && k.ends_with(stale);
            }) == 0;
            return first.expired() && gPhotoCache.get(mView->pictureKey()) != nullptr;
        },
        60000));
    EXPECT_TRUE(clean);
    SDL_Surface* frame = readFrame("pagewick_view_after_close");
    EXPECT_EQ(rgbAt(frame, 640, 360), 0x0000FFu);
    SDL_FreeSurface(frame);
}

// The frame loop over the view alone ("-f"): Menu, "Delete File", OK.
TEST_F(PageView, DeletingTheOpenDocumentWithoutABrowserEndsTheProgram) {
    std::string path = pdf("gone.pdf", {0xFF0000});
    gBGWorker = new BGWorkThread(100);
    std::string shown = path;
    auto* view = new FullscreenPageWindow(shown, nullptr);
    events::flush();
    for (int code : std::vector<int>{KEY_MENU_KEY, EVENT_REFRESH, KEY_DOWN, KEY_A, KEY_A})
        events::push(events::user(code));
    std::atomic<bool> ended{false}, stopped{false};
    std::thread guard([&] {
        if (!sandbox::waitUntil([&] { return ended.load(); }, 30000)) {
            stopped = true;
            events::push(events::ofType(SDL_QUIT));
        }
    });
    gUIWindows = {view};
    runWindows(gUIWindows);
    ended = true;
    guard.join();
    gUIWindows.clear();
    EXPECT_FALSE(stopped);
    EXPECT_FALSE(sandbox::exists(path));
}

// The settings file and the windows' rows under the reader's profile.
class BookSettings : public reader::Screen {
protected:
    void TearDown() override {
        sandbox::removeAll("/mnt/UDISK/book_reader.json");
        unsetenv("TZ");
        tzset();
        reader::Screen::TearDown();
    }
    static void writeSettings(const std::string& text) {
        sandbox::makeDirs("/mnt/UDISK");
        std::ofstream("/mnt/UDISK/book_reader.json") << text;
    }
};

TEST_F(BookSettings, TheFileAndItsDefaults) {
    const struct {
        const char* file;  // null: no file
        int list, zoom, map;
        bool zoomScale, bar;
    } cases[] = {
        {R"({"list_mode": 1, "show_zoom_scale": 0})", LIST_MODE, 0, 0, false, true},
        {nullptr, GRID_MODE, 0, 0, true, true},
        {R"({"list_mode": 2, "zoom_mode": 3, "show_map": 1, "show_information_bar": 0})", MODE_LAST_CHOICE, 3,
         1, true, false},
        {R"({"list_mode": 3, "zoom_mode": 4, "show_map": -1})", GRID_MODE, 0, 0, true, true},
    };
    sandbox::makeDirs("/mnt/UDISK");
    for (const auto& c : cases) {
        sandbox::removeAll("/mnt/UDISK/book_reader.json");
        if (c.file)
            writeSettings(c.file);
        // As a fresh start leaves them.
        gListMode = GRID_MODE;
        gZoomMode = gShowMap = 0;
        gShowZoomScale = gShowInformationBar = true;
        loadPhotoConfig();
        std::string name = c.file ? c.file : "no file";
        EXPECT_EQ(gListMode, c.list) << name;
        EXPECT_EQ(gZoomMode, c.zoom) << name;
        EXPECT_EQ(gShowMap, c.map) << name;
        EXPECT_EQ(gShowZoomScale, c.zoomScale) << name;
        EXPECT_EQ(gShowInformationBar, c.bar) << name;
    }
    // Written back with its five keys in their order.
    gListMode = LIST_MODE;
    gZoomMode = 2;
    gShowZoomScale = false;
    ASSERT_EQ(savePhotoConfig(), 0);
    std::stringstream text;
    text << std::ifstream("/mnt/UDISK/book_reader.json").rdbuf();
    std::string written = text.str();
    size_t at = 0;
    for (const char* k : {"\"list_mode\":", "\"zoom_mode\":", "\"show_map\":", "\"show_zoom_scale\":",
                          "\"show_information_bar\":"}) {
        size_t found = written.find(k, at);
        ASSERT_NE(found, std::string::npos) << k << " in " << written;
        at = found;
    }
    gListMode = gZoomMode = 0;
    gShowZoomScale = true;
    loadPhotoConfig();
    EXPECT_EQ(gListMode, LIST_MODE);
    EXPECT_EQ(gZoomMode, 2);
    EXPECT_FALSE(gShowZoomScale);
}

TEST_F(BookSettings, DefaultZoomStepsRoundAndTheSwitchRows) {
    PhotoZoomHandler zoom;
    gZoomMode = 0;
    EXPECT_STREQ(zoom.getShowValue(), "Default Zoom");
    for (const char* shown : {"Match Screen", "100%", "Last Choice", "Default Zoom"}) {
        EXPECT_TRUE(zoom.changeValue(KEY_RIGHT));
        EXPECT_STREQ(zoom.getShowValue(), shown);
    }
    for (const char* shown : {"Last Choice", "100%", "Match Screen", "Default Zoom"}) {
        zoom.changeValue(KEY_LEFT);
        EXPECT_STREQ(zoom.getShowValue(), shown);
    }
    gZoomMode = 9;
    EXPECT_STREQ(zoom.getShowValue(), "");
    gZoomMode = 0;

    ZoomScaleHandler level;
    EXPECT_TRUE(level.setValue(false));
    EXPECT_FALSE(gShowZoomScale);
    EXPECT_FALSE(level.getValue());
    EXPECT_TRUE(level.setValue(true));
    EXPECT_TRUE(gShowZoomScale);
    EXPECT_TRUE(level.saveValue());

    PhotoSettingWindow window;
    EXPECT_EQ(window.mMenu.getListNum(), 5);
}

TEST_F(BookSettings, PropertyRowsShowTheFilesTimes) {
    // Two hours east of UTC all year.
    setenv("TZ", "XST-2", 1);
    tzset();
    sandbox::makeDirs(kBase + "/Novels");
    std::string path = kBase + "/Novels/Dune.epub";
    ASSERT_TRUE(documents::writeZip(path, documents::epubEntries("Dune", "<p>Arrakis</p>")));
    // 2024-05-01 11:45:10 UTC.
    struct timespec times[2] = {{1714563910, 0}, {1714563910, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The status changed just now.
    time_t shifted = st.st_ctime + 7200;
    struct tm utc;
    gmtime_r(&shifted, &utc);
    char created[64];
    strftime(created, sizeof created, "%Y-%m-%d %H:%M:%S", &utc);
    std::vector<PropertyRow> rows = propertyRows(path);
    std::vector<PropertyRow> expected = {
        {STRING_FILENAME, "Dune"},      {STRING_FILETYPE, "epub"},
        {STRING_FILEPATH, "Novels"},    {STRING_FILESIZE, fileSizeText(st.st_size)},
        {STRING_CREATED_TIME, created}, {STRING_MODIFIED_TIME, "2024-05-01 13:45:10"}};
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].label, expected[i].label) << i;
        EXPECT_EQ(rows[i].value, expected[i].value) << i;
    }
    EXPECT_STREQ(getLangStr(STRING_CREATED_TIME), "Created Time");
    EXPECT_STREQ(getLangStr(STRING_MODIFIED_TIME), "Modified Time");
}

}  // namespace
