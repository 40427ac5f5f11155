// The launcher's look: a theme is a folder holding a config.json (name,
// preview, font, font sizes, font colours), images under "skin/" and sounds
// under "sound/"; the built-in theme is the launcher's resource folder
// "../res/". The theme loaded last fills the globals below, which all of the
// launcher's drawing takes its fonts, colours, images and click sounds from.
//
// One table each for the fonts, the colours and the images drives the
// built-in defaults, the parsing of config.json, the loading, the failure
// messages and the release. Everything here runs on the UI thread; between
// uninit_skin and the next init_skin the globals are not used.
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <SDL2/SDL_ttf.h>
#include <cjson/cJSON.h>

#include <atomic>
#include <string>
#include <vector>

#include <panora/surface.h>

inline constexpr int kThemeFontCount = 13;
inline constexpr int kThemeColourCount = 15;
inline constexpr int kThemeImageCount = 27;
// The image slots no theme fills (kept empty by every load).
inline constexpr int kUnthemedImageCount = 6;

// One theme, copied by value into the list. The sizes and colours are in the
// order of the font and colour tables.
struct ThemeItem {
    std::string name;
    // The folder with a trailing "/" ("../res/" for the built-in theme);
    // every image, sound and relative font name is looked up under it.
    std::string path;
    std::string preview;
    // Relative to path, or absolute when it begins with "/".
    std::string font;
    int fontSize[kThemeFontCount];
    SDL_Color color[kThemeColourCount];
};

// The themes found at start-up and the built-in one, kept for the run.
extern std::vector<ThemeItem> gThemeList;
extern ThemeItem gDefaultTheme;

// Fonts, in table order.
extern TTF_Font* gNavFont;
extern TTF_Font* gNavFontIcon;
extern TTF_Font* gListFontTxt;
extern TTF_Font* gListFontSubtxt;
extern TTF_Font* gListFontLarge;
extern TTF_Font* gListFontHuge;
extern TTF_Font* gListFontTxtSel;
extern TTF_Font* gListFontSubtxtSel;
extern TTF_Font* gStatFont;
extern TTF_Font* gMenuFont;
extern TTF_Font* gPopupFontTitle;
extern TTF_Font* gPopupFontTxt;
extern TTF_Font* gPopupFontBtn;

// Colours, in table order.
extern SDL_Color gNavColorTxt;
extern SDL_Color gNavColorTxtSel;
extern SDL_Color gNavColorIcon;
extern SDL_Color gListColorTxt;
extern SDL_Color gListColorSubtxt;
extern SDL_Color gListColorSeq;
extern SDL_Color gSettingLabelColor;
extern SDL_Color gStatColorTxt;
extern SDL_Color gStatColorTxt2;
extern SDL_Color gMenuColorTxt;
extern SDL_Color gMenuColorTxtSel;
extern SDL_Color gPopupColorTitle;
extern SDL_Color gPopupColorTxt;
extern SDL_Color gPopupColorBtn;
extern SDL_Color gHighlightColor;

// A theme image. init_skin finds its file; the picture is decoded where it
// is first looked at (drawn, measured, tested for null), so a start-up
// decodes only what its first screens show. It reads as the surface it
// holds, null when the file is missing or does not decode.
class ThemeImage {
public:
    ThemeImage() = default;
    ThemeImage(const ThemeImage&) = delete;
    ThemeImage& operator=(const ThemeImage&) = delete;

    KavlonSurface* get() const;
    operator KavlonSurface*() const { return get(); }
    KavlonSurface* operator->() const { return get(); }
    // Holds surface (owned from now on) in place of anything before; as
    // with a plain pointer, what it held is not deleted.
    ThemeImage& operator=(KavlonSurface* surface);
    // Holds the file folder + file, decoded at first use; when that fails,
    // fallback + file is tried (logged as the image search logs it) unless
    // fallback is null. name is the slot's name in the failure message.
    void defer(std::string folder, const char* fallback, const char* file, const char* name);
    // Whether a picture is held or waits to be decoded (decodes nothing).
    bool held() const { return mSurface || mPending.load(std::memory_order_acquire); }
    // Deletes the picture and forgets a pending file.
    void reset();

private:
    mutable KavlonSurface* mSurface = nullptr;
    // A file waits to be decoded; the ROM list's fetch thread asks for row
    // icons beside the UI thread, so the first use is decoded under a lock.
    mutable std::atomic<bool> mPending{false};
    mutable std::string mFolder;
    mutable std::string mFile;
    const char* mFallback = nullptr;
    const char* mName = "";
};

