#include "toast.h"

#include <cjson/cJSON.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "layers.h"
#include "resources.h"
#include "services/files.h"
#include "statora/flagfile.h"
#include "statora/logger.h"
#include "util.h"

namespace veilpane {
namespace {

const char* const kTypeNames[] = {"info",      "error",      "warning",   "success",   "volume",
                                  "backlight", "batterylow", "chargeron", "chargeroff"};
static_assert(sizeof kTypeNames / sizeof kTypeNames[0] == OSD_TOAST_TYPE_COUNT - 1);

const char* const kBackgroundNames[] = {"bg_msg_w1.png", "bg_msg_w2.png", "bg_msg_w3.png", "bg_msg_w4.png"};
// By type, from 1.
const char* const kIconNames[] = {"icon_info.png",        "icon_fail.png",       "icon_alert.png",
                                  "icon_success.png",     "icon_volume.png",     "icon_backlight.png",
                                  "icon_battery_low.png", "icon_charger_on.png", "icon_charger_off.png"};
static_assert(sizeof kIconNames / sizeof kIconNames[0] == OSD_TOAST_TYPE_COUNT - 1);
// The order the built-in pictures are loaded in.
const char* const kLoadOrder[] = {"bg_msg_w1.png",        "bg_msg_w2.png",      "bg_msg_w3.png",
                                  "bg_msg_w4.png",        "icon_alert.png",     "icon_fail.png",
                                  "icon_success.png",     "icon_info.png",      "icon_volume.png",
                                  "icon_battery_low.png", "icon_backlight.png", "icon_charger_on.png",
                                  "icon_charger_off.png"};

constexpr int kBuiltInFontSize = 32;

struct Module {
    SDL_Surface* canvas = nullptr;
    TTF_Font* font = nullptr;
    SDL_Surface* backgrounds[4] = {};
    SDL_Surface* icons[OSD_TOAST_TYPE_COUNT] = {};  // by type; 0 has none
    OsdToastSlot slots[kToastSlots] = {};
    int count = 0;      // toasts with time left
    int lastCount = 0;  // as the layer control last saw it
    int countdown = 0;  // passes until the layer is hidden
    int64_t previousMs = 0;
    services::Clock* clock = nullptr;
};
Module sModule;

services::Clock& clock() {
    return sModule.clock ? *sModule.clock : services::bootClock();
}

void releaseOwn(OsdToastSlot* toast) {
    if (toast->sdlbg)
        SDL_FreeSurface(toast->sdlbg);
    if (toast->sdlicon)
        SDL_FreeSurface(toast->sdlicon);
    if (toast->sdlfont)
        TTF_CloseFont(toast->sdlfont);
    toast->sdlbg = nullptr;
    toast->sdlicon = nullptr;
    toast->sdlfont = nullptr;
}

void dump(const char* title, int slot, const OsdToastSlot& t) {
    tprintf("================= %s ==================\n", title);
    tprintf("id[%s] type[%d] size[%d] timeout[%d] timestart[%llu]\n", t.id, t.type, t.size, t.remaining,
            static_cast<unsigned long long>(t.start));
    tprintf("win[%d %d %d %d]\n", t.x, t.y, t.w, t.h);
    tprintf("bg[%s] icon[%s] font[%s] fontsize[%d] fontcolor[%08X]\n", t.bg, t.icon, t.font, t.fontsize,
            t.fontcolor);
    tprintf("sdlbg[%p] sdlicon[%p] sdlfont[%p]\n", static_cast<void*>(t.sdlbg), static_cast<void*>(t.sdlicon),
            static_cast<void*>(t.sdlfont));
    tprintf("=================================================\n");
    (void)slot;
}

int clampInt(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT_MIN / 2, INT_MAX / 2));
}

void blit(SDL_Surface* picture, SDL_Surface* target, int64_t x, int64_t y) {
    SDL_Rect at{clampInt(x), clampInt(y), 0, 0};
    SDL_BlitSurface(picture, nullptr, target, &at);
}

int64_t nowMs() {
    return clock().nowMs();
}

}  // namespace

