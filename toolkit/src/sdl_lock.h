// Holds an SDL mutex for one scope. A null mutex (its creation failed and
// was logged) is skipped.
#pragma once

#include <SDL2/SDL.h>

class SdlLock {
public:
    explicit SdlLock(SDL_mutex* m) : mMutex(m) {
        if (mMutex)
            SDL_LockMutex(mMutex);
    }
    ~SdlLock() {
        if (mMutex)
            SDL_UnlockMutex(mMutex);
    }
    SdlLock(const SdlLock&) = delete;
    SdlLock& operator=(const SdlLock&) = delete;

private:
    SDL_mutex* mMutex;
};
