#include "layers.h"

#include <errno.h>
#include <string.h>

#include <memory>
#include <string>
#include <thread>

#include "statora/disp_driver.h"
#include "statora/flagfile.h"
#include "statora/framebuffer.h"
#include "statora/g2d.h"
#include "statora/logger.h"
#include "statora/quarter_turn.h"

namespace veilpane {
namespace {

constexpr uint64_t kIdle = 0xFFFF;

constexpr uint64_t pack(uint64_t generation, uint64_t count, uint64_t index) {
    return generation << 32 | count << 16 | index;
}

const char* const kSystemSuspend = "/tmp/system_suspend";

// The frame buffer and the display driver, as set up.
struct Screen {
    std::unique_ptr<statora::FrameBuffer> fb;
    void* mapped = nullptr;
    size_t mappedSize = 0;
    uint64_t physical = 0;
    std::atomic<int> disp{-1};
    std::atomic<bool> ready{false};
};
Screen sScreen;

std::unique_ptr<statora::G2dDevice> sG2d;
int sG2dFd = -1;

LayerAnimation sPanel, sToast;

struct LayerThread {
    std::thread thread;
    std::atomic<bool> stop{false};
};
LayerThread sPanelThread, sToastThread;

LayerAnimation* animationOf(int combined) {
    if (combined == kPanelLayer)
        return &sPanel;
    if (combined == kToastLayer)
        return &sToast;
    return nullptr;
}

statora::DispLayerBuffer layerRequest(int channel, int layer) {
    statora::DispLayerBuffer config;
    config.set(statora::DISP_LAYER_CHANNEL, static_cast<uint32_t>(channel));
    config.set(statora::DISP_LAYER_ID, static_cast<uint32_t>(layer));
    return config;
}

// A read or write of one layer's configuration; a failure is logged.
bool layerConfig(unsigned long request, statora::DispLayerBuffer* config) {
    if (statora::dispLayerRequest(sScreen.disp.load(), request, config) < 0) {
        tprintf("fail to get para\n");
        return false;
    }
    return true;
}

void startLayerThread(LayerThread* t, int combined) {
    t->stop = false;
    t->thread = std::thread([t, combined] {
        services::Clock& clock = services::systemClock();
        while (!t->stop.load()) kavlon_layer_pass(combined, clock);
    });
}

void stopLayerThread(LayerThread* t) {
    t->stop = true;
    if (t->thread.joinable())
        t->thread.join();
}

// A blit of one whole picture to another on the engine.
int g2dBlit(uint32_t flag, uint64_t src, int srcWidth, int srcHeight, int srcFormat, uint64_t dst,
            int dstWidth, int dstHeight, int dstFormat) {
    statora::G2dBlit blit{};
    blit.flag = flag;
    auto picture = [](statora::G2dImage* image, uint64_t address, int width, int height, int format) {
        image->format = static_cast<uint32_t>(format);
        image->width = static_cast<uint32_t>(width);
        image->height = static_cast<uint32_t>(height);
        image->clip = {0, 0, static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
        image->alpha = 255;
        statora::g2dSetPhysical(image, address);
    };
    picture(&blit.src, src, srcWidth, srcHeight, srcFormat);
    picture(&blit.dst, dst, dstWidth, dstHeight, dstFormat);
    int result = sG2d && sG2dFd >= 0 ? sG2d->command(sG2dFd, statora::kG2dCmdBitbltH, &blit) : -1;
    if (result < 0) {
        tprintf("g2d G2D_CMD_BITBLT_H fail\n");
        return -1;
    }
    return result;
}

}  // namespace

int osd_layer_steps(int show, int ms, bool grow, OsdLayerStep steps[kLayerSteps]) {
    const OsdLayerStep whole{0, 0, kLayerWidth, kLayerHeight, 255};
    int n = ms / 16;
    if (!show) {
        steps[0] = whole;
        steps[0].alpha = 0;
        return 1;
    }
    if (n < 2) {
        steps[0] = whole;
        return 1;
    }
    if (n > kLayerSteps - 1)
        n = kLayerSteps - 1;
    for (int i = 0; i < n; ++i) {
        steps[i] = whole;
        steps[i].alpha = i * 255 / n;
        if (grow) {
            steps[i].w = 256 + i * 464 / n;
            steps[i].h = 256 + i * 1024 / n;
        }
    }
    steps[n] = whole;
    return n + 1;
}

void LayerAnimation::Step::store(const OsdLayerStep& s) {
    x.store(s.x, std::memory_order_relaxed);
    y.store(s.y, std::memory_order_relaxed);
    w.store(s.w, std::memory_order_relaxed);
    h.store(s.h, std::memory_order_relaxed);
    alpha.store(s.alpha, std::memory_order_relaxed);
}

OsdLayerStep LayerAnimation::Step::load() const {
    OsdLayerStep s;
    s.x = x.load(std::memory_order_relaxed);
    s.y = y.load(std::memory_order_relaxed);
    s.w = w.load(std::memory_order_relaxed);
    s.h = h.load(std::memory_order_relaxed);
    s.alpha = alpha.load(std::memory_order_relaxed);
    return s;
}

void LayerAnimation::publish(const OsdLayerStep* steps, int count) {
    if (count < 1)
        return;
    if (count > kLayerSteps)
        count = kLayerSteps;
    // Readers see no steps while the table changes, and a new generation
    // after it, so a step read meanwhile is never applied.
    const uint64_t generation = (state_.load(std::memory_order_relaxed) >> 32) + 1;
    state_.store(pack(generation, 0, kIdle), std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    for (int i = 0; i < count; ++i) table_[i].store(steps[i]);
    state_.store(pack(generation, static_cast<uint64_t>(count), 0), std::memory_order_release);
}

bool LayerAnimation::take(OsdLayerStep* step) {
    uint64_t state = state_.load(std::memory_order_acquire);
    const uint64_t index = state & 0xFFFF, count = state >> 16 & 0xFFFF;
    if (index == kIdle || index >= count)
        return false;
    OsdLayerStep next = table_[index].load();
    std::atomic_thread_fence(std::memory_order_acquire);
    if (state_.load(std::memory_order_relaxed) != state)
        return false;  // a new table came: its first step at the next pass
    const uint64_t generation = state >> 32;
    const uint64_t moved =
        index + 1 >= count ? pack(generation, 0, kIdle) : pack(generation, count, index + 1);
    if (!state_.compare_exchange_strong(state, moved, std::memory_order_acq_rel))
        return false;
    *step = next;
    return true;
}

OsdLayerStep LayerAnimation::current() const {
    return current_.load();
}

void LayerAnimation::setCurrent(const OsdLayerStep& step) {
    current_.store(step);
}

bool LayerAnimation::idle() const {
    return (state_.load(std::memory_order_acquire) & 0xFFFF) == kIdle;
}

void LayerAnimation::reset() {
    const uint64_t generation = (state_.load(std::memory_order_relaxed) >> 32) + 1;
    state_.store(pack(generation, 0, kIdle), std::memory_order_release);
    current_.store(OsdLayerStep{});
}

LayerAnimation& osd_panel_animation() {
    return sPanel;
}

LayerAnimation& osd_toast_animation() {
    return sToast;
}

int kavlon_osd_init_layers() {
    kavlon_osd_setup_layers();
    startLayerThread(&sPanelThread, kPanelLayer);
    startLayerThread(&sToastThread, kToastLayer);
    return sToastThread.thread.joinable() ? 0 : -1;
}

bool kavlon_osd_setup_layers() {
    tprintf("kavlon_osd_init_layers\n");
    std::string why;
    std::unique_ptr<statora::FrameBuffer> fb = statora::makeFrameBuffer(&why);
    fb_var_screeninfo var{};
    fb_fix_screeninfo fix{};
    size_t size = 0;
    void* mapped = nullptr;
    bool usable = false;
    if (!fb || !fb->open(true)) {
        const int err = errno;
        tprintf("cat't open /dev/fb0 ");
        tprintf("%s\n", fb ? strerror(err) : why.c_str());
    } else if (!fb->variableInfo(&var)) {
        tprintf("cat't ioctl /dev/fb0 ");
        fb->close();
    } else {
        size = static_cast<size_t>(var.bits_per_pixel / 8) * var.xres_virtual * var.yres_virtual;
        tprintf("fb[%dx%d]slen[%d], lcd[%dx%d] bpp:%d\n", var.xres_virtual, var.yres_virtual,
                static_cast<int>(size), var.xres, var.yres, var.bits_per_pixel);
        if (!slotsFit(size)) {
            tprintf("frame buffer of %zu bytes, %zu needed: the layers are not configured\n", size,
                    kMappingNeeded);
            fb->close();
        } else if (!(mapped = fb->map(size))) {
            tprintf("cat't mmap /dev/fb0 ");
            fb->close();
        } else if (!fb->fixedInfo(&fix)) {
            tprintf("cat't ioctl /dev/fb0 ");
            fb->unmap(mapped, size);
            fb->close();
        } else {
            usable = true;
        }
    }
    if (usable) {
        sScreen.fb = std::move(fb);
        sScreen.mappedSize = size;
        kavlon_init_layer(fix.smem_start, mapped);
        disp2_ui_transparent(1, 4);
        kavlon_set_hlayer(kSlotPanelLayer, kPanelLayer, kLayerWidth, kLayerHeight, kPanelLayer, 0);
        kavlon_set_hlayer(kSlotToastLayer, kToastLayer, kLayerWidth, kLayerHeight, kToastLayer, 2);
        kavlon_show_hlayer(kPanelLayer, 0, 0, 0, kLayerWidth, kLayerHeight);
        kavlon_show_hlayer(kToastLayer, 0, 0, 0, kLayerWidth, kLayerHeight);
        memset(kavlon_get_layer_vaddr(kSlotPanelLayer), 0,
               static_cast<size_t>(kLayerWidth) * kLayerHeight * 4);
        memset(kavlon_get_layer_vaddr(kSlotToastLayer), 0,
               static_cast<size_t>(kLayerWidth) * kLayerHeight * 4);
        sScreen.ready = true;
    } else {
        tprintf("no frame buffer: the layers are not configured\n");
    }
    sPanel.reset();
    return usable;
}

void kavlon_osd_exit_layers() {
    stopLayerThread(&sPanelThread);
    stopLayerThread(&sToastThread);
    sScreen.ready = false;
    statora::dispClose(sScreen.disp.exchange(-1));
    if (sScreen.fb) {
        sScreen.fb->unmap(sScreen.mapped, sScreen.mappedSize);
        sScreen.fb->close();
        sScreen.fb.reset();
    }
    sScreen.mapped = nullptr;
    sScreen.mappedSize = 0;
    sScreen.physical = 0;
    sPanel.reset();
    sToast.reset();
    tg2d_exit();
}

bool kavlon_layers_ready() {
    return sScreen.ready.load();
}

void kavlon_init_layer(uint64_t physical, void* mapped) {
    tprintf("kavlon_init_layer:%p\n", reinterpret_cast<void*>(static_cast<uintptr_t>(physical)));
    sScreen.physical = physical;
    sScreen.mapped = mapped;
    statora::dispClose(sScreen.disp.exchange(-1));
    sScreen.disp = statora::dispOpen();
}

void disp2_ui_transparent(int mode, int zorder) {
    statora::DispLayerBuffer config = layerRequest(1, 0);
    // A configuration that was never read is not written back: it would
    // clear the layer.
    if (!layerConfig(DISP_LAYER_GET_CONFIG, &config))
        return;
    config.set(statora::DISP_LAYER_ZORDER, static_cast<uint32_t>(zorder));
    config.set(statora::DISP_LAYER_ALPHA_MODE, mode ? DISP_ALPHA_PIXEL_AND_GLOBAL : DISP_ALPHA_GLOBAL);
    config.set(statora::DISP_LAYER_ALPHA_VALUE, 255);
    layerConfig(DISP_LAYER_SET_CONFIG, &config);
}

void* kavlon_set_hlayer(int slot, int combined, int width, int height, int zorder, int alphamode) {
    return kavlon_set_layer(slot, combined / 4, combined % 4, width, height, zorder, alphamode);
}

void* kavlon_set_layer(int slot, int channel, int layer, int width, int height, int zorder, int alphamode) {
    tprintf("kavlon_set_layer: %d %d %d %d %d\n", slot, channel, layer, width, height);
    if (slot < 0 || slot >= kSlotCount)
        return nullptr;
    using namespace statora;
    DispLayerBuffer config = layerRequest(channel, layer);
    if (layerConfig(DISP_LAYER_GET_CONFIG, &config)) {
        config.set(DISP_LAYER_ZORDER, static_cast<uint32_t>(zorder));
        config.set(DISP_LAYER_ALPHA_MODE, static_cast<uint32_t>(alphamode));
        config.set(DISP_LAYER_ALPHA_VALUE, 128);
        config.set(DISP_LAYER_WIN_X, 0);
        config.set(DISP_LAYER_WIN_Y, 0);
        config.set(DISP_LAYER_WIN_WIDTH, kLayerWidth);
        config.set(DISP_LAYER_WIN_HEIGHT, kLayerHeight);
        config.set(DISP_LAYER_ADDR0, kavlon_get_layer_paddr(slot));
        const DispLayerField sizes[][2] = {{DISP_LAYER_SIZE0_WIDTH, DISP_LAYER_SIZE0_HEIGHT},
                                           {DISP_LAYER_SIZE1_WIDTH, DISP_LAYER_SIZE1_HEIGHT},
                                           {DISP_LAYER_SIZE2_WIDTH, DISP_LAYER_SIZE2_HEIGHT}};
        for (const auto& plane : sizes) {
            config.set(plane[0], static_cast<uint32_t>(width));
            config.set(plane[1], static_cast<uint32_t>(height));
        }
        config.set(DISP_LAYER_FORMAT, 0);  // ARGB8888
        config.set(DISP_LAYER_CROP_X, 0);
        config.set(DISP_LAYER_CROP_Y, 0);
        config.set(DISP_LAYER_CROP_WIDTH, static_cast<uint64_t>(width) << 32);
        config.set(DISP_LAYER_CROP_HEIGHT, static_cast<uint64_t>(height) << 32);
        config.set(DISP_LAYER_ENABLE, 1);
        layerConfig(DISP_LAYER_SET_CONFIG, &config);
    }
    DispLayerBuffer shown = layerRequest(channel, layer);
    if (layerConfig(DISP_LAYER_GET_CONFIG, &shown)) {
        tprintf("============== set to [layer%d@channel%d] =================\n", layer, channel);
        tprintf("====> video layer:%d %d\n", static_cast<int>(shown.get(DISP_LAYER_CHANNEL)),
                static_cast<int>(shown.get(DISP_LAYER_ID)));
        tprintf("====> video zorder:%d, alpha_mode:%d, alpha:%d\n",
                static_cast<int>(shown.get(DISP_LAYER_ZORDER)),
                static_cast<int>(shown.get(DISP_LAYER_ALPHA_MODE)),
                static_cast<int>(shown.get(DISP_LAYER_ALPHA_VALUE)));
        tprintf("====> video format:%d %d\n", static_cast<int>(shown.get(DISP_LAYER_FORMAT)),
                static_cast<int>(shown.get(DISP_LAYER_ENABLE)));
        tprintf("====> video crop:%llu %llu %llu %llu\n",
                static_cast<unsigned long long>(shown.get(DISP_LAYER_CROP_X)),
                static_cast<unsigned long long>(shown.get(DISP_LAYER_CROP_Y)),
                static_cast<unsigned long long>(shown.get(DISP_LAYER_CROP_WIDTH)),
                static_cast<unsigned long long>(shown.get(DISP_LAYER_CROP_HEIGHT)));
    }
    return kavlon_get_layer_vaddr(slot);
}

void* kavlon_get_layer_vaddr(int slot) {
    if (slot < 0 || slot >= kSlotCount || !sScreen.mapped ||
        kSlotBase + (static_cast<size_t>(slot) + 1) * kSlotSize > sScreen.mappedSize)
        return nullptr;
    return static_cast<unsigned char*>(sScreen.mapped) + kSlotBase + static_cast<size_t>(slot) * kSlotSize;
}

uint64_t kavlon_get_layer_paddr(int slot) {
    if (!kavlon_get_layer_vaddr(slot))
        return 0;
    return sScreen.physical + kSlotBase + static_cast<uint64_t>(slot) * kSlotSize;
}

void kavlon_show_hlayer(int combined, int alpha, int x, int y, int width, int height) {
    if (combined < 0 || combined > 15 || sScreen.disp.load() < 0)
        return;
    statora::DispLayerBuffer config = layerRequest(combined / 4, combined % 4);
    if (!layerConfig(DISP_LAYER_GET_CONFIG, &config))
        return;
    config.set(statora::DISP_LAYER_ALPHA_MODE, DISP_ALPHA_PIXEL_AND_GLOBAL);
    config.set(statora::DISP_LAYER_ALPHA_VALUE, static_cast<uint32_t>(alpha));
    config.set(statora::DISP_LAYER_WIN_X, static_cast<uint32_t>(x));
    config.set(statora::DISP_LAYER_WIN_Y, static_cast<uint32_t>(y));
    config.set(statora::DISP_LAYER_WIN_WIDTH, static_cast<uint32_t>(width));
    config.set(statora::DISP_LAYER_WIN_HEIGHT, static_cast<uint32_t>(height));
    config.set(statora::DISP_LAYER_ENABLE, 1);
    layerConfig(DISP_LAYER_SET_CONFIG, &config);
}

void kavlon_osd_show_osd(int show, int ms) {
    OsdLayerStep steps[kLayerSteps];
    sPanel.publish(steps, osd_layer_steps(show, ms, false, steps));
}

void kavlon_osd_show_msg(int show, int ms) {
    tprintf("kavlon_osd_show_msg: %d, %d\n", show, ms);
    OsdLayerStep steps[kLayerSteps];
    sToast.publish(steps, osd_layer_steps(show, ms, true, steps));
}

bool kavlon_osd_is_actived() {
    return sPanel.current().alpha > 0;
}

void kavlon_layer_pass(int combined, services::Clock& clock) {
    if (statora::flagExists(kSystemSuspend))
        clock.sleepMs(1000);
    kavlon_layer_apply_next(combined);
    clock.sleepMs(16);
}

bool kavlon_layer_apply_next(int combined) {
    LayerAnimation* animation = animationOf(combined);
    OsdLayerStep step;
    if (!animation || !animation->take(&step))
        return false;
    animation->setCurrent(step);
    kavlon_show_hlayer(combined, step.alpha, step.x, step.y, step.w, step.h);
    return true;
}

int tg2d_init() {
    std::string why;
    sG2d = statora::makeG2dDevice(&why);
    if (!sG2d)
        tprintf("%s\n", why.c_str());
    sG2dFd = sG2d ? sG2d->open() : -1;
    tprintf("G2D fd=%d\n", sG2dFd);
    if (sG2dFd < 0)
        tprintf("G2D driver open failed!");
    return sG2dFd;
}

void tg2d_exit() {
    if (sG2d && sG2dFd >= 0)
        sG2d->close(sG2dFd);
    sG2dFd = -1;
    sG2d.reset();
}

int tg2d_rotate_90_argb8888(uint64_t src, uint64_t dst, int width, int height) {
    return g2dBlit(statora::kG2dBlitRotate270, src, width, height, statora::kG2dFormatArgb8888, dst, height,
                   width, statora::kG2dFormatArgb8888);
}

int tg2d_rotate(uint64_t src, uint64_t dst, int width, int height, int srcformat, int dstformat, int angle) {
    uint32_t flag = angle == 90    ? statora::kG2dBlitRotate90
                    : angle == 180 ? statora::kG2dBlitRotate180
                    : angle == 270 ? statora::kG2dBlitRotate270
                                   : statora::kG2dBlitNone;
    const bool across = angle == 90 || angle == 270;
    return g2dBlit(flag, src, width, height, srcformat, dst, across ? height : width, across ? width : height,
                   dstformat);
}

int tg2d_blit(uint64_t src, uint64_t dst, int width, int height, int format) {
    return g2dBlit(statora::kG2dBlitNone, src, width, height, format, dst, width, height, format);
}

int tg2d_blit_abgr8888_argb8888(uint64_t src, uint64_t dst, int width, int height) {
    return g2dBlit(statora::kG2dBlitNone, src, width, height, statora::kG2dFormatAbgr8888, dst, width, height,
                   statora::kG2dFormatArgb8888);
}

void rotate_90_to_mem(void* dst, const void* src, int width, int height) {
    statora::turnPixels32(src, width * 4, width, height, dst, height * 4, 3);
}

}  // namespace veilpane
