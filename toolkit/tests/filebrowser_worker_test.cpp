// The file browser loading on another thread while the UI thread draws,
// reads keys and asks for rows: the listing appears whole or not at all; a
// re-read never frees rows the UI thread shows; an EVENT_CHDIR queued across
// a re-read still reads its path; a loader's restorePos travels with its
// listing, and is dropped once the user has moved on.
#include <statora/keyshm.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "browserrows.h"
#include "events.h"
#include "gate.h"
#include "headless.h"
#include "panora/filebrowser.h"
#include "panora/input.h"
#include "panora/skin.h"
#include "panora/window.h"
#include "skinscreen.h"

namespace {

using browserrows::labelOf;
using Clock = std::chrono::steady_clock;

constexpr const char* kBase = "/tmp/load";
constexpr auto kDeadline = std::chrono::seconds(60);

std::unique_ptr<FileBrowserMenu> browserAt(const char* start = nullptr) {
    return std::make_unique<FileBrowserMenu>(kBase, start, "skin/bg-list-long-a.png",
                                             "skin/bg-list-long-n.png", 6, 0);
}

class LoaderTest : public skinscreen::SkinScreenTest {
protected:
    void SetUp() override {
        SkinScreenTest::SetUp();
        if (HasFatalFailure())
            return;
        browserrows::makeTree(kBase, {"Deep/inner.txt", "Sub/a.txt"});
        browserrows::programMaker = &maker;
        events::flush();
    }
    void TearDown() override {
        if (loader.joinable())
            loader.join();
        events::flush();
        browserrows::programMaker = nullptr;
        SkinScreenTest::TearDown();
    }
    // Stops the loader at its call-th row until the gate opens.
    void gateAt(int call) {
        maker.onCall = [this, call](int n) {
            if (n == call)
                gate.pass();
        };
    }
    // The UI thread's look at the list: the count, every row there and
    // none past it; a frame drawn and input read (none waits). Outside a
    // frame every call may take a listing the loader has just handed over,
    // so one coming between the calls changes the count read after them:
    // the look is then taken again, of the new listing.
    int look(FileBrowserMenu& menu) {
        int n = 0;
        for (int tries = 0;; ++tries) {
            n = menu.getListNum();
            int missing = -1;
            for (int i = 0; i < n && missing < 0; ++i) {
                if (!menu.getItemByIndex(i))
                    missing = i;
            }
            void* pastEnd = menu.getItemByIndex(n);
            const bool lastLabelled = n == 0 || !labelOf(menu.getItemByIndex(n - 1)).empty();
            if (menu.getListNum() != n && tries < 10)
                continue;
            EXPECT_EQ(missing, -1) << "a row missing of " << n;
            EXPECT_EQ(pastEnd, nullptr) << "a row past " << n;
            EXPECT_TRUE(lastLabelled);
            break;
        }
        menu.draw();
        EXPECT_EQ(menu.eventHandling(), KEY_NONE);
        return n;
    }
    void pressA(FileBrowserMenu& menu) {
        events::push(events::buttonDown(1));
        EXPECT_EQ(menu.eventHandling(), KEY_NONE);
        events::push(events::buttonUp(1));
    }

