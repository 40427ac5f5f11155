// The in-game menu's texts, colours and drawing helpers.
#include <SDL2/SDL_image.h>
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/time.h>

#include <string>

#include "gamemenu_internal.h"
#include "statora/json.h"
#include "statora/logger.h"
#include "statora/system_state.h"
#include "utf8.h"

uint32_t gMenuTextColor = 0xF0F0F0;
uint32_t gMenuTextSelColor = 0xF0F0F0;
uint32_t gMenuTextSelShadowColor = 0;
uint32_t gMenuTitleColor = 0xF0F0F0;
uint32_t gStatTextColor = 0xF0F0F0;
uint32_t gStatIconTextColor = 0x808080;

int sMenuShow[MENU_ITEM_COUNT];
const char* sMenuText[MENU_ITEM_COUNT];

namespace {

constexpr size_t kMaxPath = 127;
// The longest text drawn, in bytes: more than a screen's width at any size
// the menu uses, so a text from a language file cannot make a huge surface.
constexpr size_t kMaxDrawnBytes = 255;
constexpr const char* kWrongId = "wrongbeef";

// The text id of each row.
constexpr int kItemText[MENU_ITEM_COUNT] = {92, 93, 94, 95, 126, 118, 103, 96};

// "<dir>/<file>" into path; false when it does not fit.
bool joinPath(char (&path)[kMaxPath + 1], const char* dir, const char* file) {
    int n = snprintf(path, sizeof path, "%s/%s", dir, file);
    return n >= 0 && static_cast<size_t>(n) <= kMaxPath;
}

bool usableDir(const char* dir) {
    return dir && *dir;
}

}  // namespace

namespace statora {

int64_t menuClockMs() {
    timeval now{};
    gettimeofday(&now, nullptr);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_usec / 1000;
}

SDL_Color menuColour(uint32_t packed) {
    return SDL_Color{static_cast<Uint8>(packed & 0xFF), static_cast<Uint8>((packed >> 8) & 0xFF),
                     static_cast<Uint8>((packed >> 16) & 0xFF), 0xFF};
}

}  // namespace statora

cJSON* initShortLangJSON(const char* dir, const char* language) {
    if (!dir || !language)
        return nullptr;
    // A name is a file of the language folder, never a way out of it.
    if (strchr(language, '/')) {
        tprintf("language %s is not a file name, not read\n", language);
        return nullptr;
    }
    char path[kMaxPath + 1];
    int n = snprintf(path, sizeof path, "%s/lang/%s.short", dir, language);
    if (n < 0 || static_cast<size_t>(n) > kMaxPath) {
        tprintf("language file name too long: %s/lang/%s.short\n", dir, language);
        return nullptr;
    }
    FILE* file = statora::openDocument(path);
    if (!file) {
        if (errno == ENOENT)
            tprintf("file %s not found\n", path);
        else
            tprintf("open %s fail: %s\n", path, strerror(errno));
        return nullptr;
    }
    cJSON* json = statora::parseFile(path, file);
    fclose(file);
    if (!cJSON_IsObject(json)) {
        tprintf("%s holds no language texts\n", path);
        cJSON_Delete(json);
        return nullptr;
    }
    return json;
}

void uninitShortLangJSON(cJSON* json) {
    cJSON_Delete(json);
}

const char* getLangInJSON(const cJSON* json, int index) {
    if (index < 0 || index >= STATORA_LANG_STR_COUNT)
        return kWrongId;
    if (!json)
        return gDefaultStrs[index];
    char key[16];
    snprintf(key, sizeof key, "%d", index);
    const cJSON* item = statora::localisedItem(json, key);
    return cJSON_IsString(item) ? item->valuestring : nullptr;
}

int getLangIndexNum(void) {
    return STATORA_LANG_STR_COUNT;
}

const char* getDefLang(unsigned index) {
    return index < STATORA_LANG_STR_COUNT ? gDefaultStrs[index] : nullptr;
}

