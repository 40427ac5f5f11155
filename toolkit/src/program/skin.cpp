// The toolkit's shared skin and its status icons, bound to the toolkit's
// theme folder, its own folder and its icon cache.
#include "panora/skin.h"

#include <string>

#include <statora/flagfile.h>
#include <statora/hotplug.h>
#include <statora/keyshm.h>
#include <statora/logger.h>

#include "panora/hooks.h"
#include "panora/resources.h"
#include "panora/statusicons.h"
#include "panora/text.h"

namespace {

constexpr SDL_Color kGreen = {54, 255, 160, 0};
constexpr SDL_Color kWhite = {255, 255, 255, 255};

}  // namespace

SDL_Color gHighlightColor = kGreen;
SDL_Color gPopupColorTitle = kGreen;
SDL_Color gPopupColorTxt = kWhite;
SDL_Color gPopupColorBtn = kWhite;
SDL_Color gStatColorTxt = kWhite;
SDL_Color gListColorSeq = kWhite;
SDL_Color gListColorSubtxt = kWhite;
SDL_Color gListColorSubtxt2 = kWhite;
SDL_Color gListColorTxt = kWhite;
SDL_Color gNavColorIcon = kWhite;
SDL_Color gNavColorTxt = kWhite;

TTF_Font* gNavFont = nullptr;
TTF_Font* gNavFontIcon = nullptr;
TTF_Font* gListFontTxt = nullptr;
TTF_Font* gListFontSubtxt = nullptr;
TTF_Font* gStatFont = nullptr;
TTF_Font* gMenuFont = nullptr;
TTF_Font* gPopupFontTitle = nullptr;
TTF_Font* gPopupFontTxt = nullptr;
TTF_Font* gPopupFontBtn = nullptr;

KavlonSurface* gIconVideo = nullptr;
KavlonSurface* gIconFolder = nullptr;
KavlonSurface* gBackground = nullptr;
KavlonSurface* gIconBack = nullptr;
KavlonSurface* gIconMenu = nullptr;
KavlonSurface* gIconA = nullptr;
KavlonSurface* gIconB = nullptr;
KavlonSurface* gBackgroundFloat = nullptr;

LRUCache gIconCache(release_surface, 100);

namespace {

struct ColourRow {
    SDL_Color* global;
    SDL_Color value;
};
const ColourRow kColours[] = {
    {&gHighlightColor, kGreen},  {&gPopupColorTitle, kGreen},  {&gPopupColorTxt, kWhite},
    {&gPopupColorBtn, kWhite},   {&gStatColorTxt, kWhite},     {&gListColorSeq, kWhite},
    {&gListColorSubtxt, kWhite}, {&gListColorSubtxt2, kWhite}, {&gListColorTxt, kWhite},
    {&gNavColorIcon, kWhite},    {&gNavColorTxt, kWhite},
};

struct FontRow {
    TTF_Font** global;
    int size;
};
const FontRow kFonts[] = {
    {&gNavFont, 32},  {&gNavFontIcon, 24},    {&gListFontTxt, 36},  {&gListFontSubtxt, 24}, {&gStatFont, 24},
    {&gMenuFont, 36}, {&gPopupFontTitle, 44}, {&gPopupFontTxt, 36}, {&gPopupFontBtn, 36},
};

struct ImageRow {
    KavlonSurface** global;
    const char* name;
};
const ImageRow kImages[] = {
    {&gIconVideo, "skin/ic-video.png"},  {&gIconFolder, "skin/ic-folder.png"},
    {&gBackground, "skin/bg.png"},       {&gIconBack, "skin/icon-back.png"},
    {&gIconMenu, "skin/tips-MENU2.png"}, {&gIconA, "skin/tips-A.png"},
    {&gIconB, "skin/tips-B.png"},        {&gBackgroundFloat, "skin/float-win-mask.png"},
};

// The theme the cached icons came from.
std::string sIconTheme;

bool skinLoaded() {
    for (const FontRow& row : kFonts) {
        if (*row.global)
            return true;
    }
    for (const ImageRow& row : kImages) {
        if (*row.global)
            return true;
    }
    return false;
}

KavlonSurface* loadSkinImage(const char* name) {
    return LoadKavlonSurface(gThemePath, kPanoraResourceDir, name);
}

StatusIconSource toolkitIcons() {
    return {getIconFromCache, gBackground, gNavFontIcon, gNavColorIcon};
}

// The box of the icons left of the battery.
constexpr int kIconBoxX = kStatusIconRight - kStatusIconBoxW;

}  // namespace

