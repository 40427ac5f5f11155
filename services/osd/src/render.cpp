// The panel's pictures and drawing: the background canvas (the theme's
// "bg.png" and each placed widget's block frame, composed once per theme)
// and, every pass while the panel is shown, the panel canvas: the
// background, then each widget by its kind, then the focus frame.
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>

#include "canvas.h"
#include "layers.h"
#include "panel.h"
#include "resources.h"
#include "services/clock.h"
#include "statora/logger.h"
#include "util.h"
#include "widgets.h"

namespace veilpane {
namespace {

constexpr int kFontSize = 32;
constexpr int kBarHeight = 30;
constexpr int kBarLength = 385;
constexpr int kBarMinimum = 15;
constexpr int kBarOffset = 120;  // from the widget's left, after its icon
constexpr int kSliderIconLeft = 30;
constexpr int kSliderIconCell = 60;
constexpr int kStaticTextLeft = 140;
const SDL_Color kWhite{255, 255, 255, 255};

// The block sizes, in the order their pictures are loaded.
constexpr int kBlockSizes[][2] = {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {1, 2}, {2, 2}, {3, 2}, {4, 2}};

struct Pictures {
    TTF_Font* font = nullptr;
    SDL_Surface* bg = nullptr;
    SDL_Surface* block[kMaxGridWidth][kMaxGridHeight] = {};
    SDL_Surface* blockSel[kMaxGridWidth][kMaxGridHeight] = {};
    SDL_Surface* progressBg = nullptr;
    SDL_Surface* progressBgSel = nullptr;
    SDL_Surface* progressFg = nullptr;
    SDL_Surface* progressFgSel = nullptr;
};
Pictures sPictures;

SDL_Surface* blockOf(const OsdWidget& w, bool selected) {
    if (w.gridwidth < 1 || w.gridwidth > kMaxGridWidth || w.gridheight < 1 || w.gridheight > kMaxGridHeight)
        return nullptr;
    return (selected ? sPictures.blockSel : sPictures.block)[w.gridwidth - 1][w.gridheight - 1];
}

void draw(SDL_Surface* picture, SDL_Surface* target, int x, int y, const SDL_Rect* part = nullptr) {
    osd_blend(picture, part, target, x, y);
}

void drawCentred(SDL_Surface* picture, SDL_Surface* target, const OsdWidget& w) {
    if (picture)
        draw(picture, target, w.x + (w.width - picture->w) / 2, w.y + (w.height - picture->h) / 2);
}

// The leading decimal number of `text` as strtol reads it (blanks, sign,
// digits), held to the int range: false when there is none.
bool leadingInt(const char* text, const char** end, int* value) {
    char* after = nullptr;
    const long long v = strtoll(text, &after, 10);
    if (after == text)
        return false;
    *value = static_cast<int>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
    *end = after;
    return true;
}

void drawToggle(SDL_Surface* target, const OsdWidget& w) {
    drawCentred(w.value[0] == '1' && w.icon1 ? w.icon1 : w.icon0, target, w);
}

void drawSlider(SDL_Surface* target, const OsdWidget& w, bool focused, bool active) {
    drawCentred(w.icon1, target, w);
    if (w.icon0)
        draw(w.icon0, target, w.x + kSliderIconLeft + (kSliderIconCell - w.icon0->w) / 2,
             w.y + (w.height - w.icon0->h) / 2);
    const int x = w.x + (w.icon0 ? kBarOffset : 0), y = w.y + (w.height - kBarHeight) / 2;
    draw(focused ? sPictures.progressBgSel : sPictures.progressBg, target, x, y);
    const SDL_Rect part{0, 0, osd_slider_bar_width(w.value), kBarHeight};
    draw(active ? sPictures.progressFgSel : sPictures.progressFg, target, x, y, &part);
}

void drawStatic(SDL_Surface* target, OsdWidget& w) {
    drawCentred(w.icon1, target, w);
    if (w.icon0) {
        const int x = w.value[0] ? w.x + (w.height - w.icon0->h) / 2 : w.x + (w.width - w.icon0->w) / 2;
        draw(w.icon0, target, x, w.y + (w.height - w.icon0->h) / 2);
    }
    if (!w.value[0])
        return;
    // Rendered again only when the value changed; one line of it (a status
    // file written by echo ends with a line break).
    if (strcmp(w.textOf, w.value) != 0 || !w.text) {
        SDL_FreeSurface(w.text);
        std::string line(w.value, strcspn(w.value, "\r\n"));
        w.text = osd_render_text(sPictures.font, line.c_str(), kWhite, kCanvasWidth);
        memcpy(w.textOf, w.value, sizeof w.textOf);
    }
    draw(w.text, target, w.x + kStaticTextLeft, w.y + (w.height - kFontSize) / 2 - 10);
}

void drawApp(SDL_Surface* target, OsdWidget& w) {
    if (w.canvas)
        draw(w.canvas->picture(), target, w.x, w.y);
}

}  // namespace

int osd_slider_bar_width(const char* value) {
    int v = 50, maximum = 100;
    const char* at = value;
    if (leadingInt(at, &at, &v) && *at == '/')
        leadingInt(at + 1, &at, &maximum);
    if (maximum <= 0)
        return kBarMinimum;
    v = std::clamp(v, 0, maximum);
    return static_cast<int>(static_cast<int64_t>(v) * kBarLength / maximum) + kBarMinimum;
}

void osd_ui_load_res(const char* theme) {
    tprintf("osd_ui_load_res %s\n", theme);
    osd_ui_free_res();
    sPictures.font = osd_load_font("regular.ttf", kFontSize);
    if (!sPictures.font)
        tprintf("osd_ui_load_font failed: %s\n", "regular.ttf");
    sPictures.bg = osd_ui_load_pic(theme, "bg.png");
    for (const auto& size : kBlockSizes) {
        const std::string name = "block" + std::to_string(size[0]) + "x" + std::to_string(size[1]);
        sPictures.block[size[0] - 1][size[1] - 1] = osd_ui_load_pic(theme, (name + ".png").c_str());
        sPictures.blockSel[size[0] - 1][size[1] - 1] = osd_ui_load_pic(theme, (name + "_sel.png").c_str());
    }
    sPictures.progressBg = osd_ui_load_pic(theme, "progress_bg.png");
    sPictures.progressBgSel = osd_ui_load_pic(theme, "progress_bg_sel.png");
    sPictures.progressFg = osd_ui_load_pic(theme, "progress_fg.png");
    sPictures.progressFgSel = osd_ui_load_pic(theme, "progress_fg_sel.png");
}

void osd_ui_free_res() {
    if (sPictures.font)
        TTF_CloseFont(sPictures.font);
    SDL_FreeSurface(sPictures.bg);
    for (int i = 0; i < kMaxGridWidth; ++i) {
        for (int j = 0; j < kMaxGridHeight; ++j) {
            SDL_FreeSurface(sPictures.block[i][j]);
            SDL_FreeSurface(sPictures.blockSel[i][j]);
        }
    }
    for (SDL_Surface* p :
         {sPictures.progressBg, sPictures.progressBgSel, sPictures.progressFg, sPictures.progressFgSel})
        SDL_FreeSurface(p);
    sPictures = Pictures{};
    // The texts were rendered in the font just closed.
    for (int i = 0; i < osd_widgets_loaded(); ++i) {
        OsdWidget* w = osd_widget(i);
        SDL_FreeSurface(w->text);
        w->text = nullptr;
    }
}

void osd_ui_load_widget_res() {
    for (int i = 0; i < osd_widgets_shown(); ++i) {
        OsdWidget* w = osd_widget_shown(i);
        SDL_FreeSurface(w->icon0);
        SDL_FreeSurface(w->icon1);
        w->icon0 = w->icon1 = nullptr;
        auto inPackage = [w](const char* name) { return std::string(w->folder) + "/" + name; };
        if (const char* name = w->icon[0]; name[0]) {
            if (name[0] == '/') {
                w->icon0 = osd_load_picture(name);
            } else {
                if (w->type == OSD_WIDGET_STATIC)
                    w->icon0 = osd_load_picture((std::string("/mnt/SDCARD/") + name).c_str());
                if (!w->icon0)
                    w->icon0 = osd_load_picture(inPackage(name).c_str());
            }
            if (!w->icon0)
                tprintf("osd_ui_load_pic failed: %s\n", name);
        }
        if (const char* name = w->icon[1]; name[0]) {
            w->icon1 = osd_load_picture(name[0] == '/' ? name : inPackage(name).c_str());
            if (!w->icon1)
                tprintf("osd_ui_load_pic failed: %s\n", name);
        }
    }
}

void osd_compose_bg(SDL_Surface* background) {
    if (!background)
        return;
    const int64_t begin = static_cast<int64_t>(getSysUpTime());
    SDL_FillRect(background, nullptr, 0);
    if (sPictures.bg) {
        SDL_SetSurfaceBlendMode(sPictures.bg, SDL_BLENDMODE_NONE);
        draw(sPictures.bg, background, 0, 0);
        SDL_SetSurfaceBlendMode(sPictures.bg, SDL_BLENDMODE_BLEND);
    }
    tprintf("osd osd_compose_bg draw BG, time=%llu\n",
            static_cast<unsigned long long>(static_cast<int64_t>(getSysUpTime()) - begin));
    for (int i = 0; i < osd_widgets_shown(); ++i) {
        const OsdWidget* w = osd_widget_shown(i);
        if (w->placed)
            draw(blockOf(*w, false), background, w->x, w->y);
    }
    tprintf("osd_compose_bg, time=%llu\n",
            static_cast<unsigned long long>(static_cast<int64_t>(getSysUpTime()) - begin));
}

void osd_render(SDL_Surface* canvas, SDL_Surface* background) {
    if (!canvas)
        return;
    if (background) {
        SDL_SetSurfaceBlendMode(background, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(background, nullptr, canvas, nullptr);
    } else {
        SDL_FillRect(canvas, nullptr, 0);
    }
    const int focusCell = osd_layout_focus_cell();
    const OsdWidget* active = osd_layout_get_active_wg();
    for (int i = 0; i < osd_widgets_shown(); ++i) {
        OsdWidget* w = osd_widget_shown(i);
        if (!w->placed)
            continue;
        const bool focused = w->start == focusCell;
        switch (w->type) {
            case OSD_WIDGET_TOGGLE:
                drawToggle(canvas, *w);
                break;
            case OSD_WIDGET_SLIDER:
                drawSlider(canvas, *w, focused, w == active);
                break;
            case OSD_WIDGET_STATIC:
                drawStatic(canvas, *w);
                break;
            case OSD_WIDGET_APP:
                drawApp(canvas, *w);
                break;
            default:
                break;
        }
        if (focused)
            draw(blockOf(*w, true), canvas, w->x, w->y);
    }
}

}  // namespace veilpane