int getDefLangIndex(const char* text) {
    if (!text)
        return -1;
    for (int i = 0; i < STATORA_LANG_STR_COUNT; ++i) {
        const char* builtIn = gDefaultStrs[i];
        if (builtIn && strncmp(text, builtIn, strlen(builtIn)) == 0)
            return i;
    }
    return -1;
}

void initMenuText(GameMenuInfo* info, GameMenuState* state) {
    const cJSON* lang = state ? state->lang : nullptr;
    for (int i = 0; i < MENU_ITEM_COUNT; ++i) sMenuText[i] = getLangInJSON(lang, kItemText[i]);
    for (int i = 0; i < MENU_ITEM_COUNT; ++i) {
        if (i != MENU_ITEM_VOLUME)
            sMenuShow[i] = 1;
    }
    sMenuShow[MENU_ITEM_FULLSCREEN] = info && info->toggleFullscreen && info->isFullscreen ? 1 : 0;
}

TTF_Font* open_font(const char* themeDir, const char* fallbackDir, const char* file, int size) {
    if (!file)
        return nullptr;
    char path[kMaxPath + 1];
    for (const char* dir : {themeDir, fallbackDir}) {
        if (usableDir(dir) && joinPath(path, dir, file)) {
            if (TTF_Font* font = TTF_OpenFont(path, size))
                return font;
        }
    }
    return nullptr;
}

SDL_Surface* open_image(const char* themeDir, const char* fallbackDir, const char* file) {
    if (!file)
        return nullptr;
    char path[kMaxPath + 1];
    if (usableDir(themeDir) && joinPath(path, themeDir, file)) {
        if (SDL_Surface* image = IMG_Load(path)) {
            tprintf("%s/%s open ok\n", themeDir, file);
            return image;
        }
        tprintf("%s/%s open fail, use %s/%s\n", themeDir, file, fallbackDir ? fallbackDir : "", file);
    }
    if (usableDir(fallbackDir) && joinPath(path, fallbackDir, file))
        return IMG_Load(path);
    return nullptr;
}

int draw_menu_string(SDL_Surface* surface, TTF_Font* font, SDL_Point position, SDL_Point size,
                     const char* text, uint32_t colour, int align, int shadow) {
    if (!surface || !font || !text || !*text)
        return 0;
    std::string drawn(text, statora::utf8Prefix(text, kMaxDrawnBytes));
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, drawn.c_str(), statora::menuColour(colour));
    if (!rendered) {
        tprintf("render %s fail\n", drawn.c_str());
        return 0;
    }
    SDL_Rect at = {position.x, position.y, rendered->w, rendered->h};
    if (align == 1) {
        at.x += (size.x - rendered->w) / 2;
        at.y += (size.y - rendered->h) / 2;
    } else if (align == 2) {
        at.x += size.x - rendered->w;
    }
    if (shadow) {
        if (SDL_Surface* dark =
                TTF_RenderUTF8_Blended(font, drawn.c_str(), statora::menuColour(gMenuTextSelShadowColor))) {
            SDL_Rect below = {at.x + 1, at.y + 2, dark->w, dark->h};
            SDL_BlitSurface(dark, nullptr, surface, &below);
            SDL_FreeSurface(dark);
        }
    }
    SDL_BlitSurface(rendered, nullptr, surface, &at);
    int width = rendered->w;
    SDL_FreeSurface(rendered);
    return width;
}

void notify(GameMenuState* state, const char* text) {
    if (!state)
        return;
    const char* from = text ? text : "";
    size_t n = statora::utf8Prefix(from, sizeof state->notice - 1);
    memcpy(state->notice, from, n);
    state->notice[n] = '\0';
    state->noticeMs = statora::menuClockMs();
}

void clearnotify(GameMenuState* state) {
    if (!state)
        return;
    state->notice[0] = '\0';
    state->noticeMs = 0;
}
