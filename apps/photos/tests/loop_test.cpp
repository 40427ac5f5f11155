// The frame loop over the full-screen view, its keys queued before the loop
// starts. The loop hands a window every key waiting after the one it
// handled, so a redraw request (which ends the frame) follows the key that
// opens the options menu: the next key then goes to the menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browserscreen.h"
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

}  // namespace
