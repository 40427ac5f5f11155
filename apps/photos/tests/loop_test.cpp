// The frame loop over the full-screen view (and the browser below it), its
// keys queued before the loop starts. The loop hands a window every key waiting after the one it
// handled, so a redraw request (which ends the frame) follows the key that
// opens the options menu: the next key then goes to the menu.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "browserscreen.h"
#include "mediaview/options.h"
#include "mediaview/view.h"
#include "panora/window.h"

namespace {

using browserscreen::kBase;

class FrameLoop : public browserscreen::BrowserScreen {
protected:
    // Runs the loop over window with the codes queued; true when the loop
    // ended by itself (the window and what it opened are released).
    bool run(KavlonWindow* window, const std::vector<int>& codes) {
        events::flush();
        for (int code : codes) events::push(events::user(code));
        // Should the loop not end, the quit event after the codes ends it.
        events::push(events::ofType(SDL_QUIT));
        gUIWindows = {window};
        runWindows(gUIWindows);
        gUIWindows.clear();
        // The quit event was not needed: it is still queued.
        bool quitLeft = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0;
        events::flush();
        return quitLeft;
    }
};

TEST_F(FrameLoop, QuitFromTheViewsMenuEndsTheProgram) {
    pictures(1);
    std::string path = std::string(kBase) + "/p00.png";
    EXPECT_TRUE(run(new FullscreenPhotoWindow(path, nullptr),
                    {KEY_MENU_KEY, EVENT_REFRESH, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_A}));
    // The back key at the fit scale ends it too, without a parent.
    EXPECT_TRUE(run(new FullscreenPhotoWindow(path, nullptr), {KEY_B}));
    // The menu's back key only closes the menu: the loop goes on.
    EXPECT_FALSE(run(new FullscreenPhotoWindow(path, nullptr), {KEY_MENU_KEY, EVENT_REFRESH, KEY_B}));
}

// A watch on the queue: the moment the removal event is posted.
int watchRemoval(void* seen, SDL_Event* event) {
    if (event->type == SDL_USEREVENT && event->user.code == EVENT_FILE_REMOVED)
        static_cast<std::atomic<bool>*>(seen)->store(true);
    return 0;
}

TEST_F(FrameLoop, DeletingFromTheViewClosesItAndTheBrowserShowsWithoutTheRow) {
    pictures(2);
    open();
    ASSERT_TRUE(settled());
    std::string path = std::string(kBase) + "/p00.png";
    mWindow->mMenu.updateCurrentPos(0);
    auto* view = new FullscreenPhotoWindow(path, mWindow.get());
    std::atomic<bool> removalPosted{false}, ended{false}, stopped{false};
    SDL_AddEventWatch(watchRemoval, &removalPosted);
    // The menu, "Delete File", OK. Once the view has taken the removal
    // event (and closed), the back key goes to the browser at the base
    // folder, which ends the loop.
    events::flush();
    for (int code : std::vector<int>{KEY_MENU_KEY, EVENT_REFRESH, KEY_DOWN, KEY_A, KEY_A})
        events::push(events::user(code));
    std::thread feeder([&] {
        bool taken = sandbox::waitUntil(
            [&] {
                return ended || (removalPosted && SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT,
                                                                 SDL_LASTEVENT) == 0);
            },
            20000);
        if (taken && !ended)
            events::push(events::user(KEY_B));
        if (!sandbox::waitUntil([&] { return ended.load(); }, 20000)) {
            stopped = true;
            events::push(events::ofType(SDL_QUIT));
        }
    });
    gUIWindows = {mWindow.release(), view};
    runWindows(gUIWindows);
    ended = true;
    feeder.join();
    SDL_DelEventWatch(watchRemoval, &removalPosted);
    gUIWindows.clear();
    EXPECT_FALSE(stopped);
    EXPECT_TRUE(removalPosted);
    EXPECT_FALSE(sandbox::exists(path));
    EXPECT_TRUE(sRemovedFiles.empty());  // the browser dropped the row
    EXPECT_TRUE(sandbox::exists(std::string(kBase) + "/p01.png"));
}

}  // namespace
