// The progress dialog, the power-off actions and dialogs, the LED effect
// job and the upgrade hand-over.
#include "portico/progress.h"

#include <statora/flagfile.h>
#include <statora/logger.h>
#include <statora/process.h>
#include <statora/system_state.h>

#include <panora/screen.h>
#include <panora/text.h>

#include "portico/drawing.h"
#include "portico/events.h"
#include "portico/lang.h"
#include "portico/scanning.h"
#include "portico/settings.h"
#include "portico/theme.h"

namespace portico {

void (*powerOffSleep)(unsigned ms) = [](unsigned ms) { SDL_Delay(ms); };

namespace {

// "Power off".
constexpr int kPowerOffText = 86;
constexpr int kDots = 4;
constexpr int kTitleY = 370;
constexpr int kTitleH = 43;
constexpr int kDotY = 355;

void runPowerOff() {
    statora::runProgram({"poweroff"});
}

KavlosWindow* powerOffProgress() {
    return new ProgressDialog(kPowerOffText, new GeneralAction(0, poweroff2, nullptr), true);
}

KavlosWindow* powerOffDialog() {
    auto* progress = new PopupProgressAction(0, kPowerOffText, new GeneralAction(0, poweroff2, nullptr), 1);
    return new DialogWindow(kPowerOffText, kPowerOffText, false, progress, poweroff2_cancel);
}

}  // namespace

void installPowerOffDialogs() {
    loopHooks().powerOffProgress = powerOffProgress;
    loopHooks().powerOffDialog = powerOffDialog;
}

}  // namespace portico

using namespace portico;

ProgressDialog::ProgressDialog(int titleId, Action* action, bool ownsAction)
    : FloatWindow(-1),
      mTitleId(titleId),
      mBackground(LoadKavlonSurface(gThemePath, "skin/pop-bg.png")),
      mAction(action),
      mOwnsAction(ownsAction) {
    // Set before the thread starts: a first draw that finds it clear would
    // return before the job began, and the loop would then wait in quit()
    // with nothing shown.
    sScanning.store(1);
    mThread = SDL_CreateThread(dialog_thread, "dialogthread", this);
    if (!mThread) {
        tprintf("ProgressDialog: no thread: %s\n", SDL_GetError());
        sScanning.store(0);
    }
}

ProgressDialog::~ProgressDialog() {
    if (mThread)
        SDL_WaitThread(mThread, nullptr);
    delete mBackground;
    if (mOwnsAction && mAction) {
        tprintf("delete %p\n", static_cast<void*>(mAction));
        delete mAction;
    }
}

int ProgressDialog::eventHandling() {
    return STACK_CLOSE;
}

void ProgressDialog::draw() {
    KavlonSurface* dots[kDots + 1] = {};
    for (int i = 1; i <= kDots; ++i) {
        std::string name = "skin/progress-dot" + std::to_string(i) + ".png";
        dots[i] = LoadKavlonSurface(gThemePath, name.c_str());
    }
    for (int i = 0; sScanning.load(); ++i) {
        if (KavlonSurface* picture = snapshot())
            picture->render(nullptr, nullptr, false, nullptr);
        drawCentred(mBackground);
        SDL_Rect band = centredOnScreen(mBackground);
        band.y = kTitleY;
        band.h = kTitleH;
        DrawString(gPopupFontTxt, band, getLangStr(mTitleId), gPopupColorTxt, 1, false, false);
        const int dot = i % (kDots + 1);
        if (KavlonSurface* image = dots[dot]) {
            SDL_Rect at = {(kFloatScreenW - image->getWidth()) / 2, kDotY, image->getWidth(),
                           image->getHeight()};
            image->render(nullptr, &at, true, nullptr);
        }
        ScreenUpdateAndFlip();
        if (onFrame)
            onFrame(dot);
        SDL_Delay(framePeriodMs);
    }
    for (KavlonSurface* image : dots) delete image;
}

void ProgressDialog::quit() {
    tprintf("ProgressDialog quit\n");
    if (mThread) {
        SDL_WaitThread(mThread, nullptr);
        mThread = nullptr;
    }
    tprintf("ProgressDialog quited\n");
}

int dialog_thread(void* arg) {
    auto* dialog = static_cast<ProgressDialog*>(arg);
    tprintf("progress dialog thread start\n");
    sScanning.store(1);
    tprintf("ProgressDialog %p dowork\n", static_cast<void*>(dialog->mAction));
    if (dialog->mAction)
        dialog->mAction->dowork(nullptr);
    sScanning.store(0);
    tprintf("progress dialog thread end\n");
    return 0;
}

int poweroff(void*) {
    runPowerOff();
    powerOffSleep(kPowerOffWaitMs);
    return 0;
}

int poweroff2(void*) {
    if (!statora::flagExists(kPowerOffFlag))
        runPowerOff();
    powerOffSleep(kPowerOffWaitMs);
    sPoweroffdialogshow = false;
    return STACK_CLOSE;
}

void poweroff2_cancel() {
    sPoweroffdialogshow = false;
}

int tryupgrade(const char* path) {
    if (path && statora::replaceFile(kUpgradeRequestFile, path) != 0)
        tprintf("open %s fail\n", kUpgradeRequestFile);
    return STACK_QUIT;
}

void BGEffectWorker::work() {
    if (!mCommand.empty())
        statora::runProgram({"/bin/sh", "-c", mCommand});
}
