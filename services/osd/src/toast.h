// Toast messages: one JSON document at a time in "/tmp/kavlon_osd/osd_toast_msg",
// up to 16 toasts on screen, drawn into the landscape toast canvas, turned
// into the toast layer by the 2D engine, each counted down and the layer
// hidden one pass after the last has gone.
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <stdint.h>

#include "services/clock.h"

namespace veilpane {

inline constexpr const char* kToastFile = "/tmp/kavlon_osd/osd_toast_msg";
inline constexpr int kToastSlots = 16;
// The largest font size a toast may ask for (larger: this size): text
// taller than the canvas is never shown whole anyway.
inline constexpr int kToastFontSizeMax = 720;
// Text wider than this is cut at the last character that fits.
inline constexpr int kToastTextWidthMax = 2 * 1280;

enum OsdToastType {
    OSD_TOAST_NONE = 0,
    OSD_TOAST_INFO,
    OSD_TOAST_ERROR,
    OSD_TOAST_WARNING,
    OSD_TOAST_SUCCESS,
    OSD_TOAST_VOLUME,
    OSD_TOAST_BACKLIGHT,
    OSD_TOAST_BATTERYLOW,
    OSD_TOAST_CHARGERON,
    OSD_TOAST_CHARGEROFF,
    OSD_TOAST_TYPE_COUNT
};

// One toast: the document's values, then what the slot owns. All zero is a
// free slot.
struct OsdToastSlot {
    char id[64];
    int32_t type;
    int32_t x, y, w, h;
    int32_t size;
    int32_t remaining;  // milliseconds; starts as "duration"
    char message[1024];
    char bg[260], icon[260], font[260];
    int32_t fontsize;
    uint32_t fontcolor;  // 0xAARRGGBB
    uint64_t start;      // microseconds since boot when put into its slot
    SDL_Surface* sdlbg;
    SDL_Surface* sdlicon;
    TTF_Font* sdlfont;
};

// The document as a toast (`toast` zeroed first; texts cut to their fields,
// never inside a character): whether it is taken (w and h at least 8,
// duration at least 1, a message).
bool osd_msg_parse(const char* text, OsdToastSlot* toast);
// "type" as OsdToastType: 0 for any other text.
int osd_msg_type(const char* text);
// 0xAARRGGBB as a text colour.
SDL_Color argb_to_sdl_color(uint32_t argb);

// The slot a toast with `id` goes to in `slots` (see osd_msg_add); `same`
// tells whether a slot held that id.
int osd_msg_find_slot(const OsdToastSlot slots[kToastSlots], const char* id, bool* same = nullptr);
// Drawn (w and h at least 8, time left, and a message or a picture of its own).
bool is_osd_msg_toast_valid(const OsdToastSlot& toast);

// The module, over the toast canvas and the built-in pictures of `theme`
// (the theme directory rule). Every slot emptied; the counts are kept, so
// toasts dropped by a restart are cleared from the layer by the next pass.
void osd_msg_init(const char* theme);
void osd_msg_exit();
// Where the count-down and the start times take the time from (the boot
// clock, counting time asleep, unless a test sets another).
void osd_msg_set_clock(services::Clock* clock);

// The three steps of each pass of the main loop.
void osd_msg_check_cmd();
void osd_msg_check_timeout();
void osd_msg_check_show();
// Some slot is drawn.
bool kavlon_osd_is_msg_actived();

// Puts a toast into its slot (taking over nothing of `toast` but its
// values) and, with redraw, redraws the canvas.
void osd_msg_add(const OsdToastSlot& toast, bool redraw);
// Clears the canvas, draws every valid slot and turns it into the layer.
void osd_msg_update();
void osd_msg_remove(int slot, bool redraw);
// The toast's own pictures and font loaded into it.
void osd_msg_load_toast(OsdToastSlot* toast);
void osd_msg_draw_toast(const OsdToastSlot& toast);
void osd_msg_draw_toast_to(SDL_Surface* target, const OsdToastSlot& toast);
// The canvas turned into the toast layer, when forced or some slot is valid.
void osd_msg_flip(bool force);

// The module's state, for tests.
const OsdToastSlot* osd_msg_slots();
int osd_msg_count();
SDL_Surface* osd_msg_canvas();

}  // namespace veilpane
