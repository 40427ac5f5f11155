// Driving the search windows and their lists in tests: waiting for rows to
// come into the cache, their labels, and keys pressed and text typed
// through a window's own key handling.
#pragma once

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include <panora/listmenu.h>
#include <panora/textmenu.h>

#include "events.h"
#include "imekeys.h"
#include "portico/games/search.h"
#include "romrows.h"

namespace searchkeys {

using romrows::cached;

inline TextMenuItem* rowOf(ListMenu& list, int index) {
    return dynamic_cast<TextMenuItem*>(static_cast<TextMenuItemProvider*>(list.getItemByIndex(index)));
}

inline std::vector<std::string> labels(ListMenu& list) {
    std::vector<std::string> out;
    const int count = list.getListNum();
    if (count > 0 && !cached(list, 0, count - 1))
        return {"(not fetched)"};
    for (int i = 0; i < count; ++i) out.push_back(rowOf(list, i)->getLabel());
    return out;
}

inline bool keyQueued() {
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYUP) > 0;
}

// One key through the window (its arrow at the press, a button at the
// release): the code of the call that took it, past the redraws the list's
// worker posts meanwhile.
inline int press(KavlosWindow& window, SDL_Keycode key) {
    const bool arrow = key == SDLK_UP || key == SDLK_DOWN || key == SDLK_LEFT || key == SDLK_RIGHT;
    events::push(arrow ? events::keyDown(key) : events::keyUp(key));
    int code = -1;
    for (int i = 0; i < 1000 && keyQueued(); ++i) code = window.eventHandling();
    return code;
}

// Types text on the window's keyboard: the focus onto each key, then A.
inline void type(GameSearchWindow& window, const std::string& text) {
    for (char c : text) {
        int keyidx = -1;
        for (const ImeKey& key : window.mImeWidget.keys())
            if (key.str == std::string(1, c))
                keyidx = key.keyidx;
        ASSERT_GE(keyidx, 0) << c;
        imekeys::focusOn(window.mImeWidget, keyidx);
        press(window, SDLK_SPACE);
    }
}

}  // namespace searchkeys
