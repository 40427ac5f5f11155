// The button test "IO Testing".
#include <fcntl.h>
#include <unistd.h>

#include <panora/inputcore.h>
#include <panora/text.h>
#include <statora/logger.h>
#include <statora/sysfs.h>

#include "portico/bars.h"
#include "portico/drawing.h"
#include "portico/events.h"
#include "portico/input.h"
#include "portico/lang.h"
#include "portico/system/hwtest.h"
#include "portico/theme.h"

using namespace portico;

namespace {

// The launcher's key code of each pad button (0..8).
constexpr int kButtonKeys[PAD_BUTTON_COUNT] = {
    portico::KEY_B,           portico::KEY_A,       portico::KEY_Y,
    portico::KEY_X,           portico::KEY_HOTKEY1, portico::KEY_HOTKEY2,
    portico::KEY_SELECT_COIN, portico::KEY_START,   portico::KEY_MENU_KEY};

// Where each button's image goes on the panel picture, by key code - 1.
constexpr SDL_Point kButtonPlaces[18] = {
    {1010, 330},  // A
    {940, 400},   // B
    {940, 260},   // X
    {870, 330},   // Y
    {240, 260},   // up
    {240, 400},   // down
    {170, 330},   // left
    {310, 330},   // right
    {720, 470},   // start
    {500, 470},   // select
    {610, 540},   // menu
    {200, 120},   // L
    {980, 120},   // R
    {200, 60},    // L2
    {980, 60},    // R2
    {1150, 200},  // power
    {1150, 280},  // volume up
    {1150, 360},  // volume down
};

bool isKey(int code) {
    return code >= 1 && code <= 18;
}

void drawAt(KavlonSurface* image, int x, int y) {
    if (!image)
        return;
    SDL_Rect dst = {x, y, image->getWidth(), image->getHeight()};
    image->render(nullptr, &dst);
}

}  // namespace

const char* const KeyTestWindow2::kImageFiles[IMG_COUNT] = {
    "skin/iotesting-key-A.png",
    "skin/iotesting-key-B.png",
    "skin/iotesting-key-X.png",
    "skin/iotesting-key-Y.png",
    "skin/iotesting-key-up.png",
    "skin/iotesting-key-down.png",
    "skin/iotesting-key-left.png",
    "skin/iotesting-key-right.png",
    "skin/iotesting-key-start.png",
    "skin/iotesting-key-select.png",
    "skin/iotesting-key-menu.png",
    "skin/iotesting-key-L.png",
    "skin/iotesting-key-R.png",
    "skin/iotesting-key-L2.png",
    "skin/iotesting-key-R2.png",
    "skin/iotesting-key-power.png",
    "skin/iotesting-key-add.png",
    "skin/iotesting-key-minus.png",
    "skin/iotesting-key-joystick.png",
    "skin/bg-iotesting.png",
    "skin/tips-MENU.png",
    "skin/tips-START.png",
    "skin/ic-vibration.png",
    "skin/iotesting-key-fn.png",
};

KeyTestWindow2::KeyTestWindow2(int title, int type) : HardwareTestWindow(title, type) {
    for (int i = 0; i < IMG_COUNT; ++i) mImages[i] = LoadKavlonSurface(gThemePath, kImageFiles[i]);
    int fd = ::open(kKeyTestModeFlag, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0)
        ::close(fd);
}

KeyTestWindow2::~KeyTestWindow2() {
    for (KavlonSurface*& image : mImages) {
        delete image;
        image = nullptr;
    }
    if (mLHeld && mRHeld)
        setMotor(false);
    unlink(kKeyTestModeFlag);
}

void KeyTestWindow2::setMotor(bool on) {
    statora::writeAttrText(kRumbleGpio, on ? "1" : "0");
}

int KeyTestWindow2::keyDown(int code) {
    if (!isKey(code))
        return -1;
    mKeyPressed[code] = 1;
    if (code == portico::KEY_MENU_KEY)
        mMenuHeld = true;
    else if (code == portico::KEY_HOTKEY1)
        mLHeld = true;
    else if (code == portico::KEY_HOTKEY2)
        mRHeld = true;
    tprintf("keydown mKeyPressed[%d]=%d\n", code, mKeyPressed[code]);
    return -1;
}

int KeyTestWindow2::keyUp(int code) {
    if (code == portico::KEY_HOTKEY1)
        mLHeld = false;
    else if (code == portico::KEY_HOTKEY2)
        mRHeld = false;
    if (code == portico::KEY_START && mMenuHeld)
        return STACK_CLOSE;
    if (!isKey(code))
        return -1;
    mKeyPressed[code] = 0;
    mKeyRemoved[code] = 1;
    mMenuHeld = false;
    tprintf("keup mKeyPressed[%d]=%d, mKeyRemoved[%d]=%d\n", code, mKeyPressed[code], code,
            mKeyRemoved[code]);
    return -1;
}

