// The windows the start-up restores, by window type: one table from type to
// builder, filled as the window classes come. A type whose class has not
// come yet gets the stand-in window (the theme background and its title).
#pragma once

#include "portico/window.h"

namespace portico {

// Builds a window of the type from a window state element's title and type.
using WindowBuilder = KavlosWindow* (*)(int title, int type);

struct WindowBuilderRow {
    int type;
    WindowBuilder build;  // null while the class has not come
};

// Types 0 (tab window), 16 (game details), 26 (keyboard), 32 (store item),
// 34 and 46 (searches), 48 (home window).
extern const WindowBuilderRow kWindowBuilders[];
extern const int kWindowBuilderCount;
// Every other type: the menu window of its type.
extern const WindowBuilder kMenuWindowBuilder;

// The window of the type with its title: its builder's, else the stand-in.
KavlosWindow* buildWindow(int title, int type);
// The stand-in window for types without a class yet. Back (B) closes it
// (60), or leaves the launcher from the last window (63).
KavlosWindow* standInWindow(int title, int type);

}  // namespace portico
