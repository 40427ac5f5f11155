#include <errno.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <panora/inputcore.h>
#include <panora/lang.h>
#include <panora/skin.h>
#include <panora/text.h>
#include <statora/logger.h>

#include "farglass/frames.h"
#include "farglass/keyboard.h"
#include "farglass/moonlight.h"
#include "farglass/settings.h"
#include "farglass/skin.h"
#include "farglass/strings.h"

bool sThreadRun = false;
pthread_mutex_t sThreadLock = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t sThreadCond = PTHREAD_COND_INITIALIZER;
bool startpressed = false;
bool selectpressed = false;

namespace {

constexpr long kWorkerIntervalMs = 500;

const SDL_Rect kWholeScreen = {0, 0, 1280, 720};

void drawCentred(const char* text) {
    DrawString(gListFontLarge, kWholeScreen, text, gListColorTxt, 1, false, false);
}

// The name of the frame kept for what draw shows.
const char* frameName(MOONLIGHT_STATUS status, bool pin, bool gridFilled) {
    switch (status) {
        case INITED:
            return "idle";
        case PAIR_DEVICE:
            return pin ? "pin" : "pairing";
        case PAIR_FAIL:
            return "pair-failed";
        case LIST_DEVICE:
            return "listing";
        case LIST_FAIL:
            return "list-failed";
        case LIST_OK:
            return gridFilled ? "grid" : "grid-empty";
        default:
            return "streaming";
    }
}

}  // namespace

MoonlightWindow::MoonlightWindow(std::string& addr)
    : KavlonWindow(STRING_MOONLIGHT, -1), mMenu(2, 4), mAddr(addr) {}

MoonlightWindow::~MoonlightWindow() {
    quit();
    // A client still running holds its thread: kill it, then wait.
    mRuns.closeAll();
    if (mWorkerStarted)
        pthread_join(mWorker, nullptr);
    joinStream();
}

void MoonlightWindow::init() {
    pthread_mutex_lock(&sThreadLock);
    if (!sThreadRun) {
        sThreadRun = true;
        if (pthread_create(&mWorker, nullptr, moonlight_thread, this) == 0) {
            mWorkerStarted = true;
        } else {
            sThreadRun = false;
            tprintf("cannot start moonlight_thread\n");
        }
    }
    pthread_mutex_unlock(&sThreadLock);
}

void MoonlightWindow::quit() {
    pthread_mutex_lock(&sThreadLock);
    sThreadRun = false;
    pthread_cond_broadcast(&sThreadCond);
    pthread_mutex_unlock(&sThreadLock);
}

void* MoonlightWindow::moonlight_thread(void* window) {
    tprintf("moonlight_thread start\n");
    bool first = true;
    for (;;) {
        pthread_mutex_lock(&sThreadLock);
        if (!sThreadRun)
            break;
        timespec now;
        if (clock_gettime(CLOCK_REALTIME, &now) != 0) {
            int err = errno;
            tprintf("clock_gettime error %d: %s\n", err, strerror(err));
            pthread_mutex_unlock(&sThreadLock);
            usleep(10 * 1000);
            continue;
        }
        if (!first) {
            timespec deadline = now;
            deadline.tv_nsec += kWorkerIntervalMs * 1000000L;
            deadline.tv_sec += deadline.tv_nsec / 1000000000L;
            deadline.tv_nsec %= 1000000000L;
            pthread_cond_timedwait(&sThreadCond, &sThreadLock, &deadline);
            if (!sThreadRun)
                break;
        }
        first = false;
        pthread_mutex_unlock(&sThreadLock);
        static_cast<MoonlightWindow*>(window)->handleMoonlight();
    }
    pthread_mutex_unlock(&sThreadLock);
    tprintf("moonlight_thread quit\n");
    return nullptr;
}

void MoonlightWindow::setStatus(MOONLIGHT_STATUS status) {
    std::lock_guard<std::mutex> held(mDataLock);
    mStatus = status;
}

void MoonlightWindow::statusAndAddress(MOONLIGHT_STATUS* status, std::string* addr) {
    std::lock_guard<std::mutex> held(mDataLock);
    *status = mStatus;
    *addr = mAddr;
}

void MoonlightWindow::handleMoonlight() {
    MOONLIGHT_STATUS status;
    std::string addr;
    statusAndAddress(&status, &addr);
    if (status != INITED || addr.empty())
        return;
    setStatus(PAIR_DEVICE);
    if (!pairPC(addr)) {
        setStatus(PAIR_FAIL);
        return;
    }
    setStatus(LIST_DEVICE);
    if (!listApp(addr)) {
        setStatus(LIST_FAIL);
        return;
    }
    {
        std::lock_guard<std::mutex> held(mDataLock);
        mStatus = LIST_OK;
        ++mListings;
    }
    pushUserEvent(EVENT_MOONLIGHT_LIST_OK);
}

MOONLIGHT_STATUS MoonlightWindow::status() {
    std::lock_guard<std::mutex> held(mDataLock);
    return mStatus;
}

std::string MoonlightWindow::pairPin() {
    std::lock_guard<std::mutex> held(mDataLock);
    return mPairPin;
}

std::string MoonlightWindow::pairError() {
    std::lock_guard<std::mutex> held(mDataLock);
    return mPairError;
}

std::vector<std::string> MoonlightWindow::appList() {
    std::lock_guard<std::mutex> held(mDataLock);
    return mAppList;
}