int KeyTestWindow2::buttonDown(int button) {
    const int code = button < PAD_BUTTON_COUNT ? kButtonKeys[button] : portico::KEY_NONE;
    if (code == portico::KEY_HOTKEY1 || code == portico::KEY_HOTKEY2) {
        const bool otherHeld = code == portico::KEY_HOTKEY1 ? mRHeld : mLHeld;
        (code == portico::KEY_HOTKEY1 ? mLHeld : mRHeld) = true;
        if (otherHeld)
            setMotor(true);
        mKeyPressed[code] = 1;
        return -1;
    }
    if (mLHeld && mRHeld)
        setMotor(true);
    if (code != portico::KEY_NONE) {
        mKeyPressed[code] = 1;
        if (code == portico::KEY_MENU_KEY)
            mMenuHeld = true;
    }
    return -1;
}

int KeyTestWindow2::buttonUp(int button) {
    const int code = button < PAD_BUTTON_COUNT ? kButtonKeys[button] : portico::KEY_NONE;
    if (code == portico::KEY_HOTKEY1 || code == portico::KEY_HOTKEY2) {
        (code == portico::KEY_HOTKEY1 ? mLHeld : mRHeld) = false;
        setMotor(false);
        mKeyPressed[code] = 0;
        mKeyRemoved[code] = 1;
        return -1;
    }
    if (code == portico::KEY_START && mMenuHeld) {
        setMotor(false);
        return STACK_CLOSE;
    }
    if (!(mLHeld && mRHeld))
        setMotor(false);
    if (code != portico::KEY_NONE) {
        mKeyPressed[code] = 0;
        mKeyRemoved[code] = 1;
        if (code == portico::KEY_MENU_KEY)
            mMenuHeld = false;
    }
    return -1;
}

int KeyTestWindow2::eventHandling() {
    SDL_Event event;
    if (!SDL_PollEvent(&event))
        return -1;
    switch (event.type) {
        case SDL_KEYDOWN:
            return keyDown(sdlKeyToKey(event.key.keysym.sym));
        case SDL_KEYUP:
            return keyUp(sdlKeyToKey(event.key.keysym.sym));
        case SDL_JOYBUTTONDOWN:
            return buttonDown(event.jbutton.button);
        case SDL_JOYBUTTONUP:
            return buttonUp(event.jbutton.button);
        case SDL_JOYAXISMOTION: {
            const int code = event.jaxis.axis == 2   ? portico::KEY_HOTKEY3
                             : event.jaxis.axis == 5 ? portico::KEY_HOTKEY4
                                                     : portico::KEY_NONE;
            if (code == portico::KEY_NONE)
                return -1;
            if (event.jaxis.value > 0) {
                mKeyPressed[code] = 1;
            } else {
                for (int& k : mKeyPressed) k = 0;
                for (int& k : mKeyRemoved) k = 0;
                mKeyRemoved[code] = 1;
            }
            return -1;
        }
        case SDL_JOYHATMOTION: {
            const Uint8 value = event.jhat.value;
            if (value == SDL_HAT_CENTERED) {
                for (int& k : mKeyPressed) k = 0;
                for (int& k : mKeyRemoved) k = 0;
                if (mHatKey)
                    mKeyRemoved[mHatKey] = 1;
                return -1;
            }
            const int code = hatDirectionKey(value);
            if (code != portico::KEY_NONE) {
                mKeyPressed[code] = 1;
                mHatKey = code;
            }
            return -1;
        }
        default:
            return -1;
    }
}

void KeyTestWindow2::draw() {
    if (background)
        background->render(nullptr, nullptr);
    drawAt(mImages[IMG_BG], 0, 0);
    draw_nav_bar(getLangStr(title));
    // The hint: MENU + START Exit.
    int x = 24;
    constexpr int kHintY = 650;
    if (KavlonSurface* menu = mImages[IMG_TIP_MENU]) {
        drawAt(menu, x, kHintY + (70 - menu->getHeight()) / 2);
        x += menu->getWidth() + 6;
    }
    x += DrawString(gStatFont, SDL_Rect{x, kHintY, 30, 70}, "+", gStatColorTxt, 3, false, false) + 6;
    draw_stat_icon_item_left(mImages[IMG_TIP_START], x, kHintY, getLangStr(148));
    for (int code = 1; code <= 18; ++code) {
        if (mKeyPressed[code])
            drawAt(mImages[code - 1], kButtonPlaces[code - 1].x, kButtonPlaces[code - 1].y);
    }
    for (int& k : mKeyRemoved) k = 0;
    if (mLHeld && mRHeld)
        drawAt(mImages[IMG_VIBRATION], 600, 83);
    int value = 0;
    statora::AttrNumber read = statora::readAttrInt(kFunctionSwitchGpio, &value);
    if (read == statora::kAttrMissing)
        tprintf("Cannot open file: %s\n", kFunctionSwitchGpio);
    if (read == statora::kAttrMissing || (read == statora::kAttrNumber && value != 0))
        drawAt(mImages[IMG_FN], 139, 605);
}

int OpenHWTestAction::dowork(void*) {
    auto* window = new KeyTestWindow2(147, 52);
    portico::pushWindow(window);
    return 0;
}
