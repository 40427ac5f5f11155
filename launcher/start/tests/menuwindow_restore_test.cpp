// Menu windows as the start-up brings them back from the window state file:
// every type without a class of its own is a MenuWindow with its saved keys;
// each draws its title and the bars over the theme's background and, having
// no list yet, answers the back key.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <panora/screen.h>
#include <statora/keycodes.h>
#include <statora/keyshm.h>

#include "../../shell/tests/themescreen.h"
#include "events.h"
#include "headless.h"
#include "portico/events.h"
#include "portico/menuwindow.h"
#include "portico/start.h"
#include "portico/theme.h"
#include "testsupport/sandbox.h"

namespace {

using namespace portico;
using Frame = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

Frame frameOf(KavlosWindow* window) {
    if (window)
        window->draw();
    else if (background)
        background->render(nullptr, nullptr);
    ScreenUpdateAndFlip();
    return Frame(headless::readWindow(), SDL_FreeSurface);
}

// Pixels of area that differ between two frames.
int differing(SDL_Surface* a, SDL_Surface* b, SDL_Rect area) {
    int n = 0;
    for (int y = area.y; y < area.y + area.h; ++y)
        for (int x = area.x; x < area.x + area.w; ++x)
            n += headless::pixelAt(a, x, y) != headless::pixelAt(b, x, y);
    return n;
}

class RestoredMenuWindows : public ThemeScreenTest {};

TEST_F(RestoredMenuWindows, DrawTheirTitleAndBars) {
    sandbox::writeFile(kWindowStateFile, R"({"list": [
        {"title": -1, "type": 48}, {"title": -1, "type": 0},
        {"title": 40, "type": 40, "currpos": 0, "pagestart": 0, "pageend": 0},
        {"title": -1, "type": 23, "currpos": 3, "pagestart": 0, "pageend": 5, "ppath": "Hacks"}]})");
    std::vector<KavlosWindow*> stack;
    testing::internal::CaptureStdout();
    restoreWindows(stack);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(stack.size(), 4u);
    auto* settings = dynamic_cast<MenuWindow*>(stack[2]);
    auto* roms = dynamic_cast<MenuWindow*>(stack[3]);
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(roms, nullptr);
    EXPECT_EQ(roms->mPPath, "Hacks");
    EXPECT_EQ(roms->mCurrPos, 3);
    EXPECT_EQ(roms->titleText(), "Hacks");

    Frame bare = frameOf(nullptr);
    Frame first = frameOf(settings);
    Frame second = frameOf(roms);
    headless::keepFrame(second.get(), "restored-menuwindow.png");
    const SDL_Rect navTitle = {110, 15, 500, 50};
    const SDL_Rect statusBar = {0, 670, 1280, 50};
    for (SDL_Surface* frame : {first.get(), second.get()}) {
        EXPECT_GT(differing(bare.get(), frame, navTitle), 100);
        EXPECT_GT(differing(bare.get(), frame, statusBar), 100);
    }
    EXPECT_GT(differing(first.get(), second.get(), navTitle), 100);
    // Without a list a window answers only the back key.
    SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, 0);
    for (auto [key, answer] : {std::pair{+::KEY_A, -1}, std::pair{+::KEY_B, +STACK_CLOSE}}) {
        events::flush();
        events::push(events::user(key));
        EXPECT_EQ(settings->eventHandling(), answer) << key;
    }
    testing::internal::CaptureStdout();
    freeWindows(stack);
    testing::internal::GetCapturedStdout();
    gMainWindow = nullptr;
}

}  // namespace
