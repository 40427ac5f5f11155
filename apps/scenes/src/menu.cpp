// The checklist: its pictures and fonts, drawing, and the keys that move
// the cursor, check rows and leave.
#include <SDL2/SDL_image.h>
#include <stdio.h>

#include "keyslate.h"
#include "statora/keyshm.h"

namespace keyslate {

bool s_exit = false;

MenuData::~MenuData() {
    for (SDL_Surface* picture : {background, fnkeybg, listbg, listselbg, checkbg, uncheckbg, btnb, btna})
        SDL_FreeSurface(picture);
    for (TTF_Font* font : {titlefont, listfont, statfont}) {
        if (font)
            TTF_CloseFont(font);
    }
}

namespace {

const SDL_Color kWhite{255, 255, 255, 255};
const char* const kTitle = "Function Key Setting";
const char* const kBack = "BACK";

bool loadPicture(SDL_Surface** into, const char* name) {
    char path[128];
    snprintf(path, sizeof path, "./skin/%s", name);
    *into = IMG_Load(path);
    if (!*into) {
        fprintf(stderr, "open menubg %s fail\n", name);
        return false;
    }
    return true;
}

bool loadFont(TTF_Font** into, int points) {
    const std::string path = std::string("./") + kFontFile;
    *into = TTF_OpenFont(path.c_str(), points);
    if (!*into) {
        fprintf(stderr, "open font %s fail : %s\n", kFontFile, TTF_GetError());
        return false;
    }
    return true;
}

void blitAt(SDL_Surface* picture, SDL_Surface* screen, int x, int y) {
    SDL_Rect at{x, y, 0, 0};
    SDL_BlitSurface(picture, nullptr, screen, &at);
}

void toggle(MenuData& menu) {
    if (menu.startpos < 0 || menu.selection < 0)
        return;
    size_t index = static_cast<size_t>(menu.startpos + menu.selection);
    if (index < menu.items.size())
        menu.items[index].selected = !menu.items[index].selected;
}

void loadKeyTone() {
    gKeyChunk = Mix_LoadWAV("./click.wav");
    if (!gKeyChunk)
        fprintf(stderr, "load music click.wav fail: %s\n", Mix_GetError());
}

void freeKeyTone() {
    if (!gKeyChunk)
        return;
    Mix_HaltChannel(-1);
    Mix_FreeChunk(gKeyChunk);
    gKeyChunk = nullptr;
}

// What stays on the screen while the list is shown.
void drawStatic(SDL_Surface* screen, MenuData& menu) {
    blitAt(menu.background, screen, 0, 0);
    draw_menu_string(screen, menu.titlefont, SDL_Rect{0, 0, kScreenWidth, 70}, kTitle, kWhite, 1);
    blitAt(menu.fnkeybg, screen, 0, 90);
    SDL_Surface* hint = bConfirm() ? menu.btna : menu.btnb;
    blitAt(hint, screen, 24, 670 + (50 - hint->h) / 2);
    draw_menu_string(screen, menu.statfont, SDL_Rect{64, 670, 1216, 50}, kBack, kWhite, 0);
}

}  // namespace

bool bConfirm() {
    return statora::isAttached(&gShmInfo) && GetKeyShm(&gShmInfo, MONITOR_B_CONFIRM) != 0;
}

int draw_menu_string(SDL_Surface* screen, TTF_Font* font, SDL_Rect box, const char* text, SDL_Color colour,
                     int align) {
    printf("draw_menu_string %s at %d,%d %dx%d\n", text, box.x, box.y, box.w, box.h);
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text, colour);
    if (!rendered) {
        printf("render %s fail\n", text);
        return 0;
    }
    int x = box.x;
    if (align == 1)
        x = box.x + (box.w - rendered->w) / 2;
    else if (align != 0)
        x = box.x + box.w - rendered->w;
    blitAt(rendered, screen, x, box.y + (box.h - rendered->h) / 2);
    int width = rendered->w;
    SDL_FreeSurface(rendered);
    return width;
}

