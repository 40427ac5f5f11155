#include "panora/statusicons.h"

#include <stdio.h>

#include <statora/logger.h>

#include "panora/devstatus.h"
#include "panora/screen.h"
#include "panora/text.h"

namespace {

// The width of the level text's box and how far left of the level image it
// starts, by the number of digits.
struct LevelText {
    int left;
    int width;
};

LevelText levelText(int level) {
    if (level < 10)
        return {42, 30};
    if (level < 100)
        return {57, 45};
    return {72, 60};
}

KavlonSurface* iconOf(const StatusIconSource& source, const char* name) {
    return source.icon ? source.icon(name) : nullptr;
}

void emptyCache(void* cache) {
    static_cast<LRUCache*>(cache)->clear();
}

}  // namespace

void drawIconInBox(KavlonSurface* icon, int x, int y) {
    if (!icon)
        return;
    SDL_Rect at = {x + (kStatusIconBoxW - icon->getWidth()) / 2,
                   y + (kStatusIconBoxH - icon->getHeight()) / 2, 0, 0};
    icon->render(nullptr, &at, true, nullptr);
}

void restoreIconBox(KavlonSurface* background, int x, int y) {
    if (!background)
        return;
    SDL_Rect box = {x, y, kStatusIconBoxW, kStatusIconBoxH};
    background->render(&box, &box, false, nullptr);
}

const char* batteryLevelIcon(int level) {
    if (level > 79)
        return "skin/ic-batery-100%.png";
    if (level >= 50)
        return "skin/ic-batery-75%.png";
    if (level >= 25)
        return "skin/ic-batery-50%.png";
    if (level >= 5)
        return "skin/ic-batery-25%.png";
    return "skin/ic-batery-0%.png";
}

int drawBatteryStatus(const StatusIconSource& source, int x, int y) {
    int level = readBatteryADC();
    restoreIconBox(source.background, x, y);
    bool charging = ischarging() || isUsbOnline();
    if (charging) {
        x -= 16;
        drawIconInBox(iconOf(source, "skin/ic-charging.png"), x, y);
        x -= 2;
    }
    x -= kStatusIconBoxW;
    drawIconInBox(iconOf(source, batteryLevelIcon(level)), x, y);
    char text[16];
    snprintf(text, sizeof text, "%d%%", level);
    LevelText box = levelText(level);
    SDL_Rect rect = {x - box.left, y, box.width, kStatusIconBoxH};
    DrawString(source.textFont, rect, text, source.textColour, 3, false, false);
    return box.width + (charging ? 72 : 54);
}

const char* wifiStatusIcon() {
    switch (getWifiMode()) {
        case 3:
            return "skin/icon-hotspot.png";
        case 2: {
            WPA_MSG msg = readWifiStatus();
            if (msg.state != 4)
                return nullptr;
            int level = rssi2Level(msg.rssi);
            return level >= 3   ? "skin/ic-wifi-03.png"
                   : level == 2 ? "skin/ic-wifi-02.png"
                                : "skin/ic-wifi-01.png";
        }
        default:
            return nullptr;
    }
}

const char* soundStatusIcon(int volume) {
    return volume < 1 ? "skin/ic-sound-mute.png" : "skin/ic-sound-n.png";
}

int drawHint(KavlonSurface* icon, int x, int y, const char* text, TTF_Font* font, SDL_Color colour) {
    if (!icon)
        return 0;
    int iconW = icon->getWidth();
    SDL_Rect at = {x, y + (kStatusBarHeight - icon->getHeight()) / 2 + 2, 0, 0};
    if (icon->render(nullptr, &at, true, nullptr) != 0)
        tprintf("SDL_RenderCopy fail : %s\n", SDL_GetError());
    int fontH = font ? TTF_FontHeight(font) : 0;
    SDL_Rect box = {x + iconW + 10, y + (kStatusBarHeight - fontH) / 2 + 2, 0, fontH};
    int textW = DrawString(font, box, text, colour, 0, false, false);
    return iconW + 10 + textW;
}

KavlonSurface* cachedImage(LRUCache& cache, const char* name, KavlonSurface* (*load)(const char* name)) {
    if (!name)
        return nullptr;
    if (auto* cached = static_cast<KavlonSurface*>(cache.get(name)))
        return cached;
    KavlonSurface* image = load(name);
    if (!image)
        return nullptr;
    cache.put(name, image);
    addScreenReleaseHook(emptyCache, &cache);
    return image;
}
