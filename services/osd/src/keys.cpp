// The panel's keys: the joysticks and the input thread, which turns SDL's
// joystick events into the pending key, and the main loop's handling of
// that key on the focused or the activated widget.
#include <atomic>
#include <thread>

#include "daemon.h"
#include "layers.h"
#include "panel.h"
#include "scripts.h"
#include "statora/keyshm.h"
#include "statora/logger.h"
#include "widgets.h"

namespace veilpane {
namespace {

constexpr int kMaxJoysticks = 16;
constexpr int kIdleWaitMs = 100;
constexpr int kScriptSettleMs = 100;

// Keys of the pending key.
enum OsdKey { KEY_NONE = 0, KEY_A = 1, KEY_B = 2, KEY_X = 3, KEY_Y = 4 };

// SDL numbers the virtual pad's keys in code order: button 0 is key 304
// (BTN_A, sent for the B key), 1 is 305 (BTN_B, the A key), 2 is 307
// (BTN_X, the Y key), 3 is 308 (BTN_Y, the X key).
constexpr int kButtonKeys[] = {KEY_B, KEY_A, KEY_Y, KEY_X};

SDL_Joystick* gJoystick[kMaxJoysticks] = {};
std::atomic<int> s_osd_event{KEY_NONE};

struct InputThread {
    std::thread thread;
    std::atomic<bool> stop{false};
    Uint32 wakeEvent = 0;
};
InputThread sInput;

bool bConfirm() {
    return GetKeyShm(&gShmInfo, MONITOR_B_CONFIRM) > 0;
}

void runControl(OsdWidget* w, const char* arg) {
    if (w->launch[0])
        osd_run_script(*w, w->launch, arg);
}

// A slider's value moved by its control script.
void slide(OsdWidget* w, const char* arg, bool settle) {
    runControl(w, arg);
    if (settle)
        osd_clock().sleepMs(kScriptSettleMs);
    osd_read_status(w);
}

void direction(int key) {
    OsdWidget* active = osd_layout_get_active_wg();
    if (!active) {
        osd_layout_move(key);
        return;
    }
    if (active->type == OSD_WIDGET_SLIDER) {
        if (key == OSD_LEFT)
            slide(active, "0", true);
        else if (key == OSD_RIGHT)
            slide(active, "1", false);
        return;
    }
    if (active->type == OSD_WIDGET_APP) {
        static const char* const kLines[] = {"up\n", "down\n", "left\n", "right\n"};
        osd_widget_command(active, kLines[key - OSD_UP]);
    }
}

}  // namespace

void closeJoyStick() {
    for (SDL_Joystick*& joystick : gJoystick) {
        if (joystick)
            SDL_JoystickClose(joystick);
        joystick = nullptr;
    }
}

void initJoyStick() {
    closeJoyStick();
    const int count = SDL_NumJoysticks();
    tprintf("num of joysticks %d\n", count);
    for (int i = 0; i < count && i < kMaxJoysticks; ++i) {
        gJoystick[i] = SDL_JoystickOpen(i);
        if (gJoystick[i])
            tprintf(
                "opened joystick name[%d]: %s, number of axes: %d, number of buttons: %d, number of balls: "
                "%d\n",
                i, SDL_JoystickName(gJoystick[i]), SDL_JoystickNumAxes(gJoystick[i]),
                SDL_JoystickNumButtons(gJoystick[i]), SDL_JoystickNumBalls(gJoystick[i]));
        else
            tprintf("open joystick fail: %s\n", SDL_GetError());
    }
}

int osd_event_key(const SDL_Event& event) {
    if (event.type == SDL_JOYHATMOTION) {
        switch (event.jhat.value) {
            case SDL_HAT_UP:
                return OSD_UP;
            case SDL_HAT_RIGHT:
                return OSD_RIGHT;
            case SDL_HAT_DOWN:
                return OSD_DOWN;
            case SDL_HAT_LEFT:
                return OSD_LEFT;
            default:
                return KEY_NONE;  // centred or diagonal
        }
    }
    if (event.type == SDL_JOYBUTTONUP && event.jbutton.button < sizeof kButtonKeys / sizeof kButtonKeys[0])
        return kButtonKeys[event.jbutton.button];
    return KEY_NONE;
}

void osd_post_key(int key) {
    s_osd_event = key;
}

int osd_pending_key() {
    return s_osd_event.load();
}

bool osd_input_event(const SDL_Event& event) {
    switch (event.type) {
        case SDL_JOYDEVICEADDED:
        case SDL_JOYDEVICEREMOVED:
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
            tprintf("joystick add %d\n", event.jdevice.which);
            initJoyStick();
            return kavlon_osd_is_actived();
        default:
            break;
    }
    if (!kavlon_osd_is_actived())
        return false;
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            tprintf("event.type %x, sym %x\n", event.type, event.key.keysym.sym);
            break;
        case SDL_JOYHATMOTION:
            tprintf("event.type %x, hat %d, value %d\n", event.type, event.jhat.hat, event.jhat.value);
            break;
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            tprintf("event.type %x, button %d, state %d\n", event.type, event.jbutton.button,
                    event.jbutton.state);
            break;
        default:
            break;
    }
    if (const int key = osd_event_key(event))
        osd_post_key(key);
    return true;
}

