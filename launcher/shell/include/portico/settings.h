// The launcher's settings state: the settings library's document, record
// and device controls called with the launcher's own handle (gShmInfo) and
// theme folder (gThemePath), and the few controls only the launcher has.
// The library's own forms (setLCDBrightness, the colour setters,
// setLEDScaleMax, sunxi_set_volume, setSystemLanguage, loadContent...) are
// used as they are.
#pragma once

#include <SDL2/SDL_stdinc.h>

#include <panora/hooks.h>  // gThemePath: the theme folder, a heap text or null
#include <statora/device.h>
#include <statora/disp_driver.h>
#include <statora/features.h>
#include <statora/keyshm.h>
#include <statora/system_state.h>
#include <statora/volume.h>

// Fills the record and the settings globals from "/mnt/UDISK/system.json";
// gThemePath becomes the stored theme folder when it exists, else null, and
// stays as it was when the document is missing or unusable.
void loadSystemState();
// Rewrites the document from the record and the globals; callers pass
// gThemePath so the theme is kept.
void saveSystemState(const char* theme);

// The side LEDs' colour effect: 500 ms, one cycle.
void setLEDLR(const char* rgb);

// Writes text to path, created or truncated; nothing happens when the file
// cannot be opened.
void write2File(const char* path, const char* text);

// A layer request on an open display driver for one layer of screen 0: 0, or
// -1 when the request fails.
int LayerConfig(int fd, unsigned long request, statora::DispLayerBuffer* config);

// Background music at level (0..20 of MONITOR_BGM_VOLUME) * 64 / 20. 0.
int set_bgm_volume(int level);
// Stores level in MONITOR_LED_BRIGHTNESS and applies it while the LEDs are
// switched on (0 otherwise). 1.
int set_led_brightness(int level);
// The rumble test: the motor runs at the record's MONITOR_RUMBLE_LEVEL (not
// the argument) until 200 ms after the last call. 0.
int set_rumble_level(int level);
// Stops the motor; as an SDL timer callback it does not repeat (0).
Uint32 turn_off_rumble(Uint32 interval, void* param);
