#include "portico/theme.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <mutex>

#include <panora/text.h>
#include <statora/features.h>
#include <statora/json.h>
#include <statora/logger.h>

#include "portico/caches.h"
#include "portico/drawing.h"
#include "portico/settings.h"
#include "portico/showconf.h"

std::vector<ThemeItem> gThemeList;
ThemeItem gDefaultTheme;

TTF_Font* gNavFont;
TTF_Font* gNavFontIcon;
TTF_Font* gListFontTxt;
TTF_Font* gListFontSubtxt;
TTF_Font* gListFontLarge;
TTF_Font* gListFontHuge;
TTF_Font* gListFontTxtSel;
TTF_Font* gListFontSubtxtSel;
TTF_Font* gStatFont;
TTF_Font* gMenuFont;
TTF_Font* gPopupFontTitle;
TTF_Font* gPopupFontTxt;
TTF_Font* gPopupFontBtn;

SDL_Color gNavColorTxt;
SDL_Color gNavColorTxtSel;
SDL_Color gNavColorIcon;
SDL_Color gListColorTxt;
SDL_Color gListColorSubtxt;
SDL_Color gListColorSeq;
SDL_Color gSettingLabelColor;
SDL_Color gStatColorTxt;
SDL_Color gStatColorTxt2;
SDL_Color gMenuColorTxt;
SDL_Color gMenuColorTxtSel;
SDL_Color gPopupColorTitle;
SDL_Color gPopupColorTxt;
SDL_Color gPopupColorBtn;
SDL_Color gHighlightColor;

ThemeImage background;
ThemeImage background_float;
ThemeImage main_logo;
ThemeImage back_logo;
ThemeImage num_bg;
ThemeImage icon_folder;
ThemeImage main_nav_bg;
ThemeImage main_nav_nbg;
ThemeImage main_nav_nbgl;
ThemeImage main_nav_bg2;
ThemeImage main_nav_nbg2;
ThemeImage main_nav_bg3;
ThemeImage main_nav_nbg3;
ThemeImage grid_title_bg;
ThemeImage main_nav_subbg;
ThemeImage main_nav_subnbg;
ThemeImage best_unselect_mask;
ThemeImage best_select_mask;
ThemeImage icon_bg_red;
ThemeImage icon_bg_blue;
ThemeImage icon_bg_orange;
ThemeImage icon_game;
ThemeImage icon_game_type;
ThemeImage stat_l2;
ThemeImage stat_r2;
ThemeImage nav_unselect_mask;
ThemeImage nav_select_mask;
KavlonSurface* background_l2;
KavlonSurface* nav_item_bg;
KavlonSurface* nav_bar_bg;
KavlonSurface* stat_item_bg;
KavlonSurface* stat_bar_bg;
KavlonSurface* list_num;

Mix_Chunk* gKeyChunk;
Mix_Chunk* gEnterChunk;
Mix_Music* gBGMMusic;

const ThemeFontRow kThemeFonts[kThemeFontCount] = {
    {"nav_font1", &gNavFont, 32, "change nav font fail: %s\n"},
    {"nav_font2", &gNavFontIcon, 24, "change nav icon font fail: %s\n"},
    {"content_font1", &gListFontTxt, 36, "change list font fail: %s\n"},
    {"content_font2", &gListFontSubtxt, 24, "change list sub font fail: %s\n"},
    {"content_font3", &gListFontLarge, 48, "change large font fail: %s\n"},
    {"content_font4", &gListFontHuge, 72, "change huge font fail: %s\n"},
    {"content_font5", &gListFontTxtSel, 40, "change list selection font fail: %s\n"},
    {"content_font6", &gListFontSubtxtSel, 28, "change list selection sub font fail: %s\n"},
    {"stat_font1", &gStatFont, 24, "change stat font fail: %s\n"},
    {"menu_font1", &gMenuFont, 36, "change menu font fail: %s\n"},
    {"popup_font1", &gPopupFontTitle, 44, "change popup title font fail: %s\n"},
    {"popup_font2", &gPopupFontTxt, 36, "change popup txt font fail: %s\n"},
    {"popup_font3", &gPopupFontBtn, 36, "change popup btn font fail: %s\n"},
};

namespace {
constexpr SDL_Color kWhite = {255, 255, 255, 255};
constexpr SDL_Color kHalfWhite = {255, 255, 255, 128};
// The green is stored with alpha 0; the text renderer takes it as it is.
constexpr SDL_Color kGreen = {54, 255, 160, 0};
}  // namespace

