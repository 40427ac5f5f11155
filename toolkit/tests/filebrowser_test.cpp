// The file browser menu fed pushed events on the UI thread: the back key at
// and below the base, EVENT_CHDIR into a folder and to "..", the position
// after a change, the A/B swap, what the rows' actions answer; and a browser
// window over the default skin, kept as PNG.
#include "panora/filebrowser.h"

#include <statora/keyshm.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "browserrows.h"
#include "events.h"
#include "headless.h"
#include "panora/hooks.h"
#include "panora/input.h"
#include "panora/skin.h"
#include "panora/window.h"
#include "skinscreen.h"

namespace {

using browserrows::labelOf;

constexpr const char* kBase = "/tmp/media";

std::unique_ptr<FileBrowserMenu> browserAt(const char* start) {
    return std::make_unique<FileBrowserMenu>(kBase, start, "skin/bg-list-long-a.png",
                                             "skin/bg-list-long-n.png", 6, 0);
}

class BrowserMenuTest : public skinscreen::SkinScreenTest {
protected:
    void SetUp() override {
        SkinScreenTest::SetUp();
        if (HasFatalFailure())
            return;
        // The base: Albums, Empty, Many and a song. Albums holds 3 entries
        // with its "..", Many 20.
        browserrows::makeTree(kBase, {"Albums/Live/", "Albums/x.mp3", "Empty/", "song.mp3"});
        browserrows::makeFiles(std::string(kBase) + "/Many", 19, "t");
        browserrows::programMaker = &maker;
        events::flush();
    }
    void TearDown() override {
        events::flush();
        browserrows::programMaker = nullptr;
        SkinScreenTest::TearDown();
    }

