// The launcher's chrome, drawn by every full-screen window before its own
// content: the background (cross-faded when the window on top changes it,
// with the LEDs following), the navigation bar with the title or logo and
// the status icons, and the status bar with the button hints and the clock.
// The icon boxes, the battery, the hints and the icon cache are the
// toolkit's engine pieces bound to the launcher's theme, gIconCache and
// "../res/"; only the layout and the fade are the launcher's own.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <ctime>
#include <string>

#include <panora/surface.h>

// The background the screen shows: a render target of the first
// background's size holding what was last fully shown, the image the
// composition is heading for, and the new image's opacity while a fade runs
// (255: settled).
struct BackgroundData {
    BackgroundData() = default;
    BackgroundData(const BackgroundData&) = delete;
    BackgroundData& operator=(const BackgroundData&) = delete;
    ~BackgroundData();

    KavlonSurface* surface = nullptr;
    std::string path;
    uint8_t alpha = 255;
    // Counts the changes of surface (made, drawn into, released), so a
    // picture made from it knows when it is out of date.
    unsigned generation = 0;
};
extern BackgroundData gBackground;

// The pending volume click's timer (0: none).
extern SDL_TimerID gVolumePlayTimer;

// The length of a background fade.
inline constexpr int kBackgroundFadeMs = 500;

// draw_back_internal, draw_nav_bar(title), draw_stat_bar_style1(style);
// style is the calling window's type.
void draw_back(const char* title, int style, std::string image, std::string ledColor, std::string effect);
// The theme background, or image: shown at once the first time, else faded
// in over what was shown in kBackgroundFadeMs; a fade's start sets the LEDs
// (effect queued on the effect thread, else ledColor).
void draw_back_internal(std::string image, std::string ledColor, std::string effect);
// The top bar: the logo (null title or "KAVLON" in any case) or the title
// with the back icon, the volume click, the battery and the status icons
// from the right.
void draw_nav_bar(const char* title);
// The battery and its level text at the right end; the width used.
int draw_battery_icon();
// The bottom bar's hints by window type, each followed by the clock.
void draw_stat_bar_style1(int style);
// The stick calibration window's bottom bar: "Adjust Joystick" and "Exit".
void draw_stat_bar2(KavlonSurface* exitIcon, KavlonSurface* adjustIcon);
// One hint (icon and text in the status font) at x in the bar whose top is
// y; its width, 0 without an icon.
int draw_stat_icon_item_left(KavlonSurface* icon, int x, int y, const char* text);
// The clock at x in the bar whose top is y; its width.
int draw_stat_time(int x, int y);
// The icon of iconName centred in the 33 x 32 cell at cell's position.
void draw_bar_icon(const SDL_Rect& cell, const char* iconName);
// The theme's image of name through gIconCache; null for a null name or an
// image that does not load.
KavlonSurface* getIconFromCache(const char* name);

// The clock's texts: the "AM"/"PM" mark (empty with the 24-hour clock) and
// "%02d:%02d", the hour lowered by 12 after noon on the 12-hour clock.
struct StatTimeText {
    std::string mark;
    std::string digits;
};
StatTimeText statTimeText(const std::tm& now, bool clock24);
