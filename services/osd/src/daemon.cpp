#include "daemon.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>

#include <thread>

#include "grab.h"
#include "layers.h"
#include "panel.h"
#include "resources.h"
#include "services/files.h"
#include "statora/flagfile.h"
#include "statora/keyshm.h"
#include "statora/logger.h"
#include "toast.h"

namespace veilpane {

std::atomic<int> g_exit{0};

namespace {

constexpr int kBusySleepMs = 33;  // about 30 passes a second while something is on screen
constexpr int kIdleSleepMs = 200;
constexpr int kUpdateStepMs = 33;
constexpr int kUpdatePeriodMs = 1000;

struct Daemon {
    services::Clock* clock = &services::systemClock();
    char theme[1024] = "";
    int updateMs = 0;
    bool sdl = false;
    bool suspended = false;             // the last pass found the system suspended
    SDL_Surface* canvas = nullptr;      // the panel, over frame-buffer slot 2
    SDL_Surface* background = nullptr;  // composed once per theme
    // Counts the openings, so that the remover of a closed panel's shown
    // flag leaves the flag of a panel opened again alone.
    std::atomic<unsigned> openings{0};
};
Daemon sDaemon;

void onTerm(int) {
    g_exit = 1;
}

// The first line of the theme file (at most 1023 bytes): false when there
// is none to read.
bool readThemeFile(char* into) {
    char text[1024];
    if (services::read_to_buf(kThemeFile, text, sizeof text - 1) < 0)
        return false;
    text[strcspn(text, "\n")] = '\0';
    memcpy(into, text, sizeof text);
    return true;
}

bool isFolder(const char* path) {
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

void themeChange() {
    if (!statora::flagExists(kThemeFile))
        return;
    char theme[1024];
    if (readThemeFile(theme) && isFolder(theme)) {
        memcpy(sDaemon.theme, theme, sizeof theme);
        osd_ui_free_res();
        osd_ui_load_res(sDaemon.theme);
        osd_compose_bg(sDaemon.background);
        osd_msg_exit();
        osd_msg_init(sDaemon.theme);
    }
    statora::removeFlag(kThemeFile);
}

void unlink_osd_show_up_thread(unsigned opening) {
    services::Clock* clock = sDaemon.clock;
    std::thread([clock, opening] {
        clock->sleepMs(kShownFlagDelayMs);
        if (sDaemon.openings.load() == opening)
            statora::removeFlag(kShownFlag);
    }).detach();
}

}  // namespace

void osd_open_panel() {
    ++sDaemon.openings;
    statora::createFlag(kShownFlag);
    kavlon_osd_show_osd(1, 250);
    statora::removeFlag(kShowRequest);
    sDaemon.clock->sleepMs(100);
    input_grab_all();
}

bool input_is_pressed() {
    return statora::flagExists(kKeysHeldFlag);
}

bool is_system_suspend() {
    return statora::flagExists(kSystemSuspendFlag);
}

void osd_close_panel() {
    input_release_all();
    kavlon_osd_show_osd(0, 0);
    unlink_osd_show_up_thread(sDaemon.openings.load());
}

const char* osd_theme() {
    return sDaemon.theme;
}

void osd_use_clock(services::Clock& clock) {
    sDaemon.clock = &clock;
}

services::Clock& osd_clock() {
    return *sDaemon.clock;
}

void osd_start(services::Clock& clock) {
    osd_use_clock(clock);
    struct sigaction term {};
    term.sa_handler = onTerm;
    term.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &term, nullptr);
    sigaction(SIGINT, &term, nullptr);
    signal(SIGPIPE, SIG_IGN);  // a widget's FIFO nobody reads any more
    if (!services::makeSharedFolder(kOsdFolder))
        tprintf("cannot create %s: %s\n", kOsdFolder, strerror(errno));
    InitKeyShm(&gShmInfo);

    tprintf("KAVLON OSD Daemon build %s\n", __DATE__ " " __TIME__);
    tg2d_init();
    kavlon_osd_init_layers();

