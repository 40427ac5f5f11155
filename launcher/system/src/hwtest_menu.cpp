// The factory test menu and its LCD, sound, USB host and SD card tests.
#include <SDL2/SDL_mixer.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>

#include <initializer_list>

#include <panora/clock.h>
#include <panora/inputcore.h>
#include <panora/screen.h>
#include <panora/text.h>
#include <statora/keyshm.h>
#include <statora/logger.h>
#include <statora/system_state.h>

#include "portico/events.h"
#include "portico/games/launch.h"
#include "portico/input.h"
#include "portico/system/hwtest.h"
#include "portico/theme.h"

using namespace portico;

namespace {

const char* const kRowLabels[] = {"Key Test",      "LCD Test",     "Sound Test",
                                  "Usb Host Test", "SD Card Test", "Stress Test"};
constexpr int kRowHeight = 96;
constexpr SDL_Color kPassColour = {0, 200, 0, 255};
constexpr SDL_Color kFailColour = {230, 0, 0, 255};
constexpr SDL_Color kGreyColour = {64, 64, 64, 255};

void drawBackground() {
    if (background)
        background->render(nullptr, nullptr);
}

bool fileExists(const char* path) {
    struct stat st {};
    return stat(path, &st) == 0;
}

// "LOADING" over the background, shown at once.
void showLoading() {
    drawBackground();
    DrawString(gListFontLarge, SDL_Rect{0, 0, 1280, 720}, "LOADING", gListColorTxt, 1, false, false);
    ScreenUpdateAndFlip();
}

// The stress test: the command script runs the test game; the start time
// is kept for the menu's next build.
int startStressTest() {
    if (!fileExists(kStressGame))
        return -1;
    showLoading();
    tprintf("Load test rom %s\n", kStressCommand);
    handlecmd_plain(kStressCommand);
    const int32_t now = static_cast<int32_t>(time(nullptr));
    const unsigned char bytes[4] = {static_cast<unsigned char>(now), static_cast<unsigned char>(now >> 8),
                                    static_cast<unsigned char>(now >> 16),
                                    static_cast<unsigned char>(now >> 24)};
    statora::replaceFileBytes(kStressStartFile, bytes, sizeof bytes);
    return STACK_QUIT;
}

struct TextPiece {
    const char* text;
    SDL_Color colour;
};

// One line of pieces side by side, centred on the screen's width.
void drawPieces(TTF_Font* font, int y, int h, std::initializer_list<TextPiece> pieces) {
    int total = 0;
    for (const TextPiece& p : pieces)
        total += DrawString(font, SDL_Rect{0, y, 0, h}, p.text, p.colour, 3, false, true);
    int x = (1280 - total) / 2;
    for (const TextPiece& p : pieces)
        x += DrawString(font, SDL_Rect{x, y, 0, h}, p.text, p.colour, 3, false, false);
}

// A key release or launcher event that is A or B: +1 or -1, else 0.
int passOrFail(int code) {
    if (code == SDLK_SPACE || code == portico::KEY_A)
        return 1;
    if (code == SDLK_LCTRL || code == portico::KEY_B)
        return -1;
    return 0;
}

}  // namespace

int portico::wait_keyup_event() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_KEYUP:
                return event.key.keysym.sym;
            case SDL_JOYBUTTONUP: {
                int code = padButtonCode(event.jbutton.button);
                if (code != portico::KEY_NONE)
                    return code;
                break;
            }
            case SDL_USEREVENT:
                return event.user.code;
            default:
                break;
        }
    }
    return 0;
}

// The menu.

HardwareTestMenu::HardwareTestMenu() : portico::TextMenu(kFocusRowBg, kNormalRowBg, 6, 0) {
    readHardwareTestStatus(gTestStatus);
    for (const char* label : kRowLabels) insertItem(new TextMenuItem(label, nullptr, nullptr, false));
    tprintf("HardwareTestMenu\n");
    mStressRunSeconds = stressRunSeconds();
}

HardwareTestMenu::~HardwareTestMenu() {
    freeListItem();
}

void HardwareTestMenu::freeListItem() {
    portico::TextMenu::freeListItem();
}

