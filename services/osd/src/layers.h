// The display layers of the on-screen display and the 2D engine that turns
// its landscape pictures into the portrait panel.
//
// veilpane maps the console frame buffer and uses four slots of 4 MiB
// beyond its first two screens: the panel layer's and the toast layer's
// buffers (720x1280) and the panel's and the toasts' canvases (1280x720),
// where the daemon draws. The two layers (channel 2 and 3, layer 0 of the
// display engine) show the layer buffers; their visibility is their global
// alpha, animated by one thread per layer from a table of steps that the
// main loop fills.
//
// Without a frame buffer whose mapping holds the four slots nothing is
// configured or cleared: the canvases are then plain memory and nothing
// reaches a screen.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <atomic>

#include "services/clock.h"

namespace veilpane {

// Frame-buffer slots.
inline constexpr size_t kSlotBase = 7372800;  // two 1280x720 32-bit screens of the console
inline constexpr size_t kSlotSize = 4194304;
inline constexpr int kSlotCount = 8;
inline constexpr int kSlotsUsed = 4;
inline constexpr int kSlotPanelLayer = 0;
inline constexpr int kSlotToastLayer = 1;
inline constexpr int kSlotPanelCanvas = 2;
inline constexpr int kSlotToastCanvas = 3;
// What the mapping must hold: the four slots used.
inline constexpr size_t kMappingNeeded = kSlotBase + kSlotsUsed * kSlotSize;

// Picture sizes: the panel is physically portrait.
inline constexpr int kLayerWidth = 720;
inline constexpr int kLayerHeight = 1280;
inline constexpr int kCanvasWidth = 1280;
inline constexpr int kCanvasHeight = 720;
inline constexpr int kCanvasPitch = kCanvasWidth * 4;

// Layers by combined number (channel x 4 + layer).
inline constexpr int kPanelLayer = 8;
inline constexpr int kToastLayer = 12;

// Whether a mapping of `size` bytes holds the four slots.
inline bool slotsFit(size_t size) {
    return size >= kMappingNeeded;
}

// One step of a layer animation: the window (portrait coordinates) and the
// global alpha (0..255).
struct OsdLayerStep {
    int32_t x = 0, y = 0, w = 0, h = 0;
    int32_t alpha = 0;
};

inline constexpr int kLayerSteps = 256;

// Fills `steps` for a show (non-zero) or a hide over `ms` milliseconds: the
// step count. A hide, or a show of less than 32 ms, is one step; a show of
// n = ms / 16 steps fades the alpha in from 0 to 255 over n + 1 steps
// (n is held to the table's size). `grow` also grows the window from
// 256x256 in the corner to the whole layer, as the toast layer's shows do.
int osd_layer_steps(int show, int ms, bool grow, OsdLayerStep steps[kLayerSteps]);

// A layer's step table. The main loop publishes a whole table at once; the
// layer's thread takes one step at a time. A new table replaces a running
// one: the next step taken is its first.
class LayerAnimation {
public:
    // Writes every step, then makes them the current animation.
    void publish(const OsdLayerStep* steps, int count);
    // The next step of the current animation, which it then moves past:
    // false while there is none (or a new table is being published).
    bool take(OsdLayerStep* step);
    // The step last applied.
    OsdLayerStep current() const;
    void setCurrent(const OsdLayerStep& step);
    // No steps left.
    bool idle() const;
    // Back to the start: no steps, a current step of zero.
    void reset();

private:
    struct Step {
        std::atomic<int32_t> x{0}, y{0}, w{0}, h{0}, alpha{0};
        void store(const OsdLayerStep& s);
        OsdLayerStep load() const;
    };
    // Generation (32 bits), step count (16) and next index (16; kIdle for none).
    std::atomic<uint64_t> state_{0xFFFF};
    Step table_[kLayerSteps];
    Step current_;
};

// The animations of the panel and the toast layer.
LayerAnimation& osd_panel_animation();
LayerAnimation& osd_toast_animation();

// The set-up: frame buffer, display driver, both layers enabled and fully
// transparent, their buffers cleared, the two layer threads started. The
// result of starting the toast layer's thread (0, or -1).
int kavlon_osd_init_layers();
// The set-up without the threads (the layers are then stepped by
// kavlon_layer_apply_next): whether the layers were configured.
bool kavlon_osd_setup_layers();
// Stops the layer threads and gives back the frame buffer, the display
// driver and the 2D engine; the layers stay as they are.
void kavlon_osd_exit_layers();

// Whether the layers were configured over a frame buffer (else nothing
// reaches a screen).
bool kavlon_layers_ready();

void kavlon_init_layer(uint64_t physical, void* mapped);
// The UI layer's z-order and alpha mode (2 for a non-zero mode, else 1),
// global alpha 255. The on-screen display's own: not the settings store's
// one-argument call of the same name.
void disp2_ui_transparent(int mode, int zorder);
// Configures the layer `combined` over frame-buffer slot `slot`: the slot's
// mapped address, or null for a slot outside 0..7.
void* kavlon_set_hlayer(int slot, int combined, int width, int height, int zorder, int alphamode);
void* kavlon_set_layer(int slot, int channel, int layer, int width, int height, int zorder, int alphamode);
// A slot's mapped and physical addresses: null or 0 for a slot outside
// 0..7 or outside the mapping.
void* kavlon_get_layer_vaddr(int slot);
uint64_t kavlon_get_layer_paddr(int slot);
// Alpha and window of the layer `combined` (nothing above 15).
void kavlon_show_hlayer(int combined, int alpha, int x, int y, int width, int height);

// A show (non-zero) or hide of the panel or the toast layer over `ms`.
void kavlon_osd_show_osd(int show, int ms);
void kavlon_osd_show_msg(int show, int ms);
// Whether the panel counts as shown: its current alpha is above 0.
bool kavlon_osd_is_actived();

// One pass of a layer's thread (8 or 12): a second's wait while
// "/tmp/system_suspend" exists, the next step applied, 16 ms of sleep.
void kavlon_layer_pass(int combined, services::Clock& clock);
// The next step of the layer applied, without any wait: false when there
// was none.
bool kavlon_layer_apply_next(int combined);

// The 2D engine, on physical addresses.
int tg2d_init();
void tg2d_exit();
// The width x height ARGB8888 picture at src turned a quarter turn counter-
// clockwise into the height x width picture at dst: the request's result,
// or -1 after a log line.
int tg2d_rotate_90_argb8888(uint64_t src, uint64_t dst, int width, int height);
// The same with formats and a clockwise angle (90, 180, 270; any other: a
// copy).
int tg2d_rotate(uint64_t src, uint64_t dst, int width, int height, int srcformat, int dstformat, int angle);
// A copy of a width x height picture of `format`.
int tg2d_blit(uint64_t src, uint64_t dst, int width, int height, int format);
int tg2d_blit_abgr8888_argb8888(uint64_t src, uint64_t dst, int width, int height);

// The quarter turn counter-clockwise in software: destination row r is
// source column width - 1 - r.
void rotate_90_to_mem(void* dst, const void* src, int width, int height);

}  // namespace veilpane
