#include "portico/bars.h"

#include <SDL2/SDL_mixer.h>
#include <strings.h>

#include <panora/clock.h>
#include <panora/devstatus.h>
#include <panora/screen.h>
#include <panora/statusicons.h>
#include <panora/text.h>
#include <statora/hotplug.h>
#include <statora/logger.h>

#include "portico/caches.h"
#include "portico/drawing.h"
#include "portico/input.h"
#include "portico/lang.h"
#include "portico/progress.h"
#include "portico/settings.h"
#include "portico/system/bluetooth.h"
#include "portico/theme.h"
#include "portico/window.h"

BackgroundData gBackground;
SDL_TimerID gVolumePlayTimer = 0;

BackgroundData::~BackgroundData() {
    delete surface;
}

namespace {

constexpr int kScreenW = 1280;
constexpr int kStatBarTop = 650;

KavlonSurface* loadThemeImage(const char* name) {
    return LoadKavlonSurface(gThemePath ? gThemePath : kPorticoResourceDir, name);
}

// A window background from gBgCache, loaded and kept there on a miss.
KavlonSurface* cachedBackground(const std::string& image) {
    std::string key = image + "_background";
    if (auto* cached = static_cast<KavlonSurface*>(gBgCache.get(key.c_str())))
        return cached;
    KavlonSurface* loaded = loadThemeImage(image.c_str());
    if (loaded)
        gBgCache.put(key.c_str(), loaded);
    return loaded;
}

// image over the whole current target at opacity alpha, its own alpha and
// blend mode restored afterwards.
void renderBlended(KavlonSurface* image, uint8_t alpha) {
    Uint8 ownAlpha = 255;
    SDL_BlendMode ownMode = SDL_BLENDMODE_BLEND;
    image->getAlpha(&ownAlpha);
    image->getBlendMode(&ownMode);
    image->setBlendMode(SDL_BLENDMODE_BLEND);
    image->setAlpha(alpha);
    image->render(nullptr, nullptr);
    image->setAlpha(ownAlpha);
    image->setBlendMode(ownMode);
}

// The LEDs follow the window a fade brings in: its effect command on the
// effect thread, else its colour.
void changeLeds(const std::string& ledColor, const std::string& effect) {
    if (!effect.empty()) {
        mBGEffectThread.addWorker(new BGEffectWorker(effect));
    } else if (!ledColor.empty()) {
        setLEDLR(ledColor.c_str());
        write2File("/sys/class/led_anim/effect_lr", "1");
    }
}

// The composition is a texture: it goes before the renderer does, and the
// next background after a new screen is shown at once again.
void releaseComposition(void* data) {
    auto* shown = static_cast<BackgroundData*>(data);
    delete shown->surface;
    shown->surface = nullptr;
    shown->path.clear();
    shown->alpha = 255;
    ++shown->generation;
}

StatusIconSource launcherIcons() {
    return {getIconFromCache, gBackground.surface ? gBackground.surface : background, gNavFontIcon,
            gNavColorIcon};
}

// The cell left of the used width: repainted from the background, then the
// icon drawn in it; the width it takes.
int drawStatusCell(int& used, const char* icon) {
    int x = kStatusIconRight - used - kStatusIconBoxW;
    restoreIconBox(launcherIcons().background, x, kStatusIconTop);
    draw_bar_icon(SDL_Rect{x, kStatusIconTop, kStatusIconBoxW, kStatusIconBoxH}, icon);
    used += kStatusIconBoxW + 9;
    return x;
}

int connectedBluetoothDevices() {
    int count = 0;
    pthread_mutex_lock(&sLock);
    for (const device_info_t& dev : sCurrentDevList) count += dev.connected ? 1 : 0;
    pthread_mutex_unlock(&sLock);
    return count;
}

// A hint of the status bar; x moves past it (and gap) when drawn, and the
// clock follows it.
bool hintWithClock(const char* icon, int text, int& x) {
    KavlonSurface* image = getIconFromCache(icon);
    if (!image)
        return false;
    x += draw_stat_icon_item_left(image, x, kStatBarTop, getLangStr(text)) + 24;
    draw_stat_time(600, kStatBarTop);
    return true;
}

}  // namespace