void HardwareTestMenu::draw() {
    const int n = getListNum();
    if (n <= 0)
        return;
    fitVisibleRange(mRows);
    const bool sdcardGrey = sdcardTestUnavailable();
    for (int i = mFirst; i <= mLast && i < n; ++i) {
        const int y = mRect.y + kRowHeight * (i - mFirst);
        KavlonSurface* bg = i == mCursor ? mFocusBg : mNormalBg;
        if (bg) {
            SDL_Rect src = {0, 0, std::min(mRect.w, bg->getWidth()), std::min(kRowHeight, bg->getHeight())};
            SDL_Rect dst = {mRect.x, y, src.w, src.h};
            bg->render(&src, &dst);
        }
        auto* item = static_cast<TextMenuItemProvider*>(getItemByIndex(i));
        const std::string label = item ? item->getLabel() : "";
        const SDL_Color labelColour = i == TEST_SDCARD && sdcardGrey ? kGreyColour : gListColorTxt;
        DrawString(gListFontTxt, SDL_Rect{mRect.x + 40, y, 800, kRowHeight}, label.c_str(), labelColour, 3,
                   false, false);
        char mark[32];
        SDL_Color markColour = kGreyColour;
        if (i == TEST_STRESS) {
            snprintf(mark, sizeof mark, "run %ds", mStressRunSeconds);
            markColour = gListColorTxt;
        } else if (gTestStatus[i] == kTestPass) {
            snprintf(mark, sizeof mark, "PASS");
            markColour = kPassColour;
        } else if (gTestStatus[i] == kTestFail) {
            snprintf(mark, sizeof mark, "FAIL");
            markColour = kFailColour;
        } else {
            snprintf(mark, sizeof mark, "UNTEST");
        }
        DrawString(gListFontTxt, SDL_Rect{mRect.x + mRect.w - 440, y, 400, kRowHeight}, mark, markColour, 4,
                   false, false);
    }
}

int HardwareTestMenu::select() {
    switch (mCursor) {
        case TEST_LCD:
            pushWindow(new LCDTestWindow());
            break;
        case TEST_SOUND: {
            auto* window = new SoundTestWindow();
            window->start();
            pushWindow(window);
            break;
        }
        case TEST_USB_HOST: {
            auto* window = new SDLKeyTestWindow();
            window->init();
            pushWindow(window);
            break;
        }
        case TEST_SDCARD: {
            if (sdcardTestUnavailable())
                break;
            auto* window = new SDCardTestWindow();
            window->start();
            pushWindow(window);
            break;
        }
        case TEST_STRESS:
            return startStressTest();
        default:
            break;
    }
    return -1;
}

// The test windows.

int HardwareTestWindow::finish(int test, int status) {
    gTestStatus[test] = status;
    writeHardwareTestStatus(gTestStatus);
    return STACK_CLOSE;
}

const SDL_Color LCDTestWindow::kColours[kColourCount] = {
    {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}, {0, 0, 0, 255}};

int LCDTestWindow::eventHandling() {
    const int code = wait_keyup_event();
    if (int verdict = passOrFail(code))
        return finish(TEST_LCD, verdict);
    if (code == SDLK_LEFT || code == portico::KEY_LEFT) {
        mColourIndex = (mColourIndex + 1) % kColourCount;
    } else if (code == SDLK_RIGHT || code == portico::KEY_RIGHT) {
        mColourIndex = (mColourIndex + kColourCount - 1) % kColourCount;
    } else if (code == SDLK_UP || code == SDLK_DOWN || code == portico::KEY_UP || code == portico::KEY_DOWN) {
        ++mCounter;
    }
    return -1;
}

void LCDTestWindow::draw() {
    const SDL_Color& c = kColours[mColourIndex];
    SDL_SetRenderDrawColor(gRenderer, c.r, c.g, c.b, 255);
    SDL_RenderFillRect(gRenderer, nullptr);
}

int SoundTestWindow::volumeOf(int step) {
    return ((step % 3) + 1) * MIX_MAX_VOLUME / 3;
}

