#ifndef STATORA_GAMEMENU_H
#define STATORA_GAMEMENU_H

/* The in-game overlay menu for emulator front ends: a full-screen pause menu
 * drawn over a snapshot of the game, with save-state slots, the system
 * volume, full-screen mode and the ways out. It reads the pad from the
 * kernel's input devices itself, so it works whatever event loop the front
 * end runs.
 *
 * Not included by statora.h: getLangIndexNum, getDefLang and open_font have
 * the names of the toolkit's own functions, and a program includes this
 * header or the toolkit's, not both. The SDL2, SDL2_image and SDL2_ttf calls
 * resolve to the libraries of the program. */

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <stdint.h>

#include "statora/export.h"
#include "statora/langstrs.h"

STATORA_EXTERN_C_BEGIN

typedef struct cJSON cJSON;

/* Filled by the front end. Only toggleFullscreen and isFullscreen may be
 * NULL (then the "Fullscreen" row is not shown). */
typedef struct GameMenuInfo {
    /* Writes the numbers of the slots holding a save (at most count of
     * them, each 0..count-1) and returns how many. */
    int (*getSavedSlots)(int count, int* slots);
    /* Path of the slot's thumbnail picture, on the heap (the menu frees it),
     * or NULL. */
    char* (*getThumbPath)(int slot);
    /* Save or load the slot; negative on failure. */
    int (*saveSlot)(int slot);
    int (*loadSlot)(int slot);
    /* Called before the menu returns for "Exit Game". */
    void (*exitGame)(void);
    void (*toggleFullscreen)(void);
    /* 1 while the game is shown full-screen. */
    int (*isFullscreen)(void);
    /* Number of save slots, 1..100. */
    int32_t slotCount;
} GameMenuInfo;

/* Results of ShowMenu. */
#define SHOW_MENU_FAILED 0   /* the menu did not open: show your own */
#define SHOW_MENU_RESUME 1   /* resume the game */
#define SHOW_MENU_ADVANCED 2 /* open the front end's own menu */
#define SHOW_MENU_NETPLAY 3  /* start network play */

/* Runs the menu until it closes, on the calling thread (callbacks run on
 * it). screen: the 1280x720 32-bit surface drawn into; snapshot: the game's
 * picture behind the menu, or NULL (the screen as the menu found it is used);
 * title: not shown; present: called with screen after each frame. One menu
 * at a time per process. */
STATORA_API int ShowMenu(GameMenuInfo* info, SDL_Surface* screen, SDL_Surface* snapshot, const char* title,
                         void (*present)(SDL_Surface*));

/* The rows of the main view, in order. */
enum GameMenuItem {
    MENU_ITEM_CONTINUE = 0,
    MENU_ITEM_SAVE,
    MENU_ITEM_LOAD,
    MENU_ITEM_VOLUME,
    MENU_ITEM_ADVANCED,
    MENU_ITEM_NETPLAY,
    MENU_ITEM_FULLSCREEN,
    MENU_ITEM_EXIT,
    MENU_ITEM_COUNT
};

/* Which rows show (1) and their labels, filled at every opening. The
 * "Volume" row keeps what the front end set before the call (0: hidden). */
STATORA_API extern int sMenuShow[MENU_ITEM_COUNT];
STATORA_API extern const char* sMenuText[MENU_ITEM_COUNT];

enum GameMenuView { MENU_VIEW_MAIN = 0, MENU_VIEW_SAVE, MENU_VIEW_LOAD };

/* The menu's state, reset at every opening. */
typedef struct GameMenuState {
    int selected;      /* selected row of the main view */
    int firstShown;    /* first row drawn */
    int savePos;       /* position in the save ring */
    int loadPos;       /* position in the load ring */
    int savedCount;    /* slots holding a save */
    char notice[32];   /* notification, at most 31 bytes, whole characters */
    int64_t noticeMs;  /* wall-clock milliseconds when it was set */
    int fullscreen;    /* the game's full-screen state */
    int view;          /* a GameMenuView */
    const cJSON* lang; /* the short language file drawn with, or NULL */
} GameMenuState;

/* Text colours, packed red | green << 8 | blue << 16. */
STATORA_API extern uint32_t gMenuTextColor;          /* 0xF0F0F0 */
STATORA_API extern uint32_t gMenuTextSelColor;       /* 0xF0F0F0, the selected row */
STATORA_API extern uint32_t gMenuTextSelShadowColor; /* 0, shadows */
STATORA_API extern uint32_t gMenuTitleColor;         /* 0xF0F0F0 */
STATORA_API extern uint32_t gStatTextColor;          /* 0xF0F0F0 */
STATORA_API extern uint32_t gStatIconTextColor;      /* 0x808080 */

/* The short language file "<dir>/lang/<language>.short" (at most 127
 * characters; a language with '/' is refused): a JSON object of texts named
 * by their decimal id, 88 to 212, the ones the menu draws. NULL when it is
 * missing or not such an object (then the built-in texts are used). */
STATORA_API cJSON* initShortLangJSON(const char* dir, const char* language);
STATORA_API void uninitShortLangJSON(cJSON* json);
/* The text of id `index`: "wrongbeef" outside 0..212; from the file when one
 * is given (NULL when it lacks the id or holds no string there), else the
 * built-in text. Item names follow the localised lookup (statora/json.h). */
STATORA_API const char* getLangInJSON(const cJSON* json, int index);
/* 213, the number of built-in texts. */
STATORA_API int getLangIndexNum(void);
/* The built-in text, or NULL above 212. */
STATORA_API const char* getDefLang(unsigned index);
/* The first id whose built-in text begins `text`, or -1 (also for NULL). */
STATORA_API int getDefLangIndex(const char* text);
/* Fills sMenuText from the state's language texts and sMenuShow from info
 * (see sMenuShow). */
STATORA_API void initMenuText(GameMenuInfo* info, GameMenuState* state);

/* "<theme dir>/<file>", else "<fallback dir>/<file>" (each at most 127
 * characters; a NULL theme dir is skipped). NULL when neither opens. */
STATORA_API TTF_Font* open_font(const char* themeDir, const char* fallbackDir, const char* file, int size);
STATORA_API SDL_Surface* open_image(const char* themeDir, const char* fallbackDir, const char* file);
/* Draws UTF-8 text blended onto surface in the rectangle (position, size):
 * align 0 at its top left, 1 centred both ways, 2 at its top right; with
 * shadow a copy in gMenuTextSelShadowColor first, 1 px right and 2 px down.
 * Returns the text's width, 0 when nothing is drawn. */
STATORA_API int draw_menu_string(SDL_Surface* surface, TTF_Font* font, SDL_Point position, SDL_Point size,
                                 const char* text, uint32_t colour, int align, int shadow);
/* Closes the input device the running menu opened under path: 0, or -1 when
 * it has none such. */
STATORA_API int close_device(const char* path);
/* Sets the notification (cut to 31 bytes, never inside a character; NULL
 * empties it) and stamps it with the time; clearnotify empties it. */
STATORA_API void notify(GameMenuState* state, const char* text);
STATORA_API void clearnotify(GameMenuState* state);

STATORA_EXTERN_C_END

#endif
