// The pieces of the navigation bar's status icons and of the status bar's
// hints that every program family draws alike: the icon box, the
// background patch, the battery with its level text, the choice of the
// Wi-Fi and sound images, one hint, and a cache of icon images. The images
// come through a lookup and the patch from a background the caller names,
// so a program family with its own icon cache and background (the
// launcher) draws the same bar.
#ifndef PANORA_STATUSICONS_H
#define PANORA_STATUSICONS_H

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include "panora/export.h"
#include "panora/lrucache.h"
#include "panora/surface.h"

// A status icon is centred in a box this large, whose top is kStatusIconTop
// below the navigation bar's top; the boxes line up leftwards from
// kStatusIconRight.
inline constexpr int kStatusIconBoxW = 33;
inline constexpr int kStatusIconBoxH = 32;
inline constexpr int kStatusIconTop = 19;
inline constexpr int kStatusIconRight = 1256;
// The height of the status bar, whose hints are centred in it.
inline constexpr int kStatusBarHeight = 70;

// Where a program family's status icons come from.
struct StatusIconSource {
    // The image of a name (a cache), or null.
    KavlonSurface* (*icon)(const char* name);
    // The background whose rectangle restores a box before an icon is drawn
    // over it; null: none.
    KavlonSurface* background;
    // The battery's level text.
    TTF_Font* textFont;
    SDL_Color textColour;
};

// icon at its own size centred in the status icon box at (x, y); nothing
// for null.
PANORA_API void drawIconInBox(KavlonSurface* icon, int x, int y);
// The box at (x, y) repainted from the same rectangle of background (when
// there is one).
PANORA_API void restoreIconBox(KavlonSurface* background, int x, int y);

// The battery image of a charge level in percent.
PANORA_API const char* batteryLevelIcon(int level);
// The battery: its box starts at x (the right edge less the width already
// used), top y. The patch there is restored; while charging or on USB the
// charging image comes first; then the level image and the level text ("85%")
// left of it. Returns the width taken: the text box + 54, + 72 charging.
PANORA_API int drawBatteryStatus(const StatusIconSource& source, int x, int y);
// The Wi-Fi image by the Wi-Fi mode and the published record: the hotspot,
// the signal bars while the client is connected, else null (nothing shown).
PANORA_API const char* wifiStatusIcon();
// The sound image of a volume: muted below 1.
PANORA_API const char* soundStatusIcon(int volume);

// One hint of a status bar whose top is y: icon at x, its text in font and
// colour 10 pixels right of it, both centred in the bar's height. The width
// used (icon + 10 + text), 0 for a null icon.
PANORA_API int drawHint(KavlonSurface* icon, int x, int y, const char* text, TTF_Font* font,
                        SDL_Color colour);

// The image of name from cache, loaded with load and kept there on a miss;
// null for a null name or an image that does not load. The cache's images
// are textures: it is emptied when the screen closes.
PANORA_API KavlonSurface* cachedImage(LRUCache& cache, const char* name,
                                      KavlonSurface* (*load)(const char* name));

#endif
