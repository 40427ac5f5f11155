#ifndef PANORA_SCREEN_H
#define PANORA_SCREEN_H

// The program's one window and renderer. The picture can be turned by 270
// degrees for a panel mounted on its side: the toolkit then draws into an
// off-screen texture of the logical size and turns it at every flip.

#include <SDL2/SDL.h>

#include "panora/export.h"
#include "panora/surface.h"

PANORA_API extern SDL_Window* sWindow;
PANORA_API extern SDL_Renderer* gRenderer;
// The toolkit's drawing target: a surface's texture, sRotatedTexture, or null
// for the window.
PANORA_API extern SDL_Texture* sTargetTexture;
// Off-screen picture of the logical size when the screen is turned, else null.
PANORA_API extern SDL_Texture* sRotatedTexture;

// Opens the window and renderer for a width x height picture (depth is only
// logged; rotate non-zero turns it). 1 when both exist (and, turned, the
// picture they turn), else 0; nothing is undone on failure.
PANORA_API int ScreenInit(int width, int height, int depth, int rotate);
// Presents the frame, turning it first on a turned screen. 0.
PANORA_API int ScreenUpdateAndFlip();
// Runs the registered release hooks (texture caches), then destroys the
// turned picture, the renderer and the window. 0.
PANORA_API int ScreenUninit();

// Where the following drawing goes: s, or the screen for null. 0.
PANORA_API int SetRenderTarget(KavlonSurface* s);
PANORA_API KavlonSurface* GetRenderTarget();
// A new surface holding the screen's picture as last drawn (the logical
// picture on a turned screen).
PANORA_API KavlonSurface* ScreenSnapshot();

// Kept for programs that link them; nothing in the system calls either.
PANORA_API void lcd_fb_wait_for_vsync();
PANORA_API void lcd_fb_flip();

// Work that must run while the renderer still exists, at ScreenUninit:
// emptying caches of textures. Hooks run newest first, then are forgotten.
// Adding the same pair twice keeps one.
PANORA_API void addScreenReleaseHook(void (*release)(void*), void* arg);
PANORA_API void removeScreenReleaseHook(void (*release)(void*), void* arg);
// Work done with every frame ScreenUpdateAndFlip presents, on the drawing
// thread, just before the picture goes to the display (so it can still be
// read back): a driver that plays input in step with the frames. Hooks run
// in the order added; adding the same pair twice keeps one.
PANORA_API void addScreenPresentHook(void (*present)(void*), void* arg);
PANORA_API void removeScreenPresentHook(void (*present)(void*), void* arg);

#endif