int osd_msg_type(const char* name) {
    if (!name || strlen(name) >= 32)
        return OSD_TOAST_NONE;
    for (int i = 0; i < OSD_TOAST_TYPE_COUNT - 1; ++i) {
        if (strcmp(name, kTypeNames[i]) == 0)
            return i + 1;
    }
    return OSD_TOAST_NONE;
}

SDL_Color argb_to_sdl_color(uint32_t argb) {
    return SDL_Color{static_cast<Uint8>(argb >> 16), static_cast<Uint8>(argb >> 8), static_cast<Uint8>(argb),
                     static_cast<Uint8>(argb >> 24)};
}

bool osd_msg_parse(const char* document, OsdToastSlot* toast) {
    *toast = OsdToastSlot{};
    cJSON* doc = cJSON_Parse(document);
    if (!cJSON_IsObject(doc)) {
        cJSON_Delete(doc);
        return false;
    }
    toast->type = osd_msg_type(jsonText(doc, "type"));
    const struct {
        const char* key;
        char* field;
        size_t size;
    } texts[] = {
        {"id", toast->id, sizeof toast->id},       {"message", toast->message, sizeof toast->message},
        {"bg", toast->bg, sizeof toast->bg},       {"icon", toast->icon, sizeof toast->icon},
        {"font", toast->font, sizeof toast->font},
    };
    for (const auto& t : texts) {
        if (const char* value = jsonText(doc, t.key))
            osd_copy_text(t.field, t.size, value);
    }
    toast->size = jsonInt(doc, "size", 0);
    toast->remaining = jsonInt(doc, "duration", 0);
    toast->fontsize = jsonInt(doc, "fontsize", 0);
    if (const char* colour = jsonText(doc, "fontcolor"))
        toast->fontcolor = parseHex32(colour);
    toast->x = jsonInt(doc, "x", 980);
    toast->y = jsonInt(doc, "y", 100);
    toast->w = jsonInt(doc, "w", 300);
    toast->h = jsonInt(doc, "h", 80);
    cJSON_Delete(doc);
    return toast->w >= 8 && toast->h >= 8 && toast->remaining >= 1 && toast->message[0];
}

int osd_msg_find_slot(const OsdToastSlot slots[kToastSlots], const char* id, bool* same) {
    for (int i = 0; i < kToastSlots; ++i) {
        if (strcmp(slots[i].id, id) == 0) {
            if (same)
                *same = true;
            return i;
        }
    }
    if (same)
        *same = false;
    int chosen = 0;
    for (int i = 1; i < kToastSlots; ++i) {
        if (slots[i].start < slots[0].start)
            chosen = i;
    }
    return chosen;
}

bool is_osd_msg_toast_valid(const OsdToastSlot& t) {
    return t.w >= 8 && t.h >= 8 && t.remaining >= 1 && (t.message[0] || t.sdlbg || t.sdlicon);
}

void osd_msg_set_clock(services::Clock* c) {
    sModule.clock = c;
}

void osd_msg_init(const char* theme) {
    osd_msg_exit();  // what an earlier start left
    sModule.canvas = osd_make_canvas(kavlon_get_layer_vaddr(kSlotToastCanvas));
    tprintf("osd msg canvas=%p\n", static_cast<void*>(sModule.canvas));
    sModule.font = osd_load_font("regular.ttf", kBuiltInFontSize);
    if (!sModule.font)
        tprintf("osd_msg_ui_load_font failed: %s\n", "regular.ttf");
    for (const char* name : kLoadOrder) {
        SDL_Surface* picture = osd_ui_load_pic(theme, name);
        bool kept = false;
        for (int i = 0; i < 4 && !kept; ++i) {
            if (strcmp(name, kBackgroundNames[i]) == 0)
                sModule.backgrounds[i] = picture, kept = true;
        }
        for (int i = 0; i < OSD_TOAST_TYPE_COUNT - 1 && !kept; ++i) {
            if (strcmp(name, kIconNames[i]) == 0)
                sModule.icons[i + 1] = picture, kept = true;
        }
    }
    for (OsdToastSlot& slot : sModule.slots) {
        releaseOwn(&slot);
        slot = OsdToastSlot{};
    }
}