KavlonSurface* init_shared_skin() {
    if (skinLoaded())
        uninit_shared_skin();
    for (const ColourRow& row : kColours) *row.global = row.value;
    for (const FontRow& row : kFonts) *row.global = open_font(row.size);
    for (const ImageRow& row : kImages) *row.global = loadSkinImage(row.name);
    if (!gBackground)
        tprintf("open background fail: %s\n", SDL_GetError());
    // Icons of another theme go: the new theme's are loaded as they are asked for.
    std::string theme = gThemePath ? gThemePath : "";
    if (theme != sIconTheme) {
        gIconCache.clear();
        sIconTheme = theme;
    }
    return gBackgroundFloat;
}

void uninit_shared_skin() {
    for (const FontRow& row : kFonts) {
        close_font(*row.global);
        *row.global = nullptr;
    }
    for (const ImageRow& row : kImages) {
        delete *row.global;
        *row.global = nullptr;
    }
}

KavlonSurface* getIconFromCache(const char* name) {
    return cachedImage(gIconCache, name, loadSkinImage);
}

void draw_bar_icon(SDL_Rect& box, const char* name) {
    drawIconInBox(getIconFromCache(name), box.x, box.y);
}

int draw_battery_icon(bool, int used, int y) {
    return drawBatteryStatus(toolkitIcons(), kStatusIconRight - used, y + kStatusIconTop);
}

int draw_hotplug(bool, int used, int y) {
    // Wired headphones are the second sound card; tested readable, never opened.
    if (!IsDevicePlugin(HOTPLUG_DEVICE_HEADPHONE))
        return 0;
    int x = kIconBoxX - used, top = y + kStatusIconTop;
    restoreIconBox(gBackground, x, top);
    drawIconInBox(getIconFromCache("skin/icon-bluetooth-headphone.png"), x, top);
    return 42;
}

int draw_wifi_icon(bool, int used, int y) {
    const char* icon = wifiStatusIcon();
    if (!icon)
        return 0;
    int x = kIconBoxX - used, top = y + kStatusIconTop;
    restoreIconBox(gBackground, x, top);
    drawIconInBox(getIconFromCache(icon), x, top);
    return 42;
}

int draw_bluetooth_icon(bool, int used, int y) {
    int x = kIconBoxX - used, top = y + kStatusIconTop;
    restoreIconBox(gBackground, x, top);
    // A Bluetooth audio device is connected while the manager is ready.
    if (!statora::flagExists("/tmp/btdev_addr") || !statora::flagExists("/tmp/bluetooth_ready"))
        return 0;
    drawIconInBox(getIconFromCache("skin/icon-bluetooth-headphone.png"), x, top);
    return 42;
}

int draw_sound_icon(bool, int used, int y) {
    int x = kIconBoxX - used, top = y + kStatusIconTop;
    restoreIconBox(gBackground, x, top);
    drawIconInBox(getIconFromCache(soundStatusIcon(GetKeyShm(&gShmInfo, MONITOR_VOLUME))), x, top);
    return 42;
}

int draw_stat_icon_item_left(KavlonSurface* icon, int x, int y, const char* text) {
    return drawHint(icon, x, y, text, gStatFont, gStatColorTxt);
}
