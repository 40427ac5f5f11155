// veilpane, the on-screen display daemon: its start-up, its main loop, the
// flag files through which other programs open and close the panel, the
// theme change, the input grab while the panel is open and the waiting
// while the screen is off.
#pragma once

#include <atomic>

#include "services/clock.h"

namespace veilpane {

inline constexpr const char* kOsdFolder = "/tmp/kavlon_osd";
inline constexpr const char* kShowRequest = "/tmp/show_dezu";
inline constexpr const char* kHideRequest = "/tmp/hide_dezu";
inline constexpr const char* kShownFlag = "/tmp/kavlon_osd/dezu_show_up";
inline constexpr const char* kThemeFile = "/tmp/kavlon_osd/theme_file";
inline constexpr const char* kKeysHeldFlag = "/tmp/kavlon_osd/keypressedcount";
inline constexpr const char* kSystemSuspendFlag = "/tmp/system_suspend";

// How long the shown flag outlasts a close.
inline constexpr int kShownFlagDelayMs = 200;

// Set by SIGTERM: the loop ends after its pass and the daemon cleans up.
extern std::atomic<int> g_exit;

// Keys are held ("/tmp/kavlon_osd/keypressedcount").
bool input_is_pressed();
// The screen is off ("/tmp/system_suspend").
bool is_system_suspend();

// The panel opened: the shown flag made, the fade-in started, the open
// request removed, and 100 ms later the input devices grabbed.
void osd_open_panel();
// The panel closed at once: the grabs released, the layer hidden and the
// shown flag removed 200 ms later (unless the panel opened again since).
void osd_close_panel();

// The theme directory the daemon uses ("" until a theme file came).
const char* osd_theme();

// The start-up after the logger: folders, the settings record, 2D engine,
// layers, SDL, theme, panel and toasts, all on `clock`.
void osd_start(services::Clock& clock);
// The clock the loop sleeps on (set by osd_start), which the panel's waits
// use too.
void osd_use_clock(services::Clock& clock);
services::Clock& osd_clock();
// One pass of the main loop, with its sleep.
void osd_loop_pass();
// The clean-up once the loop has ended.
void osd_exit();
// The daemon: start-up, the loop until g_exit is set, clean-up.
int osd_main();

}  // namespace veilpane
