// Pictures, fonts and canvases of the panel and the toasts.
//
// Every picture and font is opened only when it is a regular file: a FIFO
// named as a picture or font would stop the daemon's loop for ever. Pictures
// are converted to 32-bit ARGB on loading.
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <stdint.h>

namespace veilpane {

// The picture at `path`, or null (no log line).
SDL_Surface* osd_load_picture(const char* path);
// The font at `path` at `size`, or null (no log line).
TTF_Font* osd_load_font(const char* path, int size);

// The theme directory rule: `name` under the theme directory when that
// begins with '/', else, or when it is not there, `name` relative to the
// working directory (the built-in resources). Logs "osd_ui_load_pic load
// PATH" for each place tried, then the picture or "osd_ui_load_pic failed".
SDL_Surface* osd_ui_load_pic(const char* theme, const char* name);

// `part` of `picture` (all of it when null) drawn over `target` at (x, y),
// clipped to the target, as SDL blends: a pixel of alpha 255 replaces,
// one of alpha 0 leaves, others mix. Both ARGB8888 (else SDL's blit does
// it). The panel's pictures go through here on every frame.
void osd_blend(SDL_Surface* picture, const SDL_Rect* part, SDL_Surface* target, int x, int y);

// A 1280x720 ARGB canvas over `pixels` (pitch 5120), or of its own memory
// when `pixels` is null; cleared. Null when SDL cannot make it.
SDL_Surface* osd_make_canvas(void* pixels);

// `text` rendered blended in `color`, cut at the last character that fits
// in `maxWidth` pixels; null for an empty text or a failure.
SDL_Surface* osd_render_text(TTF_Font* font, const char* text, SDL_Color color, int maxWidth);

// Copies at most `size` - 1 bytes of `text` into `field` and terminates
// it, never cutting a UTF-8 character in two.
void osd_copy_text(char* field, size_t size, const char* text);

}  // namespace veilpane