void do_osd_input_thread() {
    if (sInput.thread.joinable() || SDL_WasInit(SDL_INIT_EVENTS) == 0)
        return;
    sInput.stop = false;
    sInput.wakeEvent = SDL_RegisterEvents(1);
    sInput.thread = std::thread([] {
        SDL_Event event;
        while (!sInput.stop.load()) {
            if (!SDL_WaitEvent(&event))
                continue;
            if (sInput.stop.load())
                break;
            if (event.type != sInput.wakeEvent && !osd_input_event(event))
                osd_clock().sleepMs(kIdleWaitMs);
        }
    });
}

void osd_stop_input_thread() {
    if (!sInput.thread.joinable())
        return;
    sInput.stop = true;
    SDL_Event wake{};
    wake.type = sInput.wakeEvent;
    SDL_PushEvent(&wake);
    sInput.thread.join();
}

int osd_input() {
    const int key = s_osd_event.exchange(KEY_NONE);
    if (key < 1 || key > 24)
        return 1;
    tprintf("osd event:%d\n", key);
    switch (key) {
        case KEY_A:
            bConfirm() ? handle_cancel() : handle_ok();
            break;
        case KEY_B:
            tprintf("KEY_B\n");
            bConfirm() ? handle_ok() : handle_cancel();
            break;
        case OSD_UP:
        case OSD_DOWN:
        case OSD_LEFT:
        case OSD_RIGHT:
            direction(key);
            break;
        default:
            break;
    }
    return 1;
}

void handle_ok() {
    OsdWidget* focus = osd_layout_get_focus_wg();
    if (!focus)
        return;
    tprintf("handle_ok\n");
    tprintf("g_widget_focus->type:%d\n", focus->type);
    OsdWidget* active = osd_layout_get_active_wg();
    switch (focus->type) {
        case OSD_WIDGET_TOGGLE:
            runControl(focus, "toggle");
            osd_clock().sleepMs(kScriptSettleMs);
            osd_read_status(focus);
            tprintf("get value:%s, %s\n", focus->status, focus->value);
            break;
        case OSD_WIDGET_SLIDER:
            if (!active || active->type != OSD_WIDGET_SLIDER)
                osd_layout_change_activation(1);
            break;
        case OSD_WIDGET_STATIC:
            if (focus->placed)
                runControl(focus, nullptr);
            break;
        case OSD_WIDGET_APP:
            if (active && active->type == OSD_WIDGET_APP) {
                osd_widget_command(active, "key_a\n");
            } else {
                osd_layout_change_activation(1);
                osd_widget_command(focus, "enable\n");
            }
            break;
        default:
            break;
    }
}

void handle_cancel() {
    tprintf("handle_cancel\n");
    OsdWidget* focus = osd_layout_get_focus_wg();
    OsdWidget* active = osd_layout_get_active_wg();
    if (focus && active && focus->type == OSD_WIDGET_APP && active->type == OSD_WIDGET_APP) {
        osd_widget_command(active, "disable\n");
        osd_layout_change_activation(0);
        return;
    }
    if (focus && active && focus->type == OSD_WIDGET_SLIDER && active->type == OSD_WIDGET_SLIDER) {
        osd_layout_change_activation(0);
        return;
    }
    osd_close_panel();
}

}  // namespace veilpane