const ThemeColourRow kThemeColours[kThemeColourCount] = {
    {"nav_color1", &gNavColorTxt, kHalfWhite},
    {"nav_color2", &gNavColorTxtSel, kWhite},
    {"nav_color3", &gNavColorIcon, kWhite},
    {"content_color1", &gListColorTxt, kWhite},
    {"content_color2", &gListColorSubtxt, kHalfWhite},
    {"content_color3", &gListColorSeq, kGreen},
    {"content_color4", &gSettingLabelColor, kGreen},
    {"stat_color1", &gStatColorTxt, kWhite},
    {"stat_color2", &gStatColorTxt2, kGreen},
    {"menu_color1", &gMenuColorTxt, kWhite},
    {"menu_color2", &gMenuColorTxtSel, kWhite},
    {"popup_color1", &gPopupColorTitle, kGreen},
    {"popup_color2", &gPopupColorTxt, kWhite},
    {"popup_color3", &gPopupColorBtn, kWhite},
    {"highlight_color1", &gHighlightColor, kGreen},
};

const ThemeImageRow kThemeImages[kThemeImageCount] = {
    {"skin/bg.png", &background, "background"},
    {"skin/float-win-mask.png", &background_float, "background_float"},
    {"skin/nav-logo.png", &main_logo, "mini_logo"},
    {"skin/icon-back.png", &back_logo, "back_logo"},
    {"skin/list-item-1line-num-bg.png", &num_bg, "num_bg"},
    {"skin/ic-folder.png", &icon_folder, "icon_folder"},
    {"skin/flow-item-bg-f-320.png", &main_nav_bg, "main_nav_bg"},
    {"skin/flow-item-bg-n-250.png", &main_nav_nbg, "main_nav_nbg"},
    {"skin/flow-item-bg-n-320.png", &main_nav_nbgl, "main_nav_nbgl"},
    {"skin/grid-item-bg-f.png", &main_nav_bg2, "main_nav_bg2"},
    {"skin/grid-item-bg-n.png", &main_nav_nbg2, "main_nav_nbg2"},
    {"skin/grid2-item-bg-f.png", &main_nav_bg3, "main_nav_bg3"},
    {"skin/grid2-item-bg-n.png", &main_nav_nbg3, "main_nav_nbg3"},
    {"skin/bg-grid2-title.png", &grid_title_bg, "grid_title_bg"},
    {"skin/grid-item-bg-f.png", &main_nav_subbg, "main_nav_subbg"},
    {"skin/grid-item-bg-n.png", &main_nav_subnbg, "main_nav_subnbg"},
    {"skin/best-mask-unselected.png", &best_unselect_mask, "best_unselect_mask"},
    {"skin/best-mask-selected.png", &best_select_mask, "best_select_mask"},
    {"skin/icon-bg-red.png", &icon_bg_red, "icon_bg_red"},
    {"skin/icon-bg-blue.png", &icon_bg_blue, "icon_bg_blue"},
    {"skin/icon-bg-orange.png", &icon_bg_orange, "icon_bg_orange"},
    {"skin/ic-game.png", &icon_game, "icon_game"},
    {"skin/icon-game-type.png", &icon_game_type, "icon_game_type"},
    {"skin/tips-L2.png", &stat_l2, "stat_l2"},
    {"skin/tips-R2.png", &stat_r2, "stat_r2"},
    {"skin/nav-item-bg-n.png", &nav_unselect_mask, "nav_unselect_mask"},
    {"skin/nav-item-bg-f.png", &nav_select_mask, "nav_select_mask"},
};

KavlonSurface** const kUnthemedImages[kUnthemedImageCount] = {&background_l2, &nav_item_bg, &nav_bar_bg,
                                                              &stat_item_bg,  &stat_bar_bg, &list_num};

namespace {

// The click sound is loaded after this many images.
constexpr int kImagesBeforeClick = 5;
const char kEnterSound[] = "/etc/enter.wav";

void openFonts(const ThemeItem& t) {
    std::string dir = t.path;
    std::string font = t.font;
    for (int i = 0; i < kThemeFontCount; ++i) {
        const ThemeFontRow& row = kThemeFonts[i];
        *row.font = open_font(dir, font, FONT_PATH, t.fontSize[i]);
        if (!*row.font)
            fprintf(stderr, row.failure, TTF_GetError());
    }
}

void closeFonts() {
    for (const ThemeFontRow& row : kThemeFonts) {
        close_font(*row.font);
        *row.font = nullptr;
    }
}

Mix_Chunk* loadSound(const std::string& path) {
    tprintf("Load Music %s\n", path.c_str());
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk)
        fprintf(stderr, "load music %s fail: %s\n", path.c_str(), Mix_GetError());
    return chunk;
}

