#ifndef STATORA_PROGRESSBAR_H
#define STATORA_PROGRESSBAR_H

/* The loading bar for emulator front ends: a themed bar over a dimmed
 * screen, drawn on the front end's renderer while a game loads, and the
 * developer's test entry of the bar and the in-game menu. The SDL2,
 * SDL2_image and SDL2_ttf calls resolve to the libraries of the program. */

#include <SDL2/SDL.h>
#include <stdint.h>

#include "statora/export.h"

STATORA_EXTERN_C_BEGIN

typedef struct ProgressBarInfo {
    /* Writes a message into buffer (gShowMsg, size bytes); negative: none.
     * May be NULL. */
    int (*getMessage)(char* buffer, int size);
    /* The current progress; a negative one counts as 0. */
    int (*getProgress)(void);
    /* The progress at which the bar is full; 0 or less: it never fills, and
     * only HideProgressBar ends it. */
    int32_t maxProgress;
} ProgressBarInfo;

#define PROGRESS_MESSAGE_SIZE 128

/* The message buffer handed to getMessage; always terminated after it. */
STATORA_API extern char gShowMsg[PROGRESS_MESSAGE_SIZE];
/* Colour of the percentage, packed red | green << 8 | blue << 16 (0). */
STATORA_API extern uint32_t gProgressTextColor;

/* Draws the bar on the caller's rendering thread about every 28 ms until the
 * progress passes its maximum or HideProgressBar is called: 0 after such an
 * end, -1 when it could not start (a bar already runs, a missing argument,
 * font or image). */
STATORA_API int ShowProgressBar(ProgressBarInfo* info, SDL_Renderer* renderer);
/* Ends the running bar at once; from any thread or timer, at any time (while
 * no bar runs it does nothing, so it never ends a later one). */
STATORA_API void HideProgressBar(void);
/* An SDL timer callback: logs, HideProgressBar, returns 0 (no repeat). */
STATORA_API Uint32 quitbar(Uint32 interval, void* parameter);

/* The test entry's present function: copies the surface into the test
 * window and shows it; does nothing without a surface or outside the test
 * entry. */
STATORA_API void drawFrame(SDL_Surface* surface);
/* The developer's test entry (the program gamemenutest): argv[1] is the
 * mode, 0 (the default) the loading bar for about three seconds, any other
 * the in-game menu, with the full-screen row in mode 1. Returns 0. */
STATORA_API int gameMenuTestMain(int argc, char** argv);

STATORA_EXTERN_C_END

#endif