void osd_msg_exit() {
    for (SDL_Surface*& picture : sModule.backgrounds) {
        SDL_FreeSurface(picture);
        picture = nullptr;
    }
    for (SDL_Surface*& picture : sModule.icons) {
        SDL_FreeSurface(picture);
        picture = nullptr;
    }
    if (sModule.font)
        TTF_CloseFont(sModule.font);
    sModule.font = nullptr;
    SDL_FreeSurface(sModule.canvas);
    sModule.canvas = nullptr;
}

void osd_msg_check_cmd() {
    if (!statora::flagExists(kToastFile))
        return;
    char document[4096];
    ssize_t n = services::read_to_buf(kToastFile, document, sizeof document - 1);
    if (n > 1) {
        OsdToastSlot toast;
        if (osd_msg_parse(document, &toast))
            osd_msg_add(toast, true);
    }
    statora::removeFlag(kToastFile);
}

void osd_msg_check_timeout() {
    const int64_t now = nowMs();
    if (sModule.previousMs == 0)
        sModule.previousMs = now;
    int count = 0;
    for (int i = 0; i < kToastSlots; ++i) {
        OsdToastSlot& slot = sModule.slots[i];
        if (slot.remaining == 0)
            continue;  // free or dormant
        if (slot.remaining > 0) {
            // A toast put in since the previous pass counts from its start.
            const int64_t since = std::max(sModule.previousMs, static_cast<int64_t>(slot.start / 1000));
            const int64_t elapsed = std::max<int64_t>(0, now - since);
            const int64_t left = slot.remaining - elapsed;
            if (left >= 0) {
                slot.remaining = static_cast<int32_t>(left);
                tprintf("timeout[%d]=%d\n", i, slot.remaining);
                ++count;
                continue;
            }
            slot.remaining = -1;
        }
        dump("Toast msg remove", i, slot);
        osd_msg_remove(i, true);
    }
    sModule.previousMs = now;
    if (sModule.count != 0 && count == 0) {
        tprintf("force clear\n");
        osd_msg_update();
    }
    sModule.count = count;
}

void osd_msg_check_show() {
    const int count = sModule.count;
    if (count == 0 && sModule.lastCount != 0) {
        sModule.countdown = 1;
        sModule.lastCount = 0;
        return;
    }
    if (count != 0 && sModule.lastCount == 0) {
        kavlon_osd_show_msg(1, 0);
        sModule.countdown = 0;
        sModule.lastCount = count;
        return;
    }
    if (sModule.countdown > 0 && --sModule.countdown == 0)
        kavlon_osd_show_msg(0, 0);
    sModule.lastCount = count;
}

bool kavlon_osd_is_msg_actived() {
    for (const OsdToastSlot& slot : sModule.slots) {
        if (is_osd_msg_toast_valid(slot))
            return true;
    }
    return false;
}

void osd_msg_load_toast(OsdToastSlot* toast) {
    tprintf("osd_msg_load_toast: bg=[%s], icon=[%s], font[%s]\n", toast->bg, toast->icon, toast->font);
    if (toast->bg[0] && !(toast->sdlbg = osd_load_picture(toast->bg)))
        tprintf("osd_ui_load_pic failed: %s\n", toast->bg);
    if (toast->icon[0] && !(toast->sdlicon = osd_load_picture(toast->icon)))
        tprintf("osd_ui_load_pic failed: %s\n", toast->icon);
    if (toast->font[0]) {
        const int size =
            toast->fontsize > 5 ? std::min(toast->fontsize, kToastFontSizeMax) : kBuiltInFontSize;
        tprintf("osd_msg_ui_load_font:[%s], size[%d]\n", toast->font, size);
        toast->sdlfont = osd_load_font(toast->font, size);
        if (toast->sdlfont)
            tprintf("osd_msg_ui_load_font: %s=%p\n", toast->font, static_cast<void*>(toast->sdlfont));
        else
            tprintf("osd_msg_ui_load_font failed: %s\n", toast->font);
    }
    tprintf("osd_msg_load_toast: sdlbg=%p, sdlicon=%p sdlfont=%p\n", static_cast<void*>(toast->sdlbg),
            static_cast<void*>(toast->sdlicon), static_cast<void*>(toast->sdlfont));
}

