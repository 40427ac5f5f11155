// Text drawing: UTF-8 text rendered with SDL2_ttf, kept as surfaces in a
// cache of recently drawn texts, placed in a rectangle with one of five
// alignments.
#ifndef PANORA_TEXT_H
#define PANORA_TEXT_H

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <string>
#include <vector>

#include "panora/export.h"
#include "panora/lrucache.h"

// Rendered texts by (text, font, colour, shadow copy or not), 100 of them.
PANORA_API extern LRUCache gTextSurfaceCache;

// Alignments (align of DrawString and the multi-line forms): 0 top left,
// 1 centred both ways, 2 top right (also any value not listed), 3 left and
// vertically centred, 4 right and vertically centred. A text larger than its
// rectangle overhangs it.

// Draws text in rect onto the current target and returns its width; 0 for a
// null font or a text that cannot be rendered. With shadow a copy is drawn
// first, 1 px right and 2 px down. With noDraw nothing is drawn at all: only
// the width is returned. A text wider than the target can show is rendered
// (and cached) only up to the target's width and a margin; the width
// returned is still the whole text's.
PANORA_API int DrawString(TTF_Font* font, SDL_Rect rect, const char* text, SDL_Color colour, int align,
                          bool shadow, bool noDraw);
// Splits text at any of the delimiter characters (empty pieces vanish) and
// draws the lines spread over rect's height. Returns 0.
PANORA_API int DrawStringLines(TTF_Font* font, SDL_Rect& rect, const char* text, const char* delimiters,
                               SDL_Color& colour, int align, bool shadow);
// The same with a fixed line pitch of font height + spacing.
PANORA_API int DrawStringLinesSpacing(TTF_Font* font, SDL_Rect& rect, const char* text,
                                      const char* delimiters, int spacing, SDL_Color& colour, int align,
                                      bool shadow);
// Number of code points to keep so that text fits width, 0 when it fits.
// size is not read.
PANORA_API int getTruncateLen(TTF_Font* font, const char* text, int size, int width);

// "regular.ttf" of the program's resource folder (kPanoraResourceDir) at the
// point size; null when it cannot be opened.
PANORA_API TTF_Font* open_font(int size);
// The same from the folder dir (ending in '/'), for programs with another
// layout.
PANORA_API TTF_Font* open_font_from(const char* dir, int size);
// The font file name of the folder dir (ending in '/'); logs "open <path>".
PANORA_API TTF_Font* open_font(const char* dir, const char* name, int size);
// Closes a font and drops its rendered texts from the cache, so that a font
// opened later at the same address never shows them. Fonts drawn through
// DrawString are closed with this, not with TTF_CloseFont.
PANORA_API void close_font(TTF_Font* font);

// Where a tw x th text goes in rect for an alignment.
PANORA_API SDL_Point textPosition(const SDL_Rect& rect, int tw, int th, int align);
// Line pitch of DrawStringLines for `lines` lines in a rectangle rectH high.
PANORA_API int textLinePitch(int rectH, int lines, int fontHeight);
// The pieces of text between delimiter characters, empty ones left out.
PANORA_API std::vector<std::string> splitTextLines(const char* text, const char* delimiters);

#endif