Mix_Music* loadMusic(const std::string& path) {
    tprintf("Load Music %s\n", path.c_str());
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (!music)
        fprintf(stderr, "load music %s fail: %s\n", path.c_str(), Mix_GetError());
    return music;
}

void deleteImage(KavlonSurface** slot) {
    delete *slot;
    *slot = nullptr;
}

bool isFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The image of row from the theme folder, else from the resources, as the
// image search finds it; the file is decoded when the image is first used.
// An image found nowhere is searched for at once, so that its failure is
// said as the search says it.
void findImage(const std::string& folder, const ThemeImageRow& row) {
    if (isFile(folder + row.file)) {
        const char* fallback = folder == kPorticoResourceDir ? nullptr : kPorticoResourceDir;
        row.image->defer(folder, fallback, row.file, row.name);
        return;
    }
    if (isFile(std::string(kPorticoResourceDir) + row.file)) {
        tprintf("%s/%s open fail, use %s/%s\n", folder.c_str(), row.file, kPorticoResourceDir, row.file);
        row.image->defer(kPorticoResourceDir, nullptr, row.file, row.name);
        return;
    }
    *row.image = LoadKavlonSurface(folder.c_str(), row.file);
    if (!*row.image)
        fprintf(stderr, "open %s fail: %s\n", row.name, SDL_GetError());
}

bool anythingLoaded() {
    for (const ThemeFontRow& row : kThemeFonts)
        if (*row.font)
            return true;
    for (const ThemeImageRow& row : kThemeImages)
        if (row.image->held())
            return true;
    for (KavlonSurface** slot : kUnthemedImages)
        if (*slot)
            return true;
    return gKeyChunk || gEnterChunk || gBGMMusic;
}