void osd_msg_add(const OsdToastSlot& toast, bool redraw) {
    bool same = false;
    int i = osd_msg_find_slot(sModule.slots, toast.id, &same);
    if (same)
        tprintf("find exist ID slot[%d]\n", i);
    else
        tprintf("empty list, find slot 0\n");
    OsdToastSlot taken = toast;
    taken.sdlbg = nullptr;
    taken.sdlicon = nullptr;
    taken.sdlfont = nullptr;
    osd_msg_load_toast(&taken);
    OsdToastSlot& slot = sModule.slots[i];
    releaseOwn(&slot);
    slot = taken;
    slot.start = static_cast<uint64_t>(nowMs()) * 1000;
    dump("Toast msg add", i, slot);
    if (redraw)
        osd_msg_update();
}

void osd_msg_remove(int i, bool redraw) {
    if (i < 0 || i >= kToastSlots)
        return;
    releaseOwn(&sModule.slots[i]);
    sModule.slots[i] = OsdToastSlot{};
    if (redraw)
        osd_msg_update();
}

void osd_msg_draw_toast_to(SDL_Surface* target, const OsdToastSlot& t) {
    if (!target)
        return;
    SDL_Surface* bg = t.sdlbg;
    if (!bg && t.size != 4)
        bg = sModule.backgrounds[t.size >= 0 && t.size < 4 ? t.size : 0];
    SDL_Surface* icon = t.sdlicon;
    if (!icon && t.type > 0 && t.type < OSD_TOAST_TYPE_COUNT)
        icon = sModule.icons[t.type];
    const SDL_Color colour = argb_to_sdl_color(t.fontcolor ? t.fontcolor : 0xFFFFFFFFu);
    TTF_Font* font = t.sdlfont ? t.sdlfont : sModule.font;
    SDL_Surface* rendered = osd_render_text(font, t.message, colour, kToastTextWidthMax);
    const int64_t tw = rendered ? rendered->w : 0, th = rendered ? rendered->h : 0;

    int64_t W, H;
    if (bg) {
        W = bg->w;
        H = bg->h;
        blit(bg, target, t.x, t.y);
    } else {
        W = t.w;
        H = t.h;
        tprintf("osd_msg_draw_toast_to bg bmp fail\n");
    }
    const int64_t g = icon ? icon->w + 8 : 0;
    int64_t start = static_cast<int64_t>(t.x) + 24;
    if (t.size == 0 || t.type == 0 || !icon)
        start = t.x + (W - g - tw) / 2 + 4;
    if (icon)
        blit(icon, target, start, t.y + (H - icon->h) / 2);
    if (rendered) {
        // A colour of alpha 0 is fully transparent text (the font library
        // would draw it opaque): it only takes its place.
        SDL_SetSurfaceBlendMode(rendered, SDL_BLENDMODE_BLEND);
        if (colour.a != 0)
            blit(rendered, target, start + g, t.y + (H - th) / 2);
        SDL_FreeSurface(rendered);
    }
}

void osd_msg_draw_toast(const OsdToastSlot& toast) {
    osd_msg_draw_toast_to(sModule.canvas, toast);
}

void osd_msg_update() {
    tprintf("osd_msg_update\n");
    if (sModule.canvas)
        SDL_FillRect(sModule.canvas, nullptr, 0);
    for (const OsdToastSlot& slot : sModule.slots) {
        if (is_osd_msg_toast_valid(slot))
            osd_msg_draw_toast(slot);
    }
    osd_msg_flip(true);
}

void osd_msg_flip(bool force) {
    if (!force && !kavlon_osd_is_msg_actived())
        return;
    // Only onto a layer that was set up: the addresses are the frame buffer's.
    if (!kavlon_layers_ready())
        return;
    tg2d_rotate_90_argb8888(kavlon_get_layer_paddr(kSlotToastCanvas), kavlon_get_layer_paddr(kSlotToastLayer),
                            kCanvasWidth, kCanvasHeight);
}

const OsdToastSlot* osd_msg_slots() {
    return sModule.slots;
}

int osd_msg_count() {
    return sModule.count;
}

SDL_Surface* osd_msg_canvas() {
    return sModule.canvas;
}

}  // namespace veilpane