// Images, in load order; null when the theme and "../res/" lack the file.
extern ThemeImage background;
extern ThemeImage background_float;
extern ThemeImage main_logo;
extern ThemeImage back_logo;
extern ThemeImage num_bg;
extern ThemeImage icon_folder;
extern ThemeImage main_nav_bg;
extern ThemeImage main_nav_nbg;
extern ThemeImage main_nav_nbgl;
extern ThemeImage main_nav_bg2;
extern ThemeImage main_nav_nbg2;
extern ThemeImage main_nav_bg3;
extern ThemeImage main_nav_nbg3;
extern ThemeImage grid_title_bg;
extern ThemeImage main_nav_subbg;
extern ThemeImage main_nav_subnbg;
extern ThemeImage best_unselect_mask;
extern ThemeImage best_select_mask;
extern ThemeImage icon_bg_red;
extern ThemeImage icon_bg_blue;
extern ThemeImage icon_bg_orange;
extern ThemeImage icon_game;
extern ThemeImage icon_game_type;
extern ThemeImage stat_l2;
extern ThemeImage stat_r2;
extern ThemeImage nav_unselect_mask;
extern ThemeImage nav_select_mask;
// Always empty: drawing code that tests them finds no image.
extern KavlonSurface* background_l2;
extern KavlonSurface* nav_item_bg;
extern KavlonSurface* nav_bar_bg;
extern KavlonSurface* stat_item_bg;
extern KavlonSurface* stat_bar_bg;
extern KavlonSurface* list_num;

// The key click (the theme's "sound/click.wav"), the confirm sound
// ("/etc/enter.wav") and the background music (the theme's
// "sound/bgm.mp3"); each null when missing.
extern Mix_Chunk* gKeyChunk;
extern Mix_Chunk* gEnterChunk;
extern Mix_Music* gBGMMusic;

// The tables. Fonts: the key under "fontsize", the global, the built-in
// size and the message printed when it opens from nowhere.
struct ThemeFontRow {
    const char* key;
    TTF_Font** font;
    int size;
    const char* failure;
};
// Colours: the key under "fontcolor", the global, the built-in colour.
struct ThemeColourRow {
    const char* key;
    SDL_Color* colour;
    SDL_Color value;
};
// Images: the file under the theme folder, the global, the name its failure
// message gives.
struct ThemeImageRow {
    const char* file;
    ThemeImage* image;
    const char* name;
};
extern const ThemeFontRow kThemeFonts[kThemeFontCount];
extern const ThemeColourRow kThemeColours[kThemeColourCount];
extern const ThemeImageRow kThemeImages[kThemeImageCount];
extern KavlonSurface** const kUnthemedImages[kUnthemedImageCount];

// The theme folder on the device: "/mnt/UDISK/Themes" when it exists, else
// "/mnt/SDCARD/Themes".
const char* themeFolder();

// The built-in theme: the default sizes and colours, "../res/", "default",
// and the language's font file (init_lang_font); preview is kept.
void init_def_skin(ThemeItem& t);
// The folder loader's parser for theme folders (loadListFromDir): appends
// the theme of dir/sub/ to the vector of ThemeItem list when config has a
// string "name"; sizes and colours it does not give (or gives wrongly) keep
// the built-in ones, and without "font" the language's font file of now.
void handleThemeItemList(void* list, const char* dir, const char* sub, cJSON* config);
// "#AARRGGBB" (anything after the ninth character ignored) into out; false,
// out untouched, for a null text, one shorter than nine characters or one
// without the "#".
bool parseFontColor(const char* text, SDL_Color& out);

// Loads t into the globals (releasing a skin still loaded first): colours,
// the 13 fonts (t's font, else "../res/" and the language's font), the
// images (theme folder, then "../res/") and the sounds. True when the
// background and the list font loaded.
bool init_skin(ThemeItem& t);
// Releases every image, font and sound of the skin; true.
bool uninit_skin();
// Reopens the 13 fonts from t for the current language; the built-in theme
// takes the language's font file first. True.
bool change_lang_font(ThemeItem& t);

// Start-up: gThemeList from themeFolder(), then gDefaultTheme.
void loadThemes();
// The theme of gThemeList whose folder is path, byte for byte; null when
// none is (or path is null).
ThemeItem* findTheme(const char* path);
// The theme the start-up loads: the one gThemePath names, else the built-in
// theme, with gThemePath then "../res/".
ThemeItem& startTheme();
// A theme switch as the theme menu makes it: gThemePath becomes t's folder,
// the icon and background caches are emptied, the fonts reopened, the skin
// released and t's loaded, and the background music started again (looping).
// init_skin's result.
bool switchTheme(ThemeItem& t);
