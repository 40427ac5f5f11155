#include "panel.h"

namespace veilpane {

void initJoyStick() {}
void closeJoyStick() {}
void osd_ui_load_res(const char*) {}
void osd_ui_free_res() {}
void do_osd_input_thread() {}
void osd_layout_load() {}
void osd_layout_relayout() {}
void osd_ui_load_widget_res() {}
int osd_widget_count() {
    return 0;
}
void osd_init_widgets() {}
void osd_update_widgets() {}
void osd_compose_bg(SDL_Surface*) {}
void osd_render(SDL_Surface*, SDL_Surface*) {}
int osd_input() {
    return 1;
}
void osd_close_widgets() {}

}  // namespace veilpane
