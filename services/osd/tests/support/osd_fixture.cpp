#include "osd_fixture.h"

#include <SDL2/SDL_image.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "images.h"
#include "layers.h"
#include "testsupport/sandbox.h"
#include "toast.h"

namespace osdtest {

namespace {

const char* const kFontSource = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kIconNames[] = {"icon_info.png",        "icon_fail.png",       "icon_alert.png",
                                  "icon_success.png",     "icon_volume.png",     "icon_backlight.png",
                                  "icon_battery_low.png", "icon_charger_on.png", "icon_charger_off.png"};

}  // namespace

std::string frameBufferChoice(size_t memory) {
    return "fake:1280x720x32,mem=" + std::to_string(memory) + ",phys=0x40000000,file=" + kFrameBufferFile;
}

std::vector<std::string> fakeDeviceEnvironment(const std::string& frameBuffer) {
    std::vector<std::string> env = {std::string("KAVLON_DISP=record:") + kDispRecord,
                                    std::string("KAVLON_G2D=fake:") + kG2dLog,
                                    std::string("KAVLON_EVGRAB=record:") + kGrabRecord};
    if (!frameBuffer.empty())
        env.push_back("KAVLON_FB=" + frameBuffer);
    else
        env.push_back("KAVLON_FB=device");  // none on this host
    return env;
}

void useFakeDevices(const std::string& frameBuffer) {
    for (const char* path : {kFrameBufferFile, kDispRecord, kG2dLog, kGrabRecord}) sandbox::removeAll(path);
    for (const std::string& setting : fakeDeviceEnvironment(frameBuffer)) {
        size_t eq = setting.find('=');
        setenv(setting.substr(0, eq).c_str(), setting.substr(eq + 1).c_str(), 1);
    }
}

Uint32 iconColour(int type) {
    return 0xFF000000u | (static_cast<Uint32>(type) * 0x101010u + 0x800000u);
}

void writePicture(const std::string& path, int w, int h, Uint32 argb) {
    images::savePng(images::solid(w, h, argb), path);
}

void makeResources(const std::string& dir, bool enter) {
    sandbox::makeDirs(dir);
    std::ifstream font(kFontSource, std::ios::binary);
    std::stringstream bytes;
    bytes << font.rdbuf();
    ASSERT_FALSE(bytes.str().empty()) << kFontSource;
    sandbox::writeFile(dir + "/regular.ttf", bytes.str());
    for (int i = 0; i < 4; ++i)
        writePicture(dir + "/bg_msg_w" + std::to_string(i + 1) + ".png", kBackgroundWidths[i],
                     kBackgroundHeights[i], kBackgroundColours[i]);
    for (int type = 1; type <= 9; ++type)
        writePicture(dir + "/" + kIconNames[type - 1], kIconSize, kIconSize, iconColour(type));
    if (enter) {
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }
}

std::vector<DispCall> dispCalls() {
    std::vector<DispCall> calls;
    std::istringstream in(sandbox::exists(kDispRecord) ? sandbox::readFile(kDispRecord) : "");
    for (std::string line; std::getline(in, line);) {
        DispCall call;
        call.line = line;
        std::istringstream words(line);
        words >> call.verb;
        for (std::string word; words >> word;) {
            size_t eq = word.find('=');
            if (eq != std::string::npos)
                call.fields[word.substr(0, eq)] = std::stoull(word.substr(eq + 1));
        }
        calls.push_back(call);
    }
    return calls;
}

std::vector<DispCall> layerSets(uint32_t channel) {
    std::vector<DispCall> sets;
    for (const DispCall& c : dispCalls()) {
        if (c.verb == "set" && c.fields.count("channel") && c.fields.at("channel") == channel)
            sets.push_back(c);
    }
    return sets;
}

std::vector<uint64_t> alphasSet(uint32_t channel) {
    std::vector<uint64_t> alphas;
    for (const DispCall& c : layerSets(channel)) alphas.push_back(c.fields.at("alpha"));
    return alphas;
}

SDL_Surface* frameBufferPicture(size_t offset, int w, int h) {
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    int fd = open(kFrameBufferFile, O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0) << kFrameBufferFile;
    if (fd >= 0) {
        for (int y = 0; y < h; ++y) {
            auto* row = static_cast<char*>(picture->pixels) + static_cast<size_t>(y) * picture->pitch;
            ssize_t n =
                pread(fd, row, static_cast<size_t>(w) * 4, static_cast<off_t>(offset + y * size_t(w) * 4));
            EXPECT_EQ(n, w * 4);
        }
        close(fd);
    }
    return picture;
}

SDL_Surface* slotPicture(int slot) {
    const size_t offset = 7372800 + static_cast<size_t>(slot) * 4194304;
    return slot < 2 ? frameBufferPicture(offset, 720, 1280) : frameBufferPicture(offset, 1280, 720);
}

void keepPicture(SDL_Surface* picture, const std::string& name) {
    const char* dir = getenv("VEILPANE_TEST_FRAMES");
    if (!dir || !picture)
        return;
    IMG_SavePNG(picture, (std::string(dir) + "/" + name + ".png").c_str());
}

SDL_Rect findColour(SDL_Surface* picture, Uint32 colour) {
    int x0 = picture->w, y0 = picture->h, x1 = -1, y1 = -1;
    for (int y = 0; y < picture->h; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const char*>(picture->pixels) + y * picture->pitch);
        for (int x = 0; x < picture->w; ++x) {
            if (row[x] != colour)
                continue;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    }
    if (x1 < 0)
        return SDL_Rect{0, 0, 0, 0};
    return SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

int countOpaque(SDL_Surface* picture, const SDL_Rect* within) {
    SDL_Rect all{0, 0, picture->w, picture->h};
    const SDL_Rect& r = within ? *within : all;
    int count = 0;
    for (int y = std::max(0, r.y); y < std::min(picture->h, r.y + r.h); ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const char*>(picture->pixels) + y * picture->pitch);
        for (int x = std::max(0, r.x); x < std::min(picture->w, r.x + r.w); ++x) count += (row[x] >> 24) != 0;
    }
    return count;
}

SDL_Surface* pictureOver(void* pixels, int w, int h) {
    return SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
}

void ToastModuleTest::SetUp() {
    useFakeDevices();
    ASSERT_NO_FATAL_FAILURE(makeResources());
    ASSERT_TRUE(veilpane::kavlon_osd_setup_layers());
    ASSERT_GE(veilpane::tg2d_init(), 0);
    ASSERT_EQ(TTF_Init(), 0);
    veilpane::osd_msg_set_clock(&clock);
    veilpane::osd_msg_init("");
}

void ToastModuleTest::TearDown() {
    // Every toast dropped and the layer hidden: the module at rest.
    veilpane::osd_msg_init("");
    pass();
    pass();
    veilpane::osd_msg_exit();
    veilpane::osd_msg_set_clock(nullptr);
    TTF_Quit();
    veilpane::kavlon_osd_exit_layers();
}

void ToastModuleTest::add(const std::string& document) {
    veilpane::OsdToastSlot t;
    ASSERT_TRUE(veilpane::osd_msg_parse(document.c_str(), &t)) << document;
    veilpane::osd_msg_add(t, true);
}

void ToastModuleTest::pass(int64_t ms) {
    veilpane::osd_msg_check_cmd();
    veilpane::osd_msg_check_timeout();
    veilpane::osd_msg_check_show();
    clock.sleepMs(ms);
}

std::vector<int> ToastModuleTest::toastLayerSteps() {
    std::vector<int> alphas;
    veilpane::OsdLayerStep step;
    while (veilpane::osd_toast_animation().take(&step)) alphas.push_back(step.alpha);
    return alphas;
}

}  // namespace osdtest
