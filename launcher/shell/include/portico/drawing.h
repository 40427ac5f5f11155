// The launcher's drawing: the toolkit's engine (surfaces, screen, render
// target, scaling, DrawString and its multi-line forms, getTruncateLen and
// the one text cache gTextSurfaceCache) used as it is, bound here to the
// launcher's resource folder, and the two drawing calls only the launcher
// has. Everything runs on the UI thread.
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <string>

#include <panora/screen.h>
#include <panora/surface.h>
#include <panora/text.h>

// The launcher's own images and fonts, beside its working folder (it runs
// from bin/): tried after the theme folder.
inline constexpr const char* kPorticoResourceDir = "../res/";

// themeDir + name, then "../res/" + name (logging the fallback when that
// one loads); an absolute name is loaded as it is. Images become 32-bit ARGB
// at load. Null when nothing loads.
KavlonSurface* LoadKavlonSurface(const char* themeDir, const char* name);

// Opens themeDir + fontName (themeDir + defaultName when fontName is empty,
// fontName alone when it is absolute) at size, else "../res/" + defaultName.
// Null when neither opens. Fonts drawn through DrawString are closed with
// the toolkit's close_font, which drops their cached texts too.
TTF_Font* open_font(std::string& themeDir, std::string& fontName, const char* defaultName, int size);

// Draws text centred in rect, without the text cache, the bytes start to
// start + length - 1 in red and 1 pixel lower, the pieces 2 pixels apart.
// A range that does not lie within the text draws the text unmarked.
// Returns the width drawn (the three pieces and the two gaps); 0 for a null
// font or a text the font cannot render.
int draw_string2(TTF_Font* font, SDL_Rect rect, const char* text, SDL_Color colour, int start, int length);