    browserrows::Maker maker;
    Gate gate;
    std::thread loader;
};

TEST_F(LoaderTest, TheListingAppearsWholeOrNotAtAll) {
    browserrows::makeFiles(kBase, 3000);
    const int whole = 3000 + 2;  // the files, Deep and Sub
    auto menu = browserAt();
    gateAt(1500);
    int loaderCount = -1;
    std::string loaderDir, loaderFirst;
    loader = std::thread([&] {
        menu->LoadDir();
        // The loader sees its own listing at once.
        loaderCount = menu->getListNum();
        loaderDir = menu->getCurrentDir() ? menu->getCurrentDir() : "(null)";
        loaderFirst = labelOf(menu->getItemByIndex(0));
    });

    int emptyLooks = 0;
    bool seen = false;
    for (auto until = Clock::now() + kDeadline; !seen && Clock::now() < until;) {
        int n = look(*menu);
        ASSERT_TRUE(n == 0 || n == whole) << n;
        if (n == 0 && gate.reached() && ++emptyLooks == 20)
            gate.open();
        seen = n == whole;
    }
    ASSERT_TRUE(seen);
    EXPECT_GE(emptyLooks, 20) << "the UI thread looked while the loader was half way";
    EXPECT_EQ(menu->getCurrentDir(), std::string(kBase));
    EXPECT_EQ(labelOf(menu->getItemByIndex(0)), "Deep");
    loader.join();
    EXPECT_EQ(loaderCount, whole);
    EXPECT_EQ(loaderDir, kBase);
    EXPECT_EQ(loaderFirst, "Deep");
}

TEST_F(LoaderTest, AReReadWhileDrawingKeepsTheRowsShownUntilTheNewListingIsIn) {
    browserrows::makeFiles(kBase, 500, "a");
    auto menu = browserAt();
    menu->LoadDir();
    ASSERT_EQ(look(*menu), 502);
    browserrows::makeFiles(kBase, 500, "b");
    const int deletedBefore = browserrows::rowsDeleted;

    gateAt(502 + 300);
    loader = std::thread([&] { menu->LoadDir(); });
    bool seen = false, opened = false;
    for (auto until = Clock::now() + kDeadline; !seen && Clock::now() < until;) {
        // The old rows, dropped by the re-read, stay until the new listing
        // is in: every look reads all of them.
        int n = look(*menu);
        ASSERT_TRUE(n == 502 || n == 1002) << n;
        if (!opened) {
            EXPECT_EQ(n, 502);
            EXPECT_EQ(browserrows::rowsDeleted, deletedBefore);
            if (gate.reached()) {
                gate.open();
                opened = true;
            }
        }
        seen = n == 1002;
    }
    ASSERT_TRUE(seen);
    loader.join();
    // The next frame lets the old listing go.
    menu->draw();
    EXPECT_EQ(browserrows::rowsDeleted, deletedBefore + 502);
    EXPECT_EQ(menu->getListNum(), 1002);
}

TEST_F(LoaderTest, AnEventChdirQueuedAcrossAReReadStillReadsItsPath) {
    auto menu = browserAt();
    menu->LoadDir();
    ASSERT_EQ(labelOf(menu->getItemByIndex(0)), "Deep");
    // The folder row's action posts its own path: a pointer into the row.
    pressA(*menu);
    ASSERT_EQ(menu->eventHandling(), 0);
    const int deletedBefore = browserrows::rowsDeleted;

    loader = std::thread([&] { menu->LoadDir(); });
    loader.join();
    // The re-read is shown, but its old rows stay while the event waits.
    EXPECT_EQ(menu->getListNum(), 2);
    menu->draw();
    EXPECT_EQ(browserrows::rowsDeleted, deletedBefore);

    EXPECT_EQ(menu->eventHandling(), EVENT_CHDIR);
    EXPECT_EQ(menu->getCurrentDir(), std::string(kBase) + "/Deep");
    EXPECT_EQ(labelOf(menu->getItemByIndex(1)), "inner.txt");
    menu->draw();
    EXPECT_EQ(browserrows::rowsDeleted, deletedBefore + 2);
}

TEST_F(LoaderTest, ALoadersPositionTravelsWithItsListingUntilTheUserMovesOn) {
    browserrows::makeFiles(std::string(kBase) + "/Sub", 19, "t");
    auto menu = browserAt("/tmp/load/Sub");
    std::string found;
    loader = std::thread([&] {
        menu->LoadDir();
        // As a player looks for the playing file's row and puts it in view.
        for (int i = 0; i < menu->getListNum(); ++i) {
            if (labelOf(menu->getItemByIndex(i)) == "t00013") {
                found = "t00013";
                menu->restorePos(i, i - 3, i + 2);
            }
        }
    });
    loader.join();
    ASSERT_EQ(found, "t00013");
    // "..", a.txt, t00000...: t00013 is row 15.
    EXPECT_EQ(menu->getListNum(), 21);
    EXPECT_EQ(menu->getCurrentPos(), 15);
    EXPECT_EQ(menu->getFirst(), 12);
    EXPECT_EQ(menu->getLast(), 17);

    // Back to the base; a late restorePos of the loader changes nothing.
    events::push(events::buttonDown(0));
    EXPECT_EQ(menu->eventHandling(), KEY_NONE);
    events::push(events::buttonUp(0));
    ASSERT_EQ(menu->eventHandling(), EVENT_CHDIR);
    loader = std::thread([&] { menu->restorePos(1, 0, 1); });
    loader.join();
    EXPECT_EQ(look(*menu), 2);
    EXPECT_EQ(menu->getCurrentDir(), std::string(kBase));
    EXPECT_EQ(menu->getCurrentPos(), 0);

    // A listing handed over and never looked at goes with the menu.
    auto unseen = browserAt();
    loader = std::thread([&] { unseen->LoadDir(); });
    loader.join();
    unseen.reset();
}

}  // namespace