void MoonlightWindow::rebuildGrid() {
    mMenu.freeListItem();
    std::lock_guard<std::mutex> held(mDataLock);
    mGridListing = mListings;
    for (const std::string& name : mAppList) {
        const char* icon = farglass::getAppIcon(name.c_str());
        mMenu.insertItem(new IconMenuItem(farglass::getAppLabel(name.c_str()), nullptr, icon, icon,
                                          main_nav_bg2, main_nav_nbg2, nullptr, -1,
                                          new EventAction(this, name), nullptr, false));
    }
    tprintf("app grid of %d\n", mMenu.getListNum());
}

void MoonlightWindow::refresh() {
    bool stale;
    {
        std::lock_guard<std::mutex> held(mDataLock);
        stale = mStatus == LIST_OK && mGridListing != mListings;
    }
    if (stale)
        rebuildGrid();
}

void MoonlightWindow::openSettings() {
    if (!gWinList) {
        tprintf("no window stack for the settings\n");
        return;
    }
    auto* settings = new MoonlightSettingWindow();
    settings->init();
    gWinList->push_back(settings);
}

int MoonlightWindow::eventHandling() {
    MOONLIGHT_STATUS status;
    std::string addr;
    statusAndAddress(&status, &addr);

    if (status == LIST_OK) {
        int r = mMenu.eventHandling();
        switch (r) {
            case KEY_MENU_KEY:
                openSettings();
                return r;
            case EVENT_MOONLIGHT_LIST_OK:
                rebuildGrid();
                return r;
            case EVENT_MOONLIGHT_IP_CHANGED: {
                std::lock_guard<std::mutex> held(mDataLock);
                mAddr = sIpAddr;
                mStatus = INITED;
                return r;
            }
            case STACK_CLOSE:
                return STACK_LEAVE;
            default:
                return r;
        }
    }

    SDL_Event event;
    SDL_zero(event);
    int code = wait_event(&event);
    if (event.type == SDL_JOYBUTTONDOWN || event.type == SDL_JOYBUTTONUP) {
        bool down = event.type == SDL_JOYBUTTONDOWN;
        if (event.jbutton.button == PAD_BUTTON_SELECT)
            selectpressed = down;
        else if (event.jbutton.button == PAD_BUTTON_START)
            startpressed = down;
    }
    if (startpressed && selectpressed && status == STREAMING) {
        tprintf("START+SELECT: the stream stops\n");
        stopStreaming();
        setStatus(LIST_OK);
        startpressed = selectpressed = false;
    }

    const int confirm = bConfirms() ? KEY_B : KEY_A;
    const int back = bConfirms() ? KEY_A : KEY_B;
    if (code == EVENT_MOONLIGHT_IP_CHANGED) {
        std::lock_guard<std::mutex> held(mDataLock);
        mAddr = sIpAddr;
        mStatus = INITED;
        return 0;
    }
    if (status == STREAMING)
        return 0;
    if (code == back || code == KEY_X)
        return STACK_LEAVE;
    if (code == KEY_MENU_KEY) {
        openSettings();
    } else if ((code == confirm || code == KEY_Y) && (status == PAIR_FAIL || status == LIST_FAIL)) {
        unpairPC(addr);
        setStatus(INITED);
    }
    return 0;
}

void MoonlightWindow::draw() {
    MOONLIGHT_STATUS status;
    std::string addr, error, pin;
    {
        std::lock_guard<std::mutex> held(mDataLock);
        status = mStatus;
        addr = mAddr;
        error = mPairError;
        pin = mPairPin;
    }
    if (status == STREAMING)
        return;  // the client owns the screen

    if (gBackground)
        gBackground->render(nullptr, nullptr);
    drawNavBar(0);
    drawStatBar(0);
    switch (status) {
        case PAIR_DEVICE:
            if (pin.empty()) {
                formatLangStr(mDispBuf, sizeof mDispBuf, STRING_PAIRING, addr.c_str());
                drawCentred(mDispBuf);
            } else {
                formatLangStr(mDispBuf, sizeof mDispBuf, STRING_PAIR_PIN, pin.c_str());
                SDL_Rect box = {0, 300, 1280, 120};
                DrawStringLines(gListFontLarge, box, mDispBuf, "\n", gListColorTxt, 1, false);
            }
            break;
        case PAIR_FAIL:
            formatLangStr(mDispBuf, sizeof mDispBuf, STRING_PAIR_FAILED, error.c_str());
            drawCentred(mDispBuf);
            break;
        case LIST_DEVICE:
            drawCentred(getLangStr(STRING_LIST_APPS));
            break;
        case LIST_FAIL:
            drawCentred(getLangStr(STRING_LIST_APPS_FAILED));
            break;
        case LIST_OK:
            mMenu.draw();
            break;
        default:
            break;
    }
    keepFrameOf(frameName(status, !pin.empty(), mMenu.getListNum() > 0));
}

int ImeAction::dowork(void* text) {
    sIpAddr = text ? static_cast<const char*>(text) : "";
    pushUserEvent(EVENT_MOONLIGHT_IP_CHANGED);
    return STACK_CLOSE;
}

int OpenImeWindowAction::dowork(void*) {
    add2PopupList(new ImeWindow(STRING_INPUT_IP, new ImeAction()));
    return STACK_CLOSE_LAST;
}