void draw_back(const char* title, int style, std::string image, std::string ledColor, std::string effect) {
    draw_back_internal(std::move(image), std::move(ledColor), std::move(effect));
    draw_nav_bar(title);
    draw_stat_bar_style1(style);
}

void draw_back_internal(std::string image, std::string ledColor, std::string effect) {
    static uint64_t fadeStart = 0;
    KavlonSurface* bg = background;
    if (!image.empty()) {
        if (KavlonSurface* own = cachedBackground(image))
            bg = own;
    }
    if (!bg)
        return;
    BackgroundData& shown = gBackground;
    if (!shown.surface) {
        // The first background is shown at once, the LEDs left as they are.
        shown.surface = CreateSurface(bg->getWidth(), bg->getHeight());
        if (!shown.surface)
            return;
        addScreenReleaseHook(releaseComposition, &shown);
        shown.alpha = 255;
        shown.path = image;
        ++shown.generation;
        SetRenderTarget(shown.surface);
        bg->render(nullptr, nullptr);
        SetRenderTarget(nullptr);
        shown.surface->render(nullptr, nullptr);
        return;
    }
    uint64_t now = panoraClockMs();
    if (image == shown.path) {
        if (shown.alpha == 255) {
            shown.surface->render(nullptr, nullptr);
            return;
        }
        uint64_t t = now - fadeStart;
        if (t >= static_cast<uint64_t>(kBackgroundFadeMs)) {
            ++shown.generation;
            SetRenderTarget(shown.surface);
            bg->render(nullptr, nullptr);
            SetRenderTarget(nullptr);
            bg->render(nullptr, nullptr);
            shown.alpha = 255;
            return;
        }
        shown.alpha = static_cast<uint8_t>(t * 255 / kBackgroundFadeMs);
    } else {
        touchBoostFps(3000);
        if (shown.alpha == 255) {
            shown.alpha = 0;
            tprintf("background start transform to %s, alpha=%d, effect=%s, color=%s\n", image.c_str(),
                    shown.alpha, effect.c_str(), ledColor.c_str());
        } else {
            // An interrupted fade stays as far as it came.
            KavlonSurface* old = shown.path.empty() ? background : cachedBackground(shown.path);
            if (old) {
                ++shown.generation;
                SetRenderTarget(shown.surface);
                renderBlended(old, shown.alpha);
                SetRenderTarget(nullptr);
            }
            tprintf("background transforming alpha %d, start new transform %s, effect %s, color %s\n",
                    shown.alpha, image.c_str(), effect.c_str(), ledColor.c_str());
            shown.alpha = 0;
        }
        shown.path = image;
        fadeStart = now;
        changeLeds(ledColor, effect);
    }
    shown.surface->render(nullptr, nullptr);
    renderBlended(bg, shown.alpha);
}

