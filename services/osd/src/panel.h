// The widget panel's operations as the daemon calls them: its pictures and
// background canvas, its widgets and their scripts, its keys and drawing.
// The widgets themselves come with the widget panel; until then the panel
// has none: these calls do nothing and the panel shows an empty canvas.
#pragma once

#include <SDL2/SDL.h>

namespace veilpane {

// Joysticks: closed and opened again.
void initJoyStick();
void closeJoyStick();
// The panel's pictures by the theme directory rule, and their release.
void osd_ui_load_res(const char* theme);
void osd_ui_free_res();
// The input thread, waiting for SDL events.
void do_osd_input_thread();
// Packages, layout, placement and the widgets' icons.
void osd_layout_load();
void osd_layout_relayout();
void osd_ui_load_widget_res();
// The shown widgets' count, first run and periodic update.
int osd_widget_count();
void osd_init_widgets();
void osd_update_widgets();
// The background canvas composed once, and the panel canvas drawn each pass.
void osd_compose_bg(SDL_Surface* background);
void osd_render(SDL_Surface* canvas, SDL_Surface* background);
// The pending key handled: whether the panel is to be redrawn.
int osd_input();
// The command FIFOs of the app widgets closed.
void osd_close_widgets();

}  // namespace veilpane