SoundTestWindow::~SoundTestWindow() {
    mTimer.stop();
}

void SoundTestWindow::start() {
    Mix_PauseMusic();
    if (gBGMMusic)
        Mix_PlayMusic(gBGMMusic, -1);
    const int volume = volumeOf(mStep);
    Mix_VolumeMusic(volume);
    tprintf("play music vollume %d\n", volume);
    mTimer.arm(kSoundStepMs);
}

void SoundTestWindow::quit() {
    if (gBGMMusic)
        Mix_PlayMusic(gBGMMusic, -1);
    const int volume = GetKeyShm(&gShmInfo, MONITOR_BGM_VOLUME) * 64 / 20;
    Mix_VolumeMusic(volume);
    tprintf("restore volume %d\n", volume);
    mTimer.stop();
}

int SoundTestWindow::eventHandling() {
    if (mTimer.fired()) {
        ++mStep;
        const int volume = volumeOf(mStep);
        Mix_VolumeMusic(volume);
        tprintf("play music vollume %d\n", volume);
        mTimer.arm(kSoundStepMs);
    }
    const int verdict = passOrFail(wait_keyup_event());
    if (verdict < 0)
        return finish(TEST_SOUND, kTestFail);
    if (verdict > 0 && mStep >= 3)
        return finish(TEST_SOUND, kTestPass);
    return -1;
}

void SoundTestWindow::draw() {
    static const char* const kLines[] = {"Play Music in 1/3 of max volume", "Play Music in 2/3 of max volume",
                                         "Play Music in max volume"};
    drawBackground();
    DrawString(gListFontLarge, SDL_Rect{0, 200, 1280, 80}, kLines[mStep % 3], gListColorTxt, 1, false, false);
    drawPieces(gListFontTxt, 320, 60,
               {{"Press ", gListColorTxt}, {"B", gHighlightColor}, {" when fail", gListColorTxt}});
    if (mStep >= 3)
        drawPieces(gListFontTxt, 400, 60,
                   {{"Press ", gListColorTxt}, {"A", gHighlightColor}, {" when pass", gListColorTxt}});
}

const int SDLKeyTestWindow::gUSBTestCode[7] = {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT,
                                               SDLK_u,  SDLK_s,    SDLK_b};

SDLKeyTestWindow::SDLKeyTestWindow() = default;

const char* SDLKeyTestWindow::code2Str(int code) {
    switch (code) {
        case SDLK_UP:
            return "UP";
        case SDLK_DOWN:
            return "DOWN";
        case SDLK_LEFT:
            return "LEFT";
        case SDLK_RIGHT:
            return "RIGHT";
        case SDLK_u:
            return "u";
        case SDLK_s:
            return "s";
        case SDLK_b:
            return "b";
        default:
            return "";
    }
}

void SDLKeyTestWindow::init() {
    mTimer.arm(1000);
}

int SDLKeyTestWindow::eventHandling() {
    int code = 0;
    if (mTimer.fired()) {
        if (--mSecondsLeft < 1)
            code = EVENT_TEST_TIMEOUT;
        else
            mTimer.arm(1000);
    }
    if (code == 0)
        code = wait_keyup_event();
    if (code < 1)
        return -1;
    if (mStep >= mCount)
        return STACK_CLOSE;
    if (code == SDLK_ESCAPE || code == EVENT_TEST_TIMEOUT) {
        mTimer.stop();
        return finish(mResultSlot, kTestFail);
    }
    if (code == gUSBTestCode[mStep]) {
        ++mStep;
        mSecondsLeft = kUsbKeySeconds;
        mTimer.arm(1000);
        if (mStep >= mCount) {
            mTimer.stop();
            return finish(mResultSlot, kTestPass);
        }
    }
    return -1;
}

void SDLKeyTestWindow::draw() {
    drawBackground();
    DrawString(gListFontLarge, SDL_Rect{0, 220, 1280, 80}, "Please plug in usb keyboard", gListColorTxt, 1,
               false, false);
    const char* name = mStep < mCount ? code2Str(gUSBTestCode[mStep]) : "";
    snprintf(mText, sizeof mText, " in %d seconds", mSecondsLeft);
    drawPieces(gListFontLarge, 320, 80,
               {{"and press ", gListColorTxt}, {name, gHighlightColor}, {mText, gListColorTxt}});
}