void draw_nav_bar(const char* title) {
    if ((!title || strcasecmp(title, "KAVLON") == 0) && main_logo) {
        SDL_Rect at{10, 15, main_logo->getWidth(), main_logo->getHeight()};
        main_logo->render(nullptr, &at);
    } else {
        DrawString(gNavFont, SDL_Rect{110, 22, 0, 0}, title ? title : "", gNavColorTxtSel, 0, false, false);
        if (back_logo) {
            SDL_Rect at{20, 12, back_logo->getWidth(), back_logo->getHeight()};
            back_logo->render(nullptr, &at);
        }
    }
    if (GetKeyShm(&gShmInfo, MONITOR_VOLUME_CHANGED) > 0) {
        tprintf("volume change, play sound\n");
        if (gVolumePlayTimer) {
            SDL_RemoveTimer(gVolumePlayTimer);
            Mix_HaltChannel(0);
        }
        gVolumePlayTimer = SDL_AddTimer(150, global_play_set_sound, nullptr);
        SetKeyShm(&gShmInfo, MONITOR_VOLUME_CHANGED, 0);
    }
    int used = draw_battery_icon();
    drawStatusCell(used, soundStatusIcon(GetKeyShm(&gShmInfo, MONITOR_VOLUME)));
    if (IsDevicePlugin(HOTPLUG_DEVICE_HEADPHONE))
        drawStatusCell(used, "skin/icon-bluetooth-headphone.png");
    if (const char* wifi = wifiStatusIcon())
        drawStatusCell(used, wifi);
    bool managerRuns = check_process_exist("pairwell", 0) > 0;
    std::string address;
    int input = managerRuns ? getSpecifcBTDev("input", address) : 0;
    int count = connectedBluetoothDevices();
    if (input == 1 && !address.empty()) {
        drawStatusCell(used, "skin/icon-bluetooth-gamepad.png");
        --count;
    }
    address.clear();
    int audio = managerRuns ? getSpecifcBTDev("audio", address) : 0;
    if (count >= 1)
        drawStatusCell(used, audio == 1 && !address.empty() ? "skin/icon-bluetooth-headphone.png"
                                                            : "skin/icon-bluetooth.png");
}

int draw_battery_icon() {
    return drawBatteryStatus(launcherIcons(), kStatusIconRight, kStatusIconTop);
}

void draw_stat_bar_style1(int style) {
    bool bConfirm = GetKeyShm(&gShmInfo, MONITOR_B_CONFIRM) != 0;
    int x = 30;
    if (!hintWithClock(bConfirm ? "skin/tips-B.png" : "skin/tips-A.png", 46, x))
        return;
    if (style >= 25 && style <= 29)
        return;
    if (style == 34) {
        hintWithClock(bConfirm ? "skin/tips-A.png" : "skin/tips-B.png", 89, x);
        return;
    }
    hintWithClock("skin/tips-MENU.png", 91, x);
    if (style == 0)
        hintWithClock("skin/tips-SELECT.png", 134, x);
}

void draw_stat_bar2(KavlonSurface* exitIcon, KavlonSurface* adjustIcon) {
    int x = 24;
    if (adjustIcon)
        x = 24 + draw_stat_icon_item_left(adjustIcon, 24, kStatBarTop, getLangStr(152)) + 10;
    if (exitIcon)
        draw_stat_icon_item_left(exitIcon, x, kStatBarTop, getLangStr(148));
}

int draw_stat_icon_item_left(KavlonSurface* icon, int x, int y, const char* text) {
    return drawHint(icon, x, y, text, gStatFont, gStatColorTxt);
}

StatTimeText statTimeText(const std::tm& now, bool clock24) {
    int hour = now.tm_hour;
    StatTimeText out;
    if (!clock24) {
        // Noon is already "PM".
        out.mark = hour >= 12 ? "PM" : "AM";
        if (hour > 12)
            hour -= 12;
    }
    char digits[16];
    snprintf(digits, sizeof digits, "%02d:%02d", hour, now.tm_min);
    out.digits = digits;
    return out;
}

int draw_stat_time(int x, int y) {
    int top = y + (kStatusBarHeight - (gStatFont ? TTF_FontHeight(gStatFont) : 0)) / 2 + 2;
    std::time_t t = std::time(nullptr);
    std::tm now{};
    localtime_r(&t, &now);
    StatTimeText text = statTimeText(now, get24HourClockFlag() != 0);
    int offset = 10;
    if (!text.mark.empty())
        offset = DrawString(gStatFont, SDL_Rect{x, top, 0, 0}, text.mark.c_str(), gStatColorTxt2, 0, false,
                            false) +
                 10;
    return offset + DrawString(gStatFont, SDL_Rect{x + offset, top, 0, 0}, text.digits.c_str(), gStatColorTxt,
                               0, false, false);
}

void draw_bar_icon(const SDL_Rect& cell, const char* iconName) {
    drawIconInBox(getIconFromCache(iconName), cell.x, cell.y);
}

KavlonSurface* getIconFromCache(const char* name) {
    return cachedImage(gIconCache, name, loadThemeImage);
}
