// The pieces every input reader of the device is built from: the buttons of
// the virtual pad and the keyboard keys standing in for them, the hot-key
// state that keeps L, R and START quiet while the system's own combinations
// are in use, the watch of the input grab, the key tone and the steps that
// take one event from SDL's queue. A program's wait_event puts them
// together with its own stick and event handling.
#ifndef PANORA_INPUTCORE_H
#define PANORA_INPUTCORE_H

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <statora/keycodes.h>

#include <optional>
#include <string>

#include "panora/export.h"

class KeyRepeat;

// While this file exists the display daemon holds the input devices.
inline constexpr const char* kInputGrabFlag = "/tmp/padrelay/grab";
// While this file exists the display daemon's panel is shown and owns the
// input: every event is dropped.
inline constexpr const char* kDisplayPanelFlag = "/tmp/kavlon_osd/dezu_show_up";

// Button numbers of the virtual pad as SDL's joystick reports them.
enum {
    PAD_BUTTON_B = 0,
    PAD_BUTTON_A = 1,
    PAD_BUTTON_Y = 2,
    PAD_BUTTON_X = 3,
    PAD_BUTTON_L = 4,
    PAD_BUTTON_R = 5,
    PAD_BUTTON_SELECT = 6,
    PAD_BUTTON_START = 7,
    PAD_BUTTON_MENU = 8,
    PAD_BUTTON_COUNT = 9
};

// The key code a pad button gives when released, before any suppression;
// KEY_NONE for a button outside the pad.
PANORA_API int padButtonCode(int button);
// The pad button a keyboard key stands for (Space A, left Ctrl B, left Shift
// X, left Alt Y, Tab L, Backspace R, right Ctrl SELECT, Return START, Escape
// MENU), or -1.
PANORA_API int padButtonOfKey(SDL_Keycode sym);
// KEY_UP, KEY_RIGHT, KEY_DOWN or KEY_LEFT for a hat held in one direction;
// KEY_NONE when centred or diagonal.
PANORA_API int hatDirectionKey(Uint8 value);

// START, SELECT, L and R as the user holds them. L or R pressed while START
// is held is a system combination: neither it nor the START release that
// ends it gives a code.
struct PANORA_API HotKeyState {
    bool startpressed = false;
    bool selectpressed = false;
    bool ladjusted = false;
    bool radjusted = false;

    void clear();
    // A pad button went down.
    void press(int button);
    // A pad button went up: its key code, or KEY_NONE when suppressed (L or
    // R while SELECT or START is held; SELECT or START ending a combination).
    int release(int button);
};

// Notices when the grab flag file comes or goes (button releases may have
// been lost meanwhile).
class PANORA_API GrabWatch {
public:
    // True when the flag's existence differs from the last look.
    bool changed(const char* path = kInputGrabFlag);

private:
    int mLast = 0;
};

// Takes one event for an input reader: on a change of the grab flag clears
// the hot keys; polls one event (false when none); drops it (false) while
// the display panel is shown.
PANORA_API bool takeInputEvent(GrabWatch& grab, HotKeyState& keys, SDL_Event& event);

// The events every input reader reads alike, with their code: the hat (a
// direction starts its repeat, the centre or a diagonal clears it), the
// pad's buttons (the hot keys kept; the repeat told of the edge, "joybuttonup
// %d" logged for a release), the arrow keys on their press and the buttons'
// keys (padButtonOfKey) on their release. Empty for any other event, which
// the reader interprets itself.
PANORA_API std::optional<int> padEventCode(const SDL_Event& event, HotKeyState& keys, KeyRepeat& repeat);
// Whether the event sounds the key tone: a hat moved off the centre, a pad
// button pressed, the power key pressed (not a keyboard repeat).
PANORA_API bool wantsKeyTone(const SDL_Event& event);
// Stops every mixer channel and plays chunk once; a failure is logged.
PANORA_API void playKeyTone(Mix_Chunk* chunk);

// Whether B confirms and A goes back: the B-confirm slot of the settings
// record is 1 (a record not attached: A confirms).
PANORA_API bool bConfirms();

// Posts an SDL user event with code and data: 0, or -1 with a log line
// (never retried). Callable from any thread.
PANORA_API int pushUserEvent(int code, void* data1 = nullptr, void* data2 = nullptr);
// The same with the caller's own fixed log text for a failed push (null: the
// line above): SDL_PushEvent's result, 1 queued, 0 dropped on purpose by an
// event filter (not logged), -1 failed.
PANORA_API int pushUserEventWith(const char* failure, int code, void* data1, void* data2);

// A folder row's request to enter its folder: EVENT_CHDIR with data1 a copy
// of path that belongs to the event (data2 marks it so), so the row may be
// gone before the event is taken. True when queued; a failed push logs
// failure (as pushUserEventWith does) and frees the copy.
PANORA_API bool postDirChange(const char* path, const char* failure = nullptr);
// The folder an EVENT_CHDIR event names, copied; the event's own copy
// (postDirChange's) is freed, a text another poster points to is left as it
// is. "" without a text. Call it once per event taken.
PANORA_API std::string takeDirChange(const SDL_Event& event);

#endif