SDCardTestWindow::~SDCardTestWindow() {
    quit();
}

void SDCardTestWindow::start() {
    if (!mThread)
        mThread = SDL_CreateThread(work, "sdcardtestthread", this);
}

void SDCardTestWindow::quit() {
    if (mThread) {
        SDL_WaitThread(mThread, nullptr);
        mThread = nullptr;
    }
}

void SDCardTestWindow::refreshEvery100ms(bool force) {
    const uint64_t now = panoraClockMs();
    if (force || now - mLastRefreshMs > 100) {
        mLastRefreshMs = now;
        postEvent(EVENT_REFRESH);
    }
}

int SDCardTestWindow::work(void* arg) {
    auto* self = static_cast<SDCardTestWindow*>(arg);
    tprintf("test_thread\n");
    char block[kSdcardBlock];
    memset(block, 'b', sizeof block);
    uint64_t started = panoraClockMs();
    if (FILE* file = fopen(kSdcardTestFile, "w")) {
        for (int i = 0; i < kSdcardBlocks; ++i) {
            if (fwrite(block, 1, sizeof block, file) != sizeof block)
                break;
            // Flushed block by block, so a full card shows as a short write.
            if (fflush(file) != 0)
                break;
            self->mWriteBytes += kSdcardBlock;
            self->refreshEvery100ms(false);
        }
        fclose(file);
    }
    self->mWriteMS = static_cast<int>(panoraClockMs() - started);
    self->mWriteDone = true;
    self->refreshEvery100ms(true);
    tprintf("write %d bytes take %d ms\n", self->mWriteBytes.load(), self->mWriteMS.load());

    started = panoraClockMs();
    if (FILE* file = fopen(kSdcardTestFile, "r")) {
        char got[kSdcardBlock];
        for (int i = 0; i < kSdcardBlocks; ++i) {
            const size_t n = fread(got, 1, sizeof got, file);
            bool allB = true;
            for (size_t k = 0; k < n; ++k) allB = allB && got[k] == 'b';
            self->mReadBytes += static_cast<int>(n);
            self->refreshEvery100ms(false);
            if (n < sizeof got || !allB)
                break;
        }
        fclose(file);
    }
    self->mReadMS = static_cast<int>(panoraClockMs() - started);
    self->mReadDone = true;
    self->refreshEvery100ms(true);
    tprintf("read %d bytes take %d ms\n", self->mReadBytes.load(), self->mReadMS.load());
    return 0;
}

int SDCardTestWindow::eventHandling() {
    wait_keyup_event();
    if (!mReadDone.load() || !mWriteDone.load())
        return -1;
    quit();
    const int whole = kSdcardBlock * kSdcardBlocks;
    return finish(TEST_SDCARD,
                  mWriteBytes.load() == whole && mReadBytes.load() == whole ? kTestPass : kTestFail);
}

// One line of the card test: the speed once the part is done and timed,
// else the bytes so far.
void SDCardTestWindow::drawPart(int y, bool done, int ms, int bytes, const char* name, const char* soFar) {
    if (done && ms > 0) {
        const double speed = bytes * 1000.0 / (ms * 1048576.0);
        snprintf(mText, sizeof mText, "%s speed %.2f MB/s", name, speed);
        tprintf("m%sMS is %d, speed %.2f\n", name[0] == 'w' ? "Write" : "Read", ms, speed);
    } else {
        snprintf(mText, sizeof mText, "%s %d bytes", soFar, bytes);
    }
    DrawString(gListFontLarge, SDL_Rect{0, y, 1280, 80}, mText, gListColorTxt, 1, false, false);
}

void SDCardTestWindow::draw() {
    drawBackground();
    drawPart(240, mWriteDone.load(), mWriteMS.load(), mWriteBytes.load(), "write", "writed");
    drawPart(340, mReadDone.load(), mReadMS.load(), mReadBytes.load(), "read", "readed");
}
