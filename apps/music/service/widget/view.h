// The widget's picture: the skin, the drawing of one frame (cover, title,
// artist, progress bar with times, previous, play/pause and next buttons)
// and the view thread that draws the player's state into the canvas a set
// number of times a second.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <atomic>
#include <string>

#include "canvas.h"
#include "commands.h"
#include "config.h"
#include "music/tags.h"

namespace tunewell {

inline constexpr char kThemeFile[] = "/tmp/kavlon_music/theme_file";
inline constexpr char kWidgetFont[] = "/usr/kavlon/res/full.ttf";
inline constexpr char kDumpFlag[] = "/tmp/dump_widget_surface";
inline constexpr char kWidgetDump[] = "/tmp/widget_surface.bmp";
inline constexpr char kDisabledDump[] = "/tmp/disabled_surface.bmp";

// The pictures of the skin.
enum SkinPicture {
    PIC_BACKGROUND,
    PIC_VISUAL,
    PIC_DEFAULT_COVER,
    PIC_PROGRESS_BG_F,
    PIC_PROGRESS_BG_N,
    PIC_SLIDER_LEFT_F,
    PIC_SLIDER_LEFT_N,
    PIC_SLIDER_MIDDLE_F,
    PIC_SLIDER_MIDDLE_N,
    PIC_SLIDER_RIGHT_F,
    PIC_SLIDER_RIGHT_N,
    PIC_PREV_F,
    PIC_PREV_N,
    PIC_PREV_DISABLED,
    PIC_PLAY_F,
    PIC_PLAY_N,
    PIC_PLAY_DISABLED,
    PIC_PAUSE_F,
    PIC_PAUSE_N,
    PIC_NEXT_F,
    PIC_NEXT_N,
    PIC_NEXT_DISABLED,
    PIC_COUNT
};

class WidgetSkin {
public:
    WidgetSkin() = default;
    ~WidgetSkin() { uninit_skin(); }
    WidgetSkin(const WidgetSkin&) = delete;
    WidgetSkin& operator=(const WidgetSkin&) = delete;

    // Every picture (from the theme folder when it is absolute, else or
    // when missing there from the package's skin) and both fonts; what
    // fails to load is logged and left out of the drawing.
    void init_skin(const std::string& themePath);
    void uninit_skin();
    // A picture of the skin: the theme's, else the package's.
    static SDL_Surface* load_pic(const std::string& themePath, const char* name);

    SDL_Surface* operator[](SkinPicture p) const { return pictures_[p]; }
    TTF_Font* font() const { return font_; }
    TTF_Font* fontSmall() const { return fontSmall_; }

private:
    SDL_Surface* pictures_[PIC_COUNT] = {};
    TTF_Font* font_ = nullptr;
    TTF_Font* fontSmall_ = nullptr;
};

class WidgetView {
public:
    WidgetView(Focus& focus, Canvas& canvas, const WidgetConfig& config)
        : focus_(focus), canvas_(canvas), config_(config) {}
    ~WidgetView() { stop(); }
    WidgetView(const WidgetView&) = delete;
    WidgetView& operator=(const WidgetView&) = delete;

    // SDL without video, the frame surface, SDL_ttf, the theme handed over,
    // the skin and the idle picture. False when there is no frame surface
    // (no view thread then).
    bool start();
    // The view thread: frames until `running` is cleared.
    void run(const std::atomic<bool>& running);
    // Frees the skin and the surfaces and shuts SDL down.
    void stop();
    // One pass of the view thread: the status and the tag report read, the
    // frame drawn and copied into the canvas.
    void frame();

    // One frame of the widget; position and duration in whole seconds.
    void drawWidget(SDL_Surface* surface, const std::string& filename, const std::string& status,
                    const std::string& title, const std::string& artist, int position, int duration,
                    bool disabled);

private:
    // A theme handed over by the launcher: the skin and the idle picture
    // are loaded again from it.
    void takeTheme();
    // The idle picture from the theme or the package, copied over a new
    // canvas-size surface; null when neither loads.
    SDL_Surface* idlePicture();
    void holdCoverOf(const std::string& filename);
    void drawProgress(SDL_Surface* surface, int focus, int position, int duration);
    void drawButtons(SDL_Surface* surface, int focus, bool playing, bool disabled);
    void show(SDL_Surface* surface, const char* dumpPath);

    Focus& focus_;
    Canvas& canvas_;
    WidgetConfig config_;
    bool sdlStarted_ = false;
    bool ttfStarted_ = false;
    SDL_Surface* surface_ = nullptr;
    SDL_Surface* disabled_ = nullptr;
    WidgetSkin skin_;
    std::string themePath_;
    SDL_Surface* cover_ = nullptr;
    std::string playingFile_;
    // What the frames show; the numbers keep their last values.
    music::PlaybackStatus status_;
};

}  // namespace tunewell