void draw_menu(SDL_Surface* screen, MenuData& menu) {
    SDL_Rect area{0, kListTop, kScreenWidth, kVisibleRows * kRowPitch - 8};
    SDL_Rect to = area;
    SDL_BlitSurface(menu.background, &area, screen, &to);
    if (s_exit)
        return;
    const int count = static_cast<int>(menu.items.size());
    for (int r = 0; r < kVisibleRows && menu.startpos >= 0 && menu.startpos + r < count; ++r) {
        const MenuItem& item = menu.items[static_cast<size_t>(menu.startpos + r)];
        printf("i=%d, startpos=%d, sz=%d\n", r, menu.startpos, count);
        const int y = kListTop + r * kRowPitch;
        SDL_Rect row{10, y, 1260, kRowHeight};
        SDL_BlitScaled(r == menu.selection ? menu.listselbg : menu.listbg, nullptr, screen, &row);
        draw_menu_string(screen, menu.listfont, SDL_Rect{40, y, 1200, kRowHeight}, item.name.c_str(), kWhite,
                         0);
        SDL_Surface* box = item.selected ? menu.checkbg : menu.uncheckbg;
        blitAt(box, screen, kScreenWidth - 40 - box->w, y + (kRowHeight - box->h) / 2);
    }
}

int handle_event(MenuData& menu) {
    switch (wait_event()) {
        case KEY_A:
            if (bConfirm())
                return EVENT_LEAVE;
            toggle(menu);
            return EVENT_REDRAW;
        case KEY_B:
            if (!bConfirm())
                return EVENT_LEAVE;
            toggle(menu);
            return EVENT_REDRAW;
        case KEY_X:
            toggle(menu);
            return EVENT_REDRAW;
        case KEY_UP:
            printf("up\n");
            if (menu.selection > 0)
                --menu.selection;
            else if (menu.startpos > 0)
                --menu.startpos;
            return EVENT_REDRAW;
        case KEY_DOWN:
            printf("down\n");
            if (static_cast<size_t>(menu.startpos + menu.selection + 1) < menu.items.size()) {
                if (menu.selection < kVisibleRows - 1)
                    ++menu.selection;
                else
                    ++menu.startpos;
            }
            return EVENT_REDRAW;
        default:
            return EVENT_IGNORED;
    }
}

bool loadSkin(MenuData& menu) {
    const bool loaded =
        loadPicture(&menu.background, "bg.png") && loadPicture(&menu.fnkeybg, "fnkey-bg.png") &&
        loadPicture(&menu.listbg, "bg-list-long-n.png") &&
        loadPicture(&menu.listselbg, "bg-list-long-a.png") &&
        loadPicture(&menu.checkbg, "checkbox-checked.png") &&
        loadPicture(&menu.uncheckbg, "checkbox-uncheck.png") && loadPicture(&menu.btnb, "tips-B.png") &&
        loadPicture(&menu.btna, "tips-A.png") && loadFont(&menu.titlefont, 42) &&
        loadFont(&menu.listfont, 42) && loadFont(&menu.statfont, 29);
    if (loaded) {
        // The background is copied, never blended, so each frame starts clean.
        SDL_SetSurfaceBlendMode(menu.background, SDL_BLENDMODE_NONE);
    }
    return loaded;
}

void ShowWindow(SDL_Surface* screen, const Presenter& present) {
    s_exit = false;
    MenuData menu;
    menu.items = loadItems();
    if (menu.items.empty()) {
        fprintf(stderr, "no items\n");
        return;
    }
    menu.selection = 0;
    menu.startpos = 0;
    checkScriptsInSystem(menu);
    if (!loadSkin(menu))
        return;
    loadKeyTone();
    drawStatic(screen, menu);
    for (;;) {
        draw_menu(screen, menu);
        present(screen);
        int result;
        while ((result = handle_event(menu)) == EVENT_IGNORED) {
        }
        if (result == EVENT_LEAVE)
            break;
    }
    s_exit = true;
    for (int i = 0; i < 2; ++i) {
        draw_menu(screen, menu);
        present(screen);
    }
    copyScriptsToSystem(menu);
    freeKeyTone();
}

}  // namespace keyslate