bool isDirectory(const char* path) {
    struct stat info;
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

void setThemePath(const std::string& path) {
    char* copy = strdup(path.c_str());
    if (!copy)
        return;
    free(gThemePath);
    gThemePath = copy;
}

std::mutex& themeDecodeLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace

KavlonSurface* ThemeImage::get() const {
    if (!mPending.load(std::memory_order_acquire))
        return mSurface;
    std::lock_guard<std::mutex> hold(themeDecodeLock());
    if (!mPending.load(std::memory_order_relaxed))
        return mSurface;
    const std::string file = std::move(mFile);
    mFile.clear();
    mSurface = LoadKavlonSurface(mFolder.c_str(), nullptr, file.c_str());
    if (!mSurface && mFallback) {
        mSurface = LoadKavlonSurface(mFallback, nullptr, file.c_str());
        if (mSurface)
            tprintf("%s/%s open fail, use %s/%s\n", mFolder.c_str(), file.c_str(), mFallback, file.c_str());
    }
    if (!mSurface)
        fprintf(stderr, "open %s fail: %s\n", mName, SDL_GetError());
    mPending.store(false, std::memory_order_release);
    return mSurface;
}

ThemeImage& ThemeImage::operator=(KavlonSurface* surface) {
    mPending.store(false, std::memory_order_release);
    mFile.clear();
    mSurface = surface;
    return *this;
}

void ThemeImage::defer(std::string folder, const char* fallback, const char* file, const char* name) {
    reset();
    mFolder = std::move(folder);
    mFallback = fallback;
    mFile = file ? file : "";
    mName = name ? name : "";
    mPending.store(!mFile.empty(), std::memory_order_release);
}

void ThemeImage::reset() {
    mPending.store(false, std::memory_order_release);
    delete mSurface;
    mSurface = nullptr;
    mFile.clear();
}

const char* themeFolder() {
    return isDirectory("/mnt/UDISK/Themes") ? "/mnt/UDISK/Themes" : "/mnt/SDCARD/Themes";
}

void init_def_skin(ThemeItem& t) {
    for (int i = 0; i < kThemeFontCount; ++i) t.fontSize[i] = kThemeFonts[i].size;
    for (int i = 0; i < kThemeColourCount; ++i) t.color[i] = kThemeColours[i].value;
    t.path = kPorticoResourceDir;
    t.name = "default";
    init_lang_font();
    t.font = FONT_PATH;
}

void handleThemeItemList(void* list, const char* dir, const char* sub, cJSON* config) {
    const cJSON* name = cJSON_GetObjectItem(config, "name");
    if (!cJSON_IsString(name))
        return;
    ThemeItem t;
    init_def_skin(t);
    t.name = name->valuestring;
    t.path = std::string(dir) + "/" + sub + "/";
    if (const cJSON* preview = cJSON_GetObjectItem(config, "preview"); cJSON_IsString(preview))
        t.preview = preview->valuestring;
    if (const cJSON* font = cJSON_GetObjectItem(config, "font"); cJSON_IsString(font))
        t.font = font->valuestring;
    if (const cJSON* sizes = cJSON_GetObjectItem(config, "fontsize")) {
        for (int i = 0; i < kThemeFontCount; ++i)
            statora::numberItemValue(cJSON_GetObjectItem(sizes, kThemeFonts[i].key), &t.fontSize[i]);
    }
    if (const cJSON* colours = cJSON_GetObjectItem(config, "fontcolor")) {
        for (int i = 0; i < kThemeColourCount; ++i) {
            const cJSON* text = cJSON_GetObjectItem(colours, kThemeColours[i].key);
            SDL_Color colour;
            if (cJSON_IsString(text) && parseFontColor(text->valuestring, colour))
                t.color[i] = colour;
        }
    }
    static_cast<std::vector<ThemeItem>*>(list)->push_back(t);
}

bool parseFontColor(const char* text, SDL_Color& out) {
    if (!text || strlen(text) < 9 || text[0] != '#')
        return false;
    auto pair = [text](int at) {
        const char digits[3] = {text[at], text[at + 1], '\0'};
        return static_cast<Uint8>(strtoul(digits, nullptr, 16));
    };
    out.a = pair(1);
    out.r = pair(3);
    out.g = pair(5);
    out.b = pair(7);
    return true;
}

bool init_skin(ThemeItem& t) {
    // A skin still loaded (init twice without uninit) goes first, so that
    // nothing of it stays open.
    if (anythingLoaded())
        uninit_skin();
    for (int i = 0; i < kThemeColourCount; ++i) *kThemeColours[i].colour = t.color[i];
    tprintf("init_skin %s\n", t.path.c_str());
    init_lang_font();
    openFonts(t);
    for (int i = 0; i < kThemeImageCount; ++i) {
        if (i == kImagesBeforeClick)
            gKeyChunk = loadSound(t.path + "sound/click.wav");
        const ThemeImageRow& row = kThemeImages[i];
        if (row.image == &background) {
            // Drawn by every screen and required by the load: decoded now.
            background = LoadKavlonSurface(t.path.c_str(), row.file);
            if (!background)
                fprintf(stderr, "open %s fail: %s\n", row.name, SDL_GetError());
        } else {
            findImage(t.path, row);
        }
    }
    for (KavlonSurface** slot : kUnthemedImages) *slot = nullptr;
    gEnterChunk = loadSound(kEnterSound);
    gBGMMusic = loadMusic(t.path + "sound/bgm.mp3");
    if (!background || !gListFontTxt)
        return false;
    tprintf("load font height is %d\n", TTF_FontHeight(gListFontTxt));
    return true;
}

bool uninit_skin() {
    for (const ThemeImageRow& row : kThemeImages) row.image->reset();
    for (KavlonSurface** slot : kUnthemedImages) deleteImage(slot);
    closeFonts();
    Mix_FreeMusic(gBGMMusic);
    gBGMMusic = nullptr;
    Mix_FreeChunk(gKeyChunk);
    gKeyChunk = nullptr;
    Mix_FreeChunk(gEnterChunk);
    gEnterChunk = nullptr;
    return true;
}

bool change_lang_font(ThemeItem& t) {
    closeFonts();
    init_lang_font();
    gDefaultTheme.font = FONT_PATH;
    openFonts(t);
    return true;
}

void loadThemes() {
    gThemeList.clear();
    loadListFromDir(&gThemeList, themeFolder(), handleThemeItemList);
    init_def_skin(gDefaultTheme);
}

ThemeItem* findTheme(const char* path) {
    if (!path)
        return nullptr;
    for (ThemeItem& t : gThemeList)
        if (t.path == path)
            return &t;
    return nullptr;
}

ThemeItem& startTheme() {
    if (ThemeItem* stored = findTheme(gThemePath))
        return *stored;
    setThemePath(kPorticoResourceDir);
    return gDefaultTheme;
}

bool switchTheme(ThemeItem& t) {
    setThemePath(t.path);
    gIconCache.clear();
    gBgCache.clear();
    change_lang_font(t);
    uninit_skin();
    bool loaded = init_skin(t);
    if (gBGMMusic)
        Mix_PlayMusic(gBGMMusic, -1);
    return loaded;
}
