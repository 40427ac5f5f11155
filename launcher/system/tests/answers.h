// A window's answers to synthetic events. SDL's poll may stop at its
// sentinel before a freshly pushed event, so a window that stays (-1) is
// asked again while events wait.
#pragma once

#include <SDL2/SDL.h>

#include <vector>

#include "events.h"

// Asks the window until it answers something other than -1 or nothing waits.
template <class Window>
int answerQueued(Window& window) {
    int code = -1;
    for (int i = 0; i < 3 && code == -1; ++i) {
        SDL_PumpEvents();
        if (i > 0 && SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) <= 0)
            break;
        code = window.eventHandling();
    }
    return code;
}

// Feeds the events one at a time: the answer to each.
template <class Window>
std::vector<int> answers(Window& window, const std::vector<SDL_Event>& input) {
    std::vector<int> codes;
    for (const SDL_Event& event : input) {
        events::push(event);
        codes.push_back(answerQueued(window));
    }
    return codes;
}
