// The widget panel's operations as the daemon calls them: its pictures and
// background canvas, its widgets and their scripts, its keys and drawing.
// The widgets themselves, their grid and focus are in widgets.h.
#pragma once

#include <SDL2/SDL.h>

namespace veilpane {

struct OsdWidget;

// Joysticks: every one closed and opened again (at most 16); all closed.
void initJoyStick();
void closeJoyStick();
// The panel's pictures by the theme directory rule and its font, and their
// release.
void osd_ui_load_res(const char* theme);
void osd_ui_free_res();
// Starts the input thread, which waits for SDL events and leaves the key
// they give as the pending key; stopped (and joined) before SDL ends.
void do_osd_input_thread();
void osd_stop_input_thread();
// The input thread's handling of one event: the joysticks opened again on
// a device coming or going; while the panel is shown, the key the event
// gives (if any) left as the pending key. Whether the panel was shown.
bool osd_input_event(const SDL_Event& event);
// The key an event gives: 1 confirm (A), 2 cancel (B), 3 X, 4 Y, 5 up,
// 6 down, 7 left, 8 right, 0 none.
int osd_event_key(const SDL_Event& event);
// Leaves `key` as the pending key (a key not yet handled is replaced).
void osd_post_key(int key);
int osd_pending_key();
// Packages, layout, placement and the widgets' icons.
void osd_layout_load();
void osd_layout_relayout();
void osd_ui_load_widget_res();
// The loaded packages' count.
int osd_widget_count();
// First run of every placed widget (its control script, an app widget's
// canvas and FIFO), and the periodic update (its update script, its
// status read again).
void osd_init_widgets();
void osd_update_widgets();
void osd_init_widget(OsdWidget* w);
void osd_update_widget(OsdWidget* w);
// An app widget's canvas and FIFO set up again where they are missing (or
// the FIFO's reader went away), as at its first run.
void osd_app_connect(OsdWidget* w);
// Writes one command line ("enable\n", ...) into the widget's FIFO, when it
// is open: the write's result, or -1.
int osd_widget_command(OsdWidget* w, const char* line);
void osd_close_fifo(OsdWidget* w);
// The background canvas composed once, and the panel canvas drawn each pass.
void osd_compose_bg(SDL_Surface* background);
void osd_render(SDL_Surface* canvas, SDL_Surface* background);
// A slider's bar width for its status value "VALUE/MAXIMUM" (50 and 100
// when missing): value x 385 / maximum + 15, the value held to
// 0..maximum; 15 for a maximum of 0 or less.
int osd_slider_bar_width(const char* value);
// The pending key handled: whether the panel is to be redrawn (always).
int osd_input();
void handle_ok();
void handle_cancel();
// Every widget released: FIFOs closed, canvases unmapped, icons freed.
void osd_close_widgets();

}  // namespace veilpane