    tprintf("osd_ui_init\n");
    sDaemon.sdl = SDL_Init(SDL_INIT_JOYSTICK) == 0;
    if (!sDaemon.sdl) {
        tprintf("Couldn't initialize SDL: %s\n", SDL_GetError());
        tprintf("no panel: toasts only\n");
    } else {
        sDaemon.canvas = osd_make_canvas(kavlon_get_layer_vaddr(kSlotPanelCanvas));
        tprintf("osd canvas=%p\n", static_cast<void*>(sDaemon.canvas));
        sDaemon.background = osd_make_canvas(nullptr);
        tprintf("osd canvas bg=%p\n", static_cast<void*>(sDaemon.background));
        initJoyStick();
    }
    // The toasts need fonts with or without the panel.
    if (TTF_Init() != 0)
        tprintf("TTF_Init: %s\n", TTF_GetError());

    tprintf("osd_input_init\n");
    if (statora::flagExists(kThemeFile)) {
        readThemeFile(sDaemon.theme);
        statora::removeFlag(kThemeFile);
    }
    if (sDaemon.sdl) {
        osd_ui_load_res(sDaemon.theme);
        do_osd_input_thread();

        tprintf("osd_load_config\n");
        osd_layout_load();
        osd_layout_relayout();
        osd_ui_load_widget_res();
        osd_init_widgets();
        tprintf("%d widgets loaded\n", osd_widget_count());

        tprintf("osd_compose_bg\n");
        osd_compose_bg(sDaemon.background);
    }
    tprintf("osd_msg_init %s\n", sDaemon.theme);
    osd_msg_init(sDaemon.theme);
    if (sDaemon.sdl) {
        tprintf("osd_render\n");
        osd_render(sDaemon.canvas, sDaemon.background);
    }
    tprintf("osd run\n");
}

void osd_loop_pass() {
    services::Clock& clock = *sDaemon.clock;
    if (is_system_suspend()) {
        // Requests and toasts wait; so does the loop.
        if (!sDaemon.suspended)
            tprintf("system suspended: requests and toasts wait\n");
        sDaemon.suspended = true;
        clock.sleepMs(kIdleSleepMs);
        return;
    }
    if (sDaemon.suspended)
        tprintf("system resumed\n");
    sDaemon.suspended = false;
    themeChange();
    if (kavlon_osd_is_actived() && osd_input() && sDaemon.canvas)
        osd_render(sDaemon.canvas, sDaemon.background);
    sDaemon.updateMs += kUpdateStepMs;
    if (sDaemon.updateMs >= kUpdatePeriodMs) {
        sDaemon.updateMs = 0;
        osd_update_widgets();
    }
    if (statora::flagExists(kShowRequest) && !input_is_pressed())
        osd_open_panel();
    if (statora::flagExists(kHideRequest)) {
        input_release_all();
        kavlon_osd_show_osd(0, 0);
        statora::removeFlag(kHideRequest);
        unlink_osd_show_up_thread(sDaemon.openings.load());
    }
    if (sDaemon.canvas && kavlon_osd_is_actived() && kavlon_layers_ready())
        tg2d_rotate_90_argb8888(kavlon_get_layer_paddr(kSlotPanelCanvas),
                                kavlon_get_layer_paddr(kSlotPanelLayer), kCanvasWidth, kCanvasHeight);
    osd_msg_check_cmd();
    osd_msg_check_timeout();
    osd_msg_check_show();
    clock.sleepMs(kavlon_osd_is_actived() || kavlon_osd_is_msg_actived() ? kBusySleepMs : kIdleSleepMs);
}

void osd_exit() {
    osd_stop_input_thread();
    osd_close_widgets();
    osd_ui_free_res();
    if (statora::flagExists(kGrabFlag))
        input_release_all();
    osd_msg_exit();
    kavlon_osd_exit_layers();
    SDL_FreeSurface(sDaemon.canvas);
    SDL_FreeSurface(sDaemon.background);
    sDaemon.canvas = sDaemon.background = nullptr;
    if (sDaemon.sdl)
        closeJoyStick();
    TTF_Quit();
    SDL_Quit();
    statora::removeFlag(kShownFlag);
    UninitKeyShm(&gShmInfo);
    tprintf("osd_exit\n");
}

int osd_main() {
    initLogger(1);
    osd_start(services::systemClock());
    while (!g_exit.load()) osd_loop_pass();
    osd_exit();
    return 0;
}

}  // namespace veilpane
