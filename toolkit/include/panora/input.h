// The toolkit's input: one call of wait_event turns at most one SDL event
// into a code. The virtual pad's buttons, hat and sticks and a keyboard give
// key codes (statora/keycodes.h), worker threads' user events give their own
// code; a held hat direction repeats through the key-repeat thread.
#ifndef PANORA_INPUT_H
#define PANORA_INPUT_H

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <statora/keycodes.h>

#include "panora/export.h"
#include "panora/inputcore.h"
#include "panora/keyrepeat.h"

// The toolkit's event codes: what programs and workers put into the code of
// an SDL user event. The toolkit itself acts on EVENT_REFRESH (redraw now)
// and EVENT_CHDIR (the file browser's folder, data1 its path); programs
// number their own events from KEY_MAX_KEY on.
enum {
    EVENT_BATTERY = KEY_CODE_COUNT,
    EVENT_HOTPLUG,
    EVENT_NOTIFY,
    EVENT_POWEROFF,
    EVENT_COUNTDOWN,
    EVENT_POWEROFF_NOW,
    EVENT_REFRESH,
    EVENT_CHDIR,
    EVENT_TEST_TIMEOUT,
    EVENT_WIFI_SCAN_END,
    EVENT_NEW_MESSAGE,
    EVENT_WIFI_CONNECTED,
    EVENT_WIFI_REFRESH,
    EVENT_BLUETOOTH_SCAN,
    EVENT_BLUETOOTH_SCAN_FAIL,
    EVENT_BLUETOOTH_ITEM,
    EVENT_BLUETOOTH_CONNECT_OK,
    EVENT_BLUETOOTH_CONNECT_FAIL,
    EVENT_BLUETOOTH_MEDIACONTROL,
    EVENT_BLUETOOTH_REMOVED,
    EVENT_WIFI_CONNECT_FAIL,
    EVENT_DOWNLOAD_OK,
    EVENT_DOWNLOAD_FAIL,
    EVENT_MARKET_REFRESH,
    EVENT_SDCARD_MOUNTED,
    EVENT_SDCARD_UMOUNTED,
    EVENT_POPUP_RETURN_VALUE,
    EVENT_ICON_MENU_EDITOR,
    EVENT_EXTUDISK_MOUNTED,
    EVENT_EXTUDISK_UMOUNTED,
    EVENT_PLAY_FILE,
    EVENT_PLAY_COMPLETE,
    EVENT_SEEK_COMPLETE,
    EVENT_FILE_REMOVED,
    KEY_MAX_KEY
};
static_assert(EVENT_REFRESH == 25 && EVENT_CHDIR == 26 && EVENT_SDCARD_MOUNTED == 43 &&
                  EVENT_PLAY_FILE == 49 && EVENT_FILE_REMOVED == 52 && KEY_MAX_KEY == 53,
              "the toolkit's event codes are fixed numbers");

// The key tone; null (the default) plays none. Set once by the program
// before input is handled.
PANORA_API extern Mix_Chunk* gKeyChunk;

// Takes at most one pending event, never waiting, and returns its code: a
// key code, a user event's code, or 0 (nothing for the caller; also for
// every event while the display panel is shown). A taken event that is not
// dropped is copied whole to *ev first when ev is not null. The quit event
// makes the running frame loop leave.
PANORA_API int wait_event(SDL_Event* ev = nullptr);

// The toolkit's key repeat (the tables behind the two calls below; its
// thread runs while runWindows runs).
PANORA_API KeyRepeat& panoraKeyRepeat();
// The key was pressed now: its repeat starts, any other key's ends.
PANORA_API void update_repeat_key(int key);
// Clears every repeat.
PANORA_API void reset_repeat_key();
// Body of the thread "repeatkey"; the argument is not used.
PANORA_API int check_repeat_thread(void* arg);

#endif
