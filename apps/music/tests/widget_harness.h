// The music widget as the display daemon sees it: its package with a skin
// of solid pictures, the canvas file read back and the command FIFO written.
#pragma once

#include <stdint.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace widgettest {

inline constexpr char kPackage[] = "/usr/kavlon/osd/widgets/app_music/";
inline constexpr char kCanvasFile[] = "/tmp/kavlon_music/vfb_osd";
inline constexpr char kCommandFifo[] = "/tmp/kavlon_music/widget_cmd";
inline constexpr char kStatusFile[] = "/tmp/kavlon_music/status";
inline constexpr char kInfoFile[] = "/tmp/kavlon_music/music_info.txt";
inline constexpr char kPlayerFifo[] = "/tmp/kavlon_music/cmd";
inline constexpr char kFontFile[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr int kWidth = 540;
inline constexpr int kHeight = 260;

// The test skin: each picture one colour (opaque ARGB).
struct SkinPicture {
    const char* name;
    int width, height;
    uint32_t colour;
};
const std::vector<SkinPicture>& testSkin();
uint32_t skinColour(const std::string& name);
// The idle picture's colour.
inline constexpr uint32_t kIdleColour = 0xFF112233;

// Writes the skin's pictures into `folder` (the package's "skin/" by
// default), optionally only those named, and the idle picture beside the
// package's document unless told not to.
void installSkin(const std::string& folder = std::string(kPackage) + "skin/",
                 const std::vector<std::string>& only = {}, uint32_t tint = 0);
void installIdlePicture(const std::string& path = std::string(kPackage) + "music_default.png",
                        uint32_t colour = kIdleColour);
// The widget's font at "/usr/kavlon/res/full.ttf".
void installFont();
// The package's document: the six members with a FIFO and the canvas of
// the defaults, or `text` as given.
void writeConfig(const std::string& text = "");

// A picture whose left half is red and right half blue, as PNG with alpha
// or as 24-bit BMP (by the name's suffix).
void writeHalvesPicture(const std::string& path, int width, int height);

// The canvas file read whole (empty when missing).
struct Frame {
    std::vector<uint32_t> pixels;
    int width = kWidth;
    bool empty() const { return pixels.empty(); }
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    bool operator==(const Frame& other) const { return pixels == other.pixels; }
};
// For test failures: its size and first pixel.
void PrintTo(const Frame& frame, std::ostream* out);
Frame readCanvas(const std::string& path = kCanvasFile, int width = kWidth);
// The frame as a PNG file, to look at.
void saveFrame(const Frame& frame, const std::string& path);
// Waits until the canvas holds a frame that satisfies `condition`, then
// until it stays the same between two reads: that frame, or an empty one.
Frame waitForFrame(const std::function<bool(const Frame&)>& condition, int timeoutMs = 10000);
// The idle picture first (no status file), then `status` as the player's
// status: the first steady frame drawn from it.
Frame frameOf(const std::string& status);

// The player's status document as the stand-in writes it.
std::string status(const std::string& filename, const std::string& state, int position = 0, int duration = 0,
                   const std::string& title = "", const std::string& artist = "");

// The widget's end of the display daemon: the FIFO opened for writing.
class Daemon {
public:
    Daemon();
    ~Daemon();
    bool open() const { return fd_ >= 0; }
    // Writes the bytes in one write and waits until the widget has taken them.
    void write(const std::string& bytes);

private:
    int fd_ = -1;
};

// The player's end of its command FIFO, held by the test: the lines the
// service writes to the player.
class PlayerFifo {
public:
    PlayerFifo();
    ~PlayerFifo();
    // The next line, or none within the time-out.
    std::optional<std::string> line(int timeoutMs = 5000);

private:
    int fd_ = -1;
    std::string pending_;
};

// `text` rendered as the widget draws it, in the widget's font at `points`
// in `colour` (0xRRGGBB) over a plain `ground`: the pixels it covers on the
// canvas from (x, y), none beyond the canvas. Returns the largest channel
// difference between that and the canvas, over the text's box.
int textDifference(const Frame& frame, const std::string& text, int points, uint32_t colour, uint32_t ground,
                   int x, int y);

}  // namespace widgettest