    browserrows::Maker maker;
};

// One input of a sequence and the code eventHandling answers it with.
struct Step {
    enum Kind { Button, Hat, Chdir, Queued } kind;
    int value;         // the button, or the hat's direction
    const char* path;  // Chdir: data1 (null: none)
    int code;          // what eventHandling returns for it
};

Step button(int number, int code) {
    return {Step::Button, number, nullptr, code};
}
Step hat(int direction, int code) {
    return {Step::Hat, direction, nullptr, code};
}
Step chdir(const char* path, int code = EVENT_CHDIR) {
    return {Step::Chdir, 0, path, code};
}
// What a row's action queued.
Step queued(int code) {
    return {Step::Queued, 0, nullptr, code};
}

// The pad's buttons as the toolkit numbers them.
constexpr int kButtonB = 0, kButtonA = 1, kButtonStart = 7;

int run(FileBrowserMenu& menu, const Step& step) {
    switch (step.kind) {
        case Step::Button:
            events::push(events::buttonDown(static_cast<Uint8>(step.value)));
            EXPECT_EQ(menu.eventHandling(), KEY_NONE) << "a button's press gives no code";
            events::push(events::buttonUp(static_cast<Uint8>(step.value)));
            break;
        case Step::Hat:
            events::push(events::hat(static_cast<Uint8>(step.value)));
            break;
        case Step::Chdir:
            events::push(events::user(EVENT_CHDIR, const_cast<char*>(step.path)));
            break;
        case Step::Queued:
            break;
    }
    int code = menu.eventHandling();
    if (step.kind == Step::Hat) {
        events::push(events::hat(SDL_HAT_CENTERED));
        EXPECT_EQ(menu.eventHandling(), KEY_NONE);
    }
    return code;
}

struct KeyCase {
    const char* name;
    const char* start;
    bool bConfirms;
    int fileResult;  // what a file row's action answers
    int cursor;      // set before the steps (with the page from it)
    std::vector<Step> steps;
    std::string dir;  // after the steps
    int count;        // rows then
    int atCursor, first, last;
};

TEST_F(BrowserMenuTest, KeysAndEventsChangeTheDirectoryAndAnswerCodes) {
    const std::string base = kBase, albums = base + "/Albums", many = base + "/Many";
    // Rows of the base: Albums, Empty, Many, song.mp3; of Albums: "..",
    // Live, x.mp3.
    const KeyCase cases[] = {
        {"back at the base closes the browser",
         nullptr,
         false,
         0,
         2,
         {button(kButtonB, STACK_CLOSE)},
         base,
         4,
         2,
         2,
         3},
        {"back below the base goes up, from the first row",
         "/tmp/media/Many",
         false,
         0,
         12,
         {button(kButtonB, EVENT_CHDIR)},
         base,
         4,
         0,
         0,
         3},
        {"a folder of 3 entries", nullptr, false, 0, 3, {chdir("/tmp/media/Albums")}, albums, 3, 0, 0, 2},
        {"a folder of 20 entries", nullptr, false, 0, 3, {chdir("/tmp/media/Many")}, many, 20, 0, 0, 5},
        {"a path ending in .. goes up",
         "/tmp/media/Albums",
         false,
         0,
         2,
         {chdir("/tmp/media/Albums/..")},
         base,
         4,
         0,
         0,
         3},
        {"a folder that cannot be read: an empty list, the position kept",
         nullptr,
         false,
         0,
         2,
         {chdir("/tmp/media/gone")},
         base + "/gone",
         0,
         2,
         2,
         3},
        {"no path: nothing happens", nullptr, false, 0, 1, {chdir(nullptr, KEY_NONE)}, base, 4, 1, 1, 3},
        {"a folder row's action posts its path",
         nullptr,
         false,
         0,
         0,
         {button(kButtonA, 0), queued(EVENT_CHDIR)},
         albums,
         3,
         0,
         0,
         2},
        {"B confirms: A goes back",
         "/tmp/media/Albums",
         true,
         0,
         1,
         {button(kButtonA, EVENT_CHDIR)},
         base,
         4,
         0,
         0,
         3},
        {"B confirms: B runs the focused row's action",
         nullptr,
         true,
         0,
         0,
         {button(kButtonB, 0), queued(EVENT_CHDIR)},
         albums,
         3,
         0,
         0,
         2},
        {"B confirms: back at the base",
         nullptr,
         true,
         0,
         0,
         {button(kButtonA, STACK_CLOSE)},
         base,
         4,
         0,
         0,
         3},
        {"an action answering 1", nullptr, false, 1, 3, {button(kButtonA, EVENT_CHDIR)}, base, 4, 3, 3, 3},
        {"an action answering 2 is no back key",
         "/tmp/media/Albums",
         false,
         2,
         2,
         {button(kButtonA, EVENT_CHDIR)},
         albums,
         3,
         2,
         2,
         2},
        {"an action answering 2 while B confirms",
         nullptr,
         true,
         2,
         3,
         {button(kButtonB, EVENT_CHDIR)},
         base,
         4,
         3,
         3,
         3},
        {"an action's own code passes", nullptr, false, 7, 3, {button(kButtonA, 7)}, base, 4, 3, 3, 3},
        {"an action answering 26 changes nothing",
         nullptr,
         false,
         26,
         3,
         {button(kButtonA, EVENT_CHDIR)},
         base,
         4,
         3,
         3,
         3},
        {"moves and other keys pass",
         nullptr,
         false,
         0,
         0,
         {hat(SDL_HAT_DOWN, KEY_DOWN), hat(SDL_HAT_RIGHT, KEY_RIGHT), button(kButtonStart, KEY_START)},
         base,
         4,
         1,
         0,
         3},
        {"in and out again",
         nullptr,
         false,
         0,
         0,
         {chdir("/tmp/media/Albums"), hat(SDL_HAT_DOWN, KEY_DOWN), chdir("/tmp/media/Albums/Live"),
          button(kButtonB, EVENT_CHDIR), button(kButtonB, EVENT_CHDIR), button(kButtonB, STACK_CLOSE)},
         base,
         4,
         0,
         0,
         3},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, c.bConfirms ? 1 : 0);
        maker.fileResult = c.fileResult;
        auto menu = browserAt(c.start);
        ASSERT_NE(menu->LoadDir(), nullptr);
        int count = menu->getListNum();
        menu->restorePos(c.cursor, c.cursor, std::min(c.cursor + 5, count - 1));
        for (size_t i = 0; i < c.steps.size(); ++i)
            EXPECT_EQ(run(*menu, c.steps[i]), c.steps[i].code) << "step " << i;
        ASSERT_NE(menu->getCurrentDir(), nullptr);
        EXPECT_EQ(menu->getCurrentDir(), c.dir);
        EXPECT_EQ(menu->getListNum(), c.count);
        EXPECT_EQ(menu->getCurrentPos(), c.atCursor);
        EXPECT_EQ(menu->getFirst(), c.first);
        EXPECT_EQ(menu->getLast(), c.last);
        events::flush();
    }
}

