// The window stack as the system pages push onto it.
#pragma once

#include "portico/window.h"

namespace portico {

// Pushes window on top of gWinList; without a stack the window is deleted.
inline void pushWindow(KavlosWindow* window) {
    if (gWinList)
        gWinList->push_back(window);
    else
        delete window;
}

}  // namespace portico
