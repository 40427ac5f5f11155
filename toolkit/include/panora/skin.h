// The shared skin: the fonts, colours and images the toolkit's windows,
// lists and dialogs draw with, loaded once after ScreenInit and after the
// program set gThemePath (each image from the theme first, then from the
// program's own "skin/" folder), and the navigation bar's status icons.
#ifndef PANORA_SKIN_H
#define PANORA_SKIN_H

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include "panora/export.h"
#include "panora/lrucache.h"
#include "panora/surface.h"

// Colours, set by init_shared_skin. The two greens keep alpha 0 as stored;
// the text renderer takes them as they are.
PANORA_API extern SDL_Color gHighlightColor;
PANORA_API extern SDL_Color gPopupColorTitle;
PANORA_API extern SDL_Color gPopupColorTxt;
PANORA_API extern SDL_Color gPopupColorBtn;
PANORA_API extern SDL_Color gStatColorTxt;
PANORA_API extern SDL_Color gListColorSeq;
PANORA_API extern SDL_Color gListColorSubtxt;
PANORA_API extern SDL_Color gListColorSubtxt2;
PANORA_API extern SDL_Color gListColorTxt;
PANORA_API extern SDL_Color gNavColorIcon;
PANORA_API extern SDL_Color gNavColorTxt;

// Fonts: "regular.ttf" of the program's folder at their point sizes; null
// outside init_shared_skin .. uninit_shared_skin or when the font is missing.
PANORA_API extern TTF_Font* gNavFont;         // 32
PANORA_API extern TTF_Font* gNavFontIcon;     // 24
PANORA_API extern TTF_Font* gListFontTxt;     // 36
PANORA_API extern TTF_Font* gListFontSubtxt;  // 24
PANORA_API extern TTF_Font* gStatFont;        // 24
PANORA_API extern TTF_Font* gMenuFont;        // 36
PANORA_API extern TTF_Font* gPopupFontTitle;  // 44
PANORA_API extern TTF_Font* gPopupFontTxt;    // 36
PANORA_API extern TTF_Font* gPopupFontBtn;    // 36

// Images; null when missing. A program may replace one after
// init_shared_skin (deleting the one it replaces); uninit_shared_skin
// deletes whatever the globals then hold.
PANORA_API extern KavlonSurface* gIconVideo;        // "skin/ic-video.png"
PANORA_API extern KavlonSurface* gIconFolder;       // "skin/ic-folder.png"
PANORA_API extern KavlonSurface* gBackground;       // "skin/bg.png"; restores the status icons' boxes
PANORA_API extern KavlonSurface* gIconBack;         // "skin/icon-back.png"
PANORA_API extern KavlonSurface* gIconMenu;         // "skin/tips-MENU2.png"
PANORA_API extern KavlonSurface* gIconA;            // "skin/tips-A.png"
PANORA_API extern KavlonSurface* gIconB;            // "skin/tips-B.png"
PANORA_API extern KavlonSurface* gBackgroundFloat;  // "skin/float-win-mask.png"

// Images drawn often (status icons, list icons) by name, 100 of them. The
// skin's release does not empty it; closing the screen does, and so does
// loading the skin for another theme.
PANORA_API extern LRUCache gIconCache;

// Sets the colours, opens the fonts and loads the images (freeing a skin
// still loaded first). The floating-window mask, null when it is missing.
PANORA_API KavlonSurface* init_shared_skin();
// Closes the fonts and deletes the images, each global set to null.
PANORA_API void uninit_shared_skin();

// The cached image of name, loaded from the theme, then the program's folder,
// on first use; null for a null name or a missing image.
PANORA_API KavlonSurface* getIconFromCache(const char* name);
// The cached image of name centred in the status icon box at box.x, box.y.
PANORA_API void draw_bar_icon(SDL_Rect& box, const char* name);

// The status icons of the navigation bar. Each takes the width already used
// by icons to its right and the bar's vertical offset, and returns its own
// width (0 when it shows nothing); the first argument is not read.
PANORA_API int draw_battery_icon(bool flag, int used, int y);
PANORA_API int draw_hotplug(bool flag, int used, int y);
PANORA_API int draw_wifi_icon(bool flag, int used, int y);
PANORA_API int draw_bluetooth_icon(bool flag, int used, int y);
PANORA_API int draw_sound_icon(bool flag, int used, int y);

// One hint of the status bar: icon, then text in the status font and colour,
// at x in the 70-pixel bar whose top is y. Its width, 0 for a null icon.
PANORA_API int draw_stat_icon_item_left(KavlonSurface* icon, int x, int y, const char* text);

#endif