TEST_F(BrowserMenuTest, RowsAreTheListingsOwnAndNothingIsReadBeforeLoadDir) {
    auto menu = browserAt("/tmp/media/Albums");
    EXPECT_EQ(menu->getListNum(), 0);
    EXPECT_EQ(menu->getItemByIndex(0), nullptr);
    EXPECT_EQ(menu->getCurrentDir(), nullptr);
    EXPECT_EQ(maker.calls(), 0);
    // Before any listing the browser stands at its base.
    EXPECT_EQ(run(*menu, button(kButtonB, STACK_CLOSE)), STACK_CLOSE);

    std::vector<void*>* rows = menu->LoadDir();
    ASSERT_EQ(menu->getListNum(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(labelOf(menu->getItemByIndex(i)), labelOf((*rows)[static_cast<size_t>(i)]));
    EXPECT_EQ(menu->getItemByIndex(3), nullptr);
    EXPECT_EQ(menu->getItemByIndex(-1), nullptr);
    // Going up and down again serves the cached rows: the same objects.
    EXPECT_EQ(run(*menu, button(kButtonB, EVENT_CHDIR)), EVENT_CHDIR);
    const int calls = maker.calls();
    EXPECT_EQ(run(*menu, chdir("/tmp/media/Albums")), EVENT_CHDIR);
    EXPECT_EQ(menu->getItemByIndex(1), static_cast<void*>(static_cast<TextMenuItem*>((*rows)[1])));
    EXPECT_EQ(maker.calls(), calls);
}

// The browser as a program's window shows it: background, both bars, the
// list; the title is the current directory.
class BrowserWindow : public KavlonWindow {
public:
    BrowserWindow() : KavlonWindow(-1, 0), menu(browserAt(nullptr)) {}
    int eventHandling() override { return menu->eventHandling(); }
    void draw() override {
        if (gBackground)
            gBackground->render(nullptr, nullptr);
        drawNavBar(0);
        if (withList)
            menu->draw();
        drawStatBar(0);
    }
    void quit() override {}
    void init() override {}
    void saveState(cJSON*) override {}
    int restoreState(cJSON*) override { return 0; }
    void refresh() override { menu->refresh(); }
    const char* getTitle() override { return menu->getCurrentDir() ? menu->getCurrentDir() : ""; }

    std::unique_ptr<FileBrowserMenu> menu;
    bool withList = true;
};

// Whether the rows' band y..y+h differs between two frames.
bool bandDiffers(SDL_Surface* a, SDL_Surface* b, int y, int h) {
    for (int yy = y; yy < y + h; yy += 2) {
        for (int x = 0; x < 1280; x += 4) {
            if (headless::pixelAt(a, x, yy) != headless::pixelAt(b, x, yy))
                return true;
        }
    }
    return false;
}

TEST_F(BrowserMenuTest, ABrowserWindowInTheDefaultSkin) {
    struct Frame {
        const char* name;
        const char* enter;  // folder entered first, or null
        bool numbers;
        int cursor;
    };
    const Frame frames[] = {
        {"file_browser", nullptr, true, 1},
        {"file_browser_icons", "/tmp/media/Albums", false, 2},
    };
    std::unique_ptr<KavlonSurface> fileIcon(LoadKavlonSurface(gThemePath, "./", "skin/ic-file.png"));
    ASSERT_NE(fileIcon, nullptr);
    maker.folderIcon = gIconFolder;
    maker.fileIcon = fileIcon.get();
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.name);
        BrowserWindow window;
        window.menu->LoadDir();
        window.menu->setDrawNum(f.numbers);
        if (f.enter) {
            ASSERT_EQ(run(*window.menu, chdir(f.enter)), EVENT_CHDIR);
        }
        window.menu->restorePos(f.cursor, -1, -1);
        const int n = window.menu->getListNum();
        window.withList = false;
        window.draw();
        SDL_Surface* bare = headless::readWindow();
        window.withList = true;
        window.draw();
        SDL_Surface* frame = headless::readWindow();
        // The rows of the listing are drawn, in 96-pixel rows from y 80.
        for (int row = 0; row < 6; ++row)
            EXPECT_EQ(bandDiffers(bare, frame, 80 + 96 * row + 10, 76), row < n) << row;
        headless::keepFrame(frame, f.name);
        SDL_FreeSurface(bare);
        SDL_FreeSurface(frame);
    }
}

}  // namespace
