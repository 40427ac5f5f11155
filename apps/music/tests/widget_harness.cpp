#include "widget_harness.h"

#include <SDL2/SDL_ttf.h>
#include <cjson/cJSON.h>
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "images.h"
#include "music/json.h"
#include "testsupport/background.h"
#include "testsupport/sandbox.h"

namespace widgettest {

const std::vector<SkinPicture>& testSkin() {
    static const std::vector<SkinPicture> kSkin = {
        {"block4x2.png", 540, 260, 0xFF203040},
        {"block-music-visual.png", 90, 90, 0xFF00C000},
        {"widget-cover-default.png", 90, 90, 0xFFFF8000},
        {"progress-bg-f.png", 480, 10, 0xFF505060},
        {"progress-bg-n.png", 480, 10, 0xFF404040},
        {"progress-slider-left-f.png", 6, 10, 0xFF00A0FF},
        {"progress-slider-left-n.png", 6, 10, 0xFF00A0A0},
        {"progress-slider-middle-f.png", 8, 10, 0xFF00C0FF},
        {"progress-slider-middle-n.png", 8, 10, 0xFF00C0C0},
        {"progress-slider-right-f.png", 6, 10, 0xFF80FFFF},
        {"progress-slider-right-n.png", 6, 10, 0xFF00FFFF},
        {"btn-prev-f.png", 60, 60, 0xFFFFFFFF},
        {"btn-prev-n.png", 60, 60, 0xFF808080},
        {"btn-previous-disabled.png", 60, 60, 0xFF303030},
        {"btn-play-f.png", 60, 60, 0xFFFFFF00},
        {"btn-play-n.png", 60, 60, 0xFF808000},
        {"btn-play-disabled.png", 60, 60, 0xFF303000},
        {"btn-pause-f.png", 60, 60, 0xFF00FF00},
        {"btn-pause-n.png", 60, 60, 0xFF008000},
        {"ic-next-f.png", 60, 60, 0xFFFF00FF},
        {"ic-next-n.png", 60, 60, 0xFF800080},
        {"btn-next-disabled.png", 60, 60, 0xFF300030},
    };
    return kSkin;
}

uint32_t skinColour(const std::string& name) {
    for (const SkinPicture& p : testSkin()) {
        if (name == p.name)
            return p.colour;
    }
    throw std::invalid_argument("no picture " + name);
}

void installSkin(const std::string& folder, const std::vector<std::string>& only, uint32_t colour) {
    for (const SkinPicture& p : testSkin()) {
        if (!only.empty() && std::find(only.begin(), only.end(), p.name) == only.end())
            continue;
        images::savePng(images::solid(p.width, p.height, colour ? colour : p.colour), folder + p.name);
    }
}

void installIdlePicture(const std::string& path, uint32_t colour) {
    images::savePng(images::solid(kWidth, kHeight, colour), path);
}

void installFont() {
    sandbox::makeDirs("/usr/kavlon/res");
    sandbox::writeFile("/usr/kavlon/res/full.ttf", sandbox::readFile(kFontFile));
}

void writeConfig(const std::string& text) {
    sandbox::writeFile(std::string(kPackage) + "config.json",
                       !text.empty()
                           ? text
                           : std::string("{\"type\":\"app\",\"package\":\"app_music\",\"cmd\":\"") +
                                 kCommandFifo + "\",\"canvasv\":\"" + kCanvasFile +
                                 "\",\"canvaswidth\":540,\"canvasheight\":260,"
                                 "\"canvasbpp\":32,\"canvasfps\":12,\"gridwidth\":4,\"gridheight\":2}");
}

void writeHalvesPicture(const std::string& path, int width, int height) {
    std::vector<Uint32> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            pixels[static_cast<size_t>(y) * width + x] = x < width / 2 ? 0xFFFF0000 : 0xFF0000FF;
    }
    SDL_Surface* picture = images::argb(width, height, pixels);
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".bmp") == 0)
        images::saveBmp(images::rgb24(picture), path);
    else
        images::savePng(picture, path);
}

Frame readCanvas(const std::string& path, int width) {
    Frame frame;
    frame.width = width;
    if (!sandbox::exists(path))
        return frame;
    const std::string bytes = sandbox::readFile(path);
    // A canvas caught while the service makes it anew may still be empty.
    frame.pixels.resize(bytes.size() / 4);
    if (!frame.pixels.empty())
        memcpy(frame.pixels.data(), bytes.data(), frame.pixels.size() * 4);
    return frame;
}

void PrintTo(const Frame& frame, std::ostream* out) {
    *out << "frame of " << frame.pixels.size() << " pixels";
    if (!frame.empty())
        *out << ", first " << std::hex << frame.pixels[0] << std::dec;
}

void saveFrame(const Frame& frame, const std::string& path) {
    images::savePng(images::argb(frame.width, static_cast<int>(frame.pixels.size()) / frame.width,
                                 std::vector<Uint32>(frame.pixels.begin(), frame.pixels.end())),
                    path);
}

