// The launcher's input: one call of wait_event turns at most one SDL event
// into a key code (statora/keycodes.h), a user event's code or 0. It is
// built from the toolkit's input pieces (panora/inputcore.h: the grab watch,
// the hot-key state, the pad's button and key tables, the key tone) and its
// key repeat (panora/keyrepeat.h), with what the device needs of its shell:
// the sticks as a cursor ("usejoystick"), the analogue triggers, the held
// power key opening the power-off dialog, the audio output opened again when
// headphones or a Bluetooth audio device come or go, and the key tone
// following its setting.
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <atomic>

#include <panora/hooks.h>
#include <panora/keyrepeat.h>

// The theme's click and background music (loaded with the theme; null while
// none is loaded).
extern Mix_Chunk* gKeyChunk;
extern Mix_Music* gBGMMusic;
// The audio output is open: starts true, follows the last re-open. While it
// is false no key tone plays.
extern std::atomic<bool> smixeropend;

// The open joysticks; a free entry is null.
inline constexpr int kJoystickSlots = 16;
extern SDL_Joystick* gJoystick[kJoystickSlots];

namespace portico {

// Past this a stick direction counts; past kTriggerPressed a trigger.
inline constexpr int kStickThreshold = 10000;
inline constexpr int kTriggerPressed = 10;
// A trigger gives its code again only after a pause of more than this.
inline constexpr int kTriggerGapMs = 66;
// The power key held longer than this opens the power-off dialog.
inline constexpr int kPowerHoldMs = 1500;
// Marks of the system: the screen is off for suspend; the user asks for
// Bluetooth headphones at 48 kHz.
inline constexpr const char* kSuspendFlag = "/tmp/system_suspend";
inline constexpr const char* kBtHeadphone48k = "/mnt/SDCARD/bt_headphone_48000";

}  // namespace portico

// The launcher's key repeat: a pad button press clears it; after a pass that
// repeated a key the tone plays when the key tone is on.
KeyRepeat& launcherKeyRepeat();

// Handles at most one pending event, never waiting; copies it whole to *ev
// when ev is not null (events dropped while the display panel is shown are
// not copied); without ev, a folder event's own copy of its path is
// released (takeDirChange). The quit event is ignored (0).
int wait_event(SDL_Event* ev = nullptr);
// The key was pressed now: its repeat starts, any other key's ends.
void update_repeat_key(int key);
// Clears every repeat.
void reset_repeat_key();
// Body of the thread "repeatkey"; the argument is not used.
int check_repeat_thread(void* arg);

// The audio output opened again after a change of headphones or Bluetooth
// audio (event 20): the volume set, the output closed and opened on the
// Bluetooth device when one is connected, else on "default".
void reopenAudio();

// An SDL timer callback: plays the click once, at the volume now set. 0, so
// the timer fires once.
Uint32 global_play_set_sound(Uint32 interval, void* param);
// The key code of a keyboard symbol for the key test windows, -1 for a key
// that stands for none.
int sdlKeyToKey(int sym);
// initJoyStick (panora/hooks.h) opens every joystick, at most
// kJoystickSlots, into gJoystick; callers close the old handles first.
// Closes every open joystick.
void closeJoyStick();
