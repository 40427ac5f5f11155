// The power key held on the running launcher: the start-up sets the loop's
// power-off dialogs; one dialog opens, its OK shows the progress dialog over
// the power-off, which closes when the wait is over. Both are kept as PNG
// (PANORA_TEST_FRAMES).
#include <SDL2/SDL.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <testsupport/sandbox.h>

#include "events.h"
#include "headless.h"
#include "portico/events.h"
#include "portico/input.h"
#include "portico/progress.h"
#include "portico/start.h"

namespace {

using namespace portico;

// As the device has it: /usr/kavlon/bin beside ../res, the built theme.
void install() {
    sandbox::removeAll("/usr/kavlon/res");
    sandbox::makeDirs("/usr/kavlon/bin");
    sandbox::makeDirs("/usr/kavlon/res");
    const std::string built = PORTICO_RES_DIR;
    for (const char* entry : {"regular.ttf", "full.ttf", "sound", "skin"})
        ASSERT_EQ(symlink((built + "/" + entry).c_str(), (std::string("/usr/kavlon/res/") + entry).c_str()),
                  0);
    ASSERT_EQ(chdir("/usr/kavlon/bin"), 0);
    sandbox::writeFile("/etc/asound.conf", "pcm.!default {\n\ttype null\n}\n");
}

bool waitFor(const std::atomic<bool>& flag, int ms = 30000) {
    for (Uint32 start = SDL_GetTicks(); !flag && SDL_GetTicks() - start < static_cast<Uint32>(ms);)
        SDL_Delay(5);
    return flag;
}

std::atomic<bool> gDialogShown{false};
std::atomic<bool> gProgressShown{false};
std::atomic<int> gDialogs{0};
KavlosWindow* (*gInstalledDialog)() = nullptr;

void keep(const char* name) {
    SDL_Surface* frame = headless::readWindow();
    headless::keepFrame(frame, name);
    SDL_FreeSurface(frame);
}

// The installed power-key dialog, its first frame kept.
class Kept : public KavlosWindow {
public:
    explicit Kept(KavlosWindow* inner) : KavlosWindow(inner->title, inner->type), mInner(inner) {}
    ~Kept() override { delete mInner; }
    int eventHandling() override { return mInner->eventHandling(); }
    void draw() override {
        mInner->draw();
        if (!gDialogShown) {
            keep("running-poweroff-dialog");
            gDialogShown = true;
        }
    }
    void quit() override { mInner->quit(); }
    void init() override { mInner->init(); }
    void saveState(cJSON* obj) override { mInner->saveState(obj); }
    int restoreState(cJSON* obj) override { return mInner->restoreState(obj); }
    void refresh() override { mInner->refresh(); }

private:
    KavlosWindow* mInner;
};

// Over the home and tab windows: leaves the launcher on the code 62.
class Leaver : public KavlosWindow {
public:
    Leaver() : KavlosWindow(-1, 99) {}
    int eventHandling() override { return wait_event() == STACK_QUIT ? STACK_QUIT : -1; }
    void draw() override {}
    void quit() override {}
    void init() override {}
    void saveState(cJSON*) override {}
    int restoreState(cJSON*) override { return 0; }
    void refresh() override {}
};

TEST(PowerKey, HeldOnTheRunningLauncherOpensOneDialogThenItsProgressDialog) {
    install();
    sandbox::clearToolCalls("poweroff");
    static char name[] = "portico", debug[] = "-d";
    char* argv[] = {name, debug, nullptr};
    std::vector<KavlosWindow*> stack;
    ASSERT_EQ(startUp(2, argv, stack), -1);
    stack.push_back(new Leaver());
    ASSERT_NE(loopHooks().powerOffDialog, nullptr);
    ASSERT_NE(loopHooks().powerOffProgress, nullptr);
    gInstalledDialog = loopHooks().powerOffDialog;
    loopHooks().powerOffDialog = [] {
        ++gDialogs;
        return static_cast<KavlosWindow*>(new Kept(gInstalledDialog()));
    };
    ProgressDialog::onFrame = [](int dot) {
        if (dot == 4 && !gProgressShown) {
            keep("running-poweroff-progress");
            gProgressShown = true;
        }
    };
    // The wait for the power to go lasts until the progress dialog was seen.
    powerOffSleep = [](unsigned ms) {
        EXPECT_EQ(ms, kPowerOffWaitMs);
        waitFor(gProgressShown);
    };

    std::thread user([] {
        events::push(events::keyDown(SDLK_POWER));
        for (Uint32 start = SDL_GetTicks(); !sPoweroffdialogshow && SDL_GetTicks() - start < 30000;) {
            SDL_Delay(100);
            events::push(events::keyDown(SDLK_POWER, true));
        }
        events::push(events::keyUp(SDLK_POWER));
        if (waitFor(gDialogShown))
            events::push(events::user(portico::KEY_A));
        // The progress dialog closes once poweroff2 is through; then the
        // launcher is left.
        for (Uint32 start = SDL_GetTicks(); sPoweroffdialogshow && SDL_GetTicks() - start < 30000;)
            SDL_Delay(5);
        events::push(events::user(STACK_QUIT));
    });
    runWindows(stack);
    user.join();

    EXPECT_EQ(gDialogs, 1);
    EXPECT_TRUE(gDialogShown);
    EXPECT_TRUE(gProgressShown);
    EXPECT_FALSE(sPoweroffdialogshow);
    EXPECT_EQ(sandbox::toolCalls("poweroff").size(), 1u);
    EXPECT_TRUE(stack.empty());
    ProgressDialog::onFrame = nullptr;
    shutDown(stack);
}

}  // namespace
