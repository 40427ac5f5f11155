// What the tests of every program on the media-view core share: a program
// folder as the working folder, jobs run in place, and the core set up as
// start-up leaves it on a headless screen, with its browser window, the
// frames it draws and pad keys pushed to it.
#pragma once

#include <SDL2/SDL.h>

#include <atomic>
#include <memory>
#include <string>

#include "headless.h"
#include "mediaview/browser.h"
#include "mediaview/profile.h"
#include "panora/bgworker.h"

namespace mediatest {

// A program's folder (skin, fonts), built at source, linked into a fresh
// working folder at path, current for the object's life; lang/ is its own.
// A skin image named by without is left out.
class ProgramFolder {
public:
    ProgramFolder(const std::string& source, const std::string& path, const std::string& without = "");
    ~ProgramFolder();
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

private:
    std::string mPrevious;
};

// Runs a job as the worker does: work(), notify(), then deletes it.
void runJob(BGWorker* job);

// The core of a program as start-up leaves it before the first window:
// screen, fonts, settings record (confirm on A), theme, strings, skin and
// caches, over a fresh base folder. The test makes the worker and the
// window (open); at the end the window goes, then the worker, then what the
// profile releases once the worker has stopped, as at the program's exit.
class BrowserScreen : public headless::ScreenTest {
protected:
    void start(const MediaProfile& profile, const std::string& base);
    void TearDown() override;

    // The window over the base folder, its folder read and taken by the
    // grid, and its worker running, or held (holdWorker) by a first job
    // until mReleaseWorker is set, so that the jobs queued behind it wait.
    void open(bool withDatabase = true, bool holdWorker = false);
    // One frame as the loop makes it.
    void frame();
    // Frames until every file cell of the page shows its thumbnail.
    bool settled(int timeoutMs = 20000);
    // The next code that is not the worker's wake-up.
    int handle();
    // A button pressed and let go, a hat pushed and let go: the code.
    int press(int button);
    int hat(Uint8 direction);
    // "list-index first-last grid cursor@page-start".
    std::string cursorAndPage();
    // The windows the program's own windows opened (menus, dialogs, the
    // setting and property windows) deleted, and the removal list emptied.
    static void dropOpenedWindows();
    // One frame of window drawn and read back (kept as a PNG under keep
    // when named), then presented; the caller frees it.
    static SDL_Surface* frameOf(KavlonWindow& window, const std::string& keep = "");

    std::unique_ptr<PhotoBrowserWindow> mWindow;
    std::string mBase;
    std::atomic<bool> mReleaseWorker{true};

private:
    char* mTheme = nullptr;
};

}  // namespace mediatest
