// farglass's skin: the toolkit's shared skin, three more sizes of the
// program's font and the two backgrounds of the app grid.
#pragma once

#include <SDL2/SDL_ttf.h>

#include <panora/surface.h>

// "regular.ttf" of the program's folder; null outside init_skin ..
// uninit_skin or when the font does not open.
extern TTF_Font* gListFontLarge;      // 48: the main window's status texts, the one-row title
extern TTF_Font* gListFontTxtSel;     // 40: the focused icon's label
extern TTF_Font* gListFontSubtxtSel;  // 28: the focused icon's sub-label

// The app grid's cell backgrounds, focused and not; null when missing.
extern KavlonSurface* main_nav_bg2;   // "skin/grid-item-bg-f.png"
extern KavlonSurface* main_nav_nbg2;  // "skin/grid-item-bg-n.png"

// The shared skin, then the fonts and backgrounds (a skin still loaded is
// released first). After ScreenInit, with gThemePath set.
void init_skin();
// Releases them all, each global set to null.
void uninit_skin();