Frame waitForFrame(const std::function<bool(const Frame&)>& condition, int timeoutMs) {
    Frame frame;
    const auto usable = [&] {
        frame = readCanvas();
        return frame.pixels.size() == static_cast<size_t>(kWidth) * kHeight && condition(frame);
    };
    if (!sandbox::waitUntil(usable, timeoutMs, 20))
        return {};
    Frame steady;
    const bool settled = sandbox::waitUntil(
        [&] {
            usleep(30 * 1000);
            steady = readCanvas();
            const bool same = steady == frame && condition(steady);
            frame = steady;
            return same;
        },
        timeoutMs, 1);
    return settled ? frame : Frame{};
}

Frame frameOf(const std::string& statusText) {
    sandbox::removeAll(kStatusFile);
    if (waitForFrame([](const Frame& f) { return f.at(0, 0) == kIdleColour; }).empty())
        return {};
    sandbox::writeFile(kStatusFile, statusText);
    return waitForFrame([](const Frame& f) { return f.at(0, 0) != kIdleColour; });
}

std::string status(const std::string& filename, const std::string& state, int position, int duration,
                   const std::string& title, const std::string& artist) {
    music::JsonPtr document(cJSON_CreateObject());
    cJSON_AddStringToObject(document.get(), "filename", filename.c_str());
    cJSON_AddStringToObject(document.get(), "status", state.c_str());
    cJSON_AddNumberToObject(document.get(), "duration", duration);
    cJSON_AddNumberToObject(document.get(), "position", position);
    cJSON_AddNumberToObject(document.get(), "volume", 100);
    cJSON_AddNumberToObject(document.get(), "audiotrack", 0);
    cJSON_AddStringToObject(document.get(), "title", title.c_str());
    cJSON_AddStringToObject(document.get(), "artist", artist.c_str());
    cJSON_AddStringToObject(document.get(), "album", "");
    return music::printedJson(document.get(), true);
}

Daemon::Daemon() {
    // The widget holds the FIFO open: the open finds a reader at once.
    sandbox::waitUntil(
        [&] {
            fd_ = ::open(kCommandFifo, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            return fd_ >= 0;
        },
        5000);
}

Daemon::~Daemon() {
    if (fd_ >= 0)
        close(fd_);
}

void Daemon::write(const std::string& bytes) {
    ASSERT_GE(fd_, 0);
    ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    // Taken once the FIFO is empty again.
    EXPECT_TRUE(sandbox::waitUntil([&] {
        int queued = -1;
        return ioctl(fd_, FIONREAD, &queued) == 0 && queued == 0;
    }));
}

PlayerFifo::PlayerFifo() {
    sandbox::makeDirs("/tmp/kavlon_music");
    sandbox::removeAll(kPlayerFifo);
    if (mkfifo(kPlayerFifo, 0600) != 0)
        throw std::runtime_error(std::string("cannot make the player's FIFO: ") + strerror(errno));
    fd_ = ::open(kPlayerFifo, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

PlayerFifo::~PlayerFifo() {
    if (fd_ >= 0)
        close(fd_);
}

std::optional<std::string> PlayerFifo::line(int timeoutMs) {
    std::optional<std::string> got;
    sandbox::waitUntil(
        [&] {
            char block[256];
            ssize_t n;
            while ((n = read(fd_, block, sizeof block)) > 0) pending_.append(block, static_cast<size_t>(n));
            const size_t end = pending_.find('\n');
            if (end == std::string::npos)
                return false;
            got = pending_.substr(0, end + 1);
            pending_.erase(0, end + 1);
            return true;
        },
        timeoutMs);
    return got;
}

int textDifference(const Frame& frame, const std::string& text, int points, uint32_t colour, uint32_t ground,
                   int x, int y) {
    if (!TTF_WasInit() && TTF_Init() != 0)
        return 256;
    TTF_Font* font = TTF_OpenFont(kFontFile, points);
    if (!font)
        return 256;
    const SDL_Color ink{Uint8(colour >> 16), Uint8(colour >> 8), Uint8(colour), 255};
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text.c_str(), ink);
    TTF_CloseFont(font);
    if (!rendered)
        return 256;
    int worst = 0;
    for (int ry = 0; ry < rendered->h && y + ry < kHeight; ++ry) {
        for (int rx = 0; rx < rendered->w && x + rx < kWidth; ++rx) {
            const uint32_t p = images::pixel(rendered, rx, ry);
            const int alpha = static_cast<int>(p >> 24);
            const uint32_t shown = frame.at(x + rx, y + ry);
            for (int shift = 0; shift <= 16; shift += 8) {
                const int fg = static_cast<int>(p >> shift & 0xFF);
                const int bg = static_cast<int>(ground >> shift & 0xFF);
                const int expected = bg + (fg - bg) * alpha / 255;
                worst = std::max(worst, std::abs(expected - static_cast<int>(shown >> shift & 0xFF)));
            }
        }
    }
    SDL_FreeSurface(rendered);
    return worst;
}

}  // namespace widgettest
