// The music widget through what the display daemon has of it: the canvas
// file it maps, the command FIFO it writes and the package document.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "images.h"
#include "service_harness.h"
#include "widget_harness.h"

namespace {

using namespace widgettest;
using tunetest::ask;
using tunetest::LogLines;

constexpr char kSong[] = "/mnt/SDCARD/Music/song.mp3";
constexpr char kProbe[] = "{\"cmd\":\"get_play_mode\"}";
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kGrey = 0x666666;
constexpr uint32_t kWhite = 0xFFFFFF;

uint32_t colour(const char* picture) {
    return skinColour(picture);
}

const uint32_t kGround = skinColour("block4x2.png");

// Every pixel of the rectangle has the colour.
bool filled(const Frame& frame, int x, int y, int w, int h, uint32_t c) {
    for (int py = y; py < y + h; ++py) {
        for (int px = x; px < x + w; ++px) {
            if (frame.at(px, py) != c)
                return false;
        }
    }
    return true;
}

// Each channel within `tolerance` (the bilinear scaler may leave an opaque
// pixel a step short of 255).
::testing::AssertionResult near(uint32_t shown, uint32_t expected, int tolerance = 4) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>(shown >> shift & 0xFF), b = static_cast<int>(expected >> shift & 0xFF);
        if (std::abs(a - b) > tolerance)
            return ::testing::AssertionFailure() << std::hex << shown << " instead of " << expected;
    }
    return ::testing::AssertionSuccess();
}

// The title's and the artist's part of the widget holds nothing but the
// background.
bool textAreaEmpty(const Frame& frame) {
    return filled(frame, 140, 30, kWidth - 140, 90, kGround);
}

// What the service logged after `prefix` for each line holding `mark`.
std::vector<std::string> loggedWith(LogLines& log, const std::string& mark) {
    std::vector<std::string> found;
    const std::string all = log.all();
    size_t start = 0;
    for (size_t end; (end = all.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = all.substr(start, end - start);
        if (line.find(mark) == std::string::npos)
            continue;
        const size_t text = line.find("]: ");
        found.push_back(text == std::string::npos ? line : line.substr(text + 3));
    }
    return found;
}

std::string infoReport(const std::string& path, const std::string& title) {
    return "Input #0, mp3, from '" + path + "':\n  Metadata:\n    title           : " + title +
           "\n  Duration: 00:00:06.00, bitrate: 24 kb/s\n  Stream #0:0: Audio: mp3, 48000 Hz, mono\n";
}

long highWaterKiB(pid_t pid) {
    const std::string text = sandbox::readFile("/proc/" + std::to_string(pid) + "/status");
    const size_t at = text.find("VmHWM:");
    return at == std::string::npos ? -1 : std::stol(text.substr(at + 6));
}

class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        installFont();
        installSkin();
        installIdlePicture();
        writeConfig();
    }
};

TEST_F(WidgetTest, IdlePictureWhileNoPlayerStatusExists) {
    tunetest::Service service;
    Frame idle = waitForFrame([](const Frame& f) { return f.at(0, 0) == kIdleColour; });
    ASSERT_FALSE(idle.empty()) << service.output();
    EXPECT_TRUE(filled(idle, 0, 0, kWidth, kHeight, kIdleColour));
    // A status that cannot be read leaves the last picture.
    ASSERT_FALSE(frameOf(status(kSong, "paused", 1, 2)).empty());
    sandbox::writeFile(kStatusFile, "{ not json");
    EXPECT_TRUE(waitForFrame([](const Frame& f) { return f.at(0, 0) == kIdleColour; }, 600).empty());
    // While the screen is off nothing is read or drawn (a frame begun
    // before may still end).
    sandbox::writeFile("/tmp/system_suspend", "");
    sandbox::removeAll(kStatusFile);
    const Frame suspended = waitForFrame([](const Frame&) { return true; });
    sandbox::writeFile(kStatusFile, status(kSong, "paused", 2, 3));
    EXPECT_TRUE(waitForFrame([&](const Frame& f) { return !(f == suspended); }, 600).empty());
    sandbox::removeAll("/tmp/system_suspend");
    EXPECT_FALSE(waitForFrame([&](const Frame& f) { return !(f == suspended); }).empty());
}

TEST_F(WidgetTest, DisabledWidgetWhenThereIsNoIdlePicture) {
    sandbox::removeAll(std::string(kPackage) + "music_default.png");
    tunetest::Service service;
    const Frame frame = waitForFrame([](const Frame& f) { return f.at(0, 0) == kGround; });
    ASSERT_FALSE(frame.empty()) << service.output();
    EXPECT_TRUE(filled(frame, 30, 30, 90, 90, colour("block-music-visual.png")));
    EXPECT_TRUE(filled(frame, 30, 132, 480, 10, colour("progress-bg-n.png")));
    EXPECT_TRUE(filled(frame, 100, 180, 60, 60, colour("btn-previous-disabled.png")));
    EXPECT_TRUE(filled(frame, 240, 180, 60, 60, colour("btn-play-disabled.png")));
    EXPECT_TRUE(filled(frame, 380, 180, 60, 60, colour("btn-next-disabled.png")));
    EXPECT_LE(textDifference(frame, "00:00", 24, kGrey, kGround, 30, 150), 3);
    EXPECT_LE(textDifference(frame, "00:00", 24, kGrey, kGround, 455, 150), 3);
    EXPECT_TRUE(textAreaEmpty(frame));
}

TEST_F(WidgetTest, PackageDocumentIsTakenWholeOrNotAtAll) {
    const std::string fifo = kCommandFifo;
    const std::string other = "/tmp/kavlon_music/other_canvas";
    const auto document = [&](const std::string& numbers) {
        return "{\"cmd\":\"" + fifo + "\",\"canvasv\":\"" + other + "\"" + numbers + "}";
    };
    struct Case {
        const char* what;
        std::string text;  // empty: no document
        std::string canvas;
        long long size;  // -1: no canvas at all
        bool fifo;
    };
    const Case cases[] = {
        {"no document", "", kCanvasFile, 561600, false},
        {"no frame rate", document(",\"canvaswidth\":540,\"canvasheight\":260,\"canvasbpp\":32"), kCanvasFile,
         561600, false},
        {"a width as text",
         document(",\"canvaswidth\":\"540\",\"canvasheight\":260,\"canvasbpp\":32,\"canvasfps\":12"),
         kCanvasFile, 561600, false},
        {"not JSON", "{\"cmd\":", kCanvasFile, 561600, false},
        {"the largest canvas",
         document(",\"canvaswidth\":512,\"canvasheight\":512,\"canvasbpp\":32,\"canvasfps\":12"), other,
         1048576, true},
        {"one byte too large",
         document(",\"canvaswidth\":1025,\"canvasheight\":256,\"canvasbpp\":32,\"canvasfps\":12"), other, -1,
         true},
        {"a negative size",
         document(",\"canvaswidth\":-540,\"canvasheight\":-260,\"canvasbpp\":32,\"canvasfps\":12"), other, -1,
         true},
        {"keys in capitals",
         document(",\"CanvasWidth\":20,\"CANVASHEIGHT\":10,\"canvasbpp\":32,\"canvasfps\":1"), other, 800,
         true},
    };
    for (const Case& c : cases) {
        for (const std::string& path : {std::string(kCanvasFile), other, fifo}) sandbox::removeAll(path);
        sandbox::removeAll(std::string(kPackage) + "config.json");
        if (!c.text.empty())
            writeConfig(c.text);
        tunetest::Service service;
        // The widget is set up before the first request is served.
        ASSERT_EQ(ask(kProbe), "{\"mode\":0}") << c.what;
        struct stat st;
        if (c.size < 0) {
            EXPECT_FALSE(sandbox::exists(c.canvas)) << c.what;
            EXPECT_FALSE(sandbox::exists(kCanvasFile)) << c.what;
        } else {
            ASSERT_EQ(stat(c.canvas.c_str(), &st), 0) << c.what;
            EXPECT_EQ(st.st_size, c.size) << c.what;
            EXPECT_EQ(st.st_mode & 07777, 0644u) << c.what;
        }
        EXPECT_EQ(stat(fifo.c_str(), &st) == 0 && S_ISFIFO(st.st_mode), c.fifo) << c.what;
    }
}

TEST_F(WidgetTest, CoversFitTheirBoxKeepingTheirColours) {
    const std::string music = "/mnt/SDCARD/Music/";
    struct Case {
        std::string file;
        std::string picture;  // empty: none beside the file
        int width, height;
        int x, y, w, h;  // where it shows
    };
    const Case cases[] = {
        {"wide.mp3", "wide.png", 300, 150, 30, 53, 89, 44},
        {"square.flac", "square.png", 180, 180, 30, 30, 90, 90},
        {"bitmap.ogg", "bitmap.bmp", 300, 150, 30, 53, 89, 44},
        {"exact.mp3", "exact.PNG", 90, 90, 30, 30, 90, 90},
        {"big.mp3", "big.jpg", 500, 500, 30, 30, 89, 89},
        {"tall", "tall.jpeg", 40, 160, 64, 30, 22, 90},
        // No picture beside it: the cover the service extracted.
        {"extracted.mp3", "", 120, 60, 30, 52, 90, 45},
    };
    tunetest::Service service;
    for (const Case& c : cases) {
        sandbox::removeAll("/tmp/kavlon_music/music_cover.png");
        // Pictures are known by their content: a JPEG name holds a PNG, whose
        // colours stay exact.
        writeHalvesPicture(c.picture.empty() ? "/tmp/kavlon_music/music_cover.png" : music + c.picture,
                           c.width, c.height);
        const Frame frame = frameOf(status(music + c.file, "playing", 1, 10, "Title"));
        ASSERT_FALSE(frame.empty()) << c.file << service.output();
        const int middle = c.y + c.h / 2;
        EXPECT_TRUE(near(frame.at(c.x + c.w / 4, middle), kRed)) << c.file;
        EXPECT_TRUE(near(frame.at(c.x + c.w * 3 / 4, middle), kBlue)) << c.file;
        EXPECT_TRUE(near(frame.at(c.x + 1, c.y), kRed)) << c.file;
        EXPECT_TRUE(near(frame.at(c.x + c.w - 2, c.y + c.h - 1), kBlue)) << c.file;
        EXPECT_EQ(frame.at(c.x + 1, c.y - 1), kGround) << c.file;
        EXPECT_EQ(frame.at(c.x + 1, c.y + c.h), kGround) << c.file;
        EXPECT_EQ(frame.at(c.x - 1, middle), kGround) << c.file;
        EXPECT_EQ(frame.at(c.x + c.w, middle), kGround) << c.file;
    }
    sandbox::removeAll("/tmp/kavlon_music/music_cover.png");
    const Frame none = frameOf(status(music + "none.mp3", "playing", 1, 10, "Title"));
    EXPECT_TRUE(filled(none, 30, 30, 90, 90, colour("widget-cover-default.png")));
    // Not playing: the idle visual, no texts.
    const Frame paused = frameOf(status(music + "wide.mp3", "paused", 1, 10, "Title", "Artist"));
    EXPECT_TRUE(filled(paused, 30, 30, 90, 90, colour("block-music-visual.png")));
    EXPECT_TRUE(textAreaEmpty(paused));
}

TEST_F(WidgetTest, ProgressBarPieces) {
    const uint32_t bar = colour("progress-bg-n.png");
    const uint32_t left = colour("progress-slider-left-n.png");
    const uint32_t middle = colour("progress-slider-middle-n.png");
    const uint32_t right = colour("progress-slider-right-n.png");
    struct Case {
        int position, duration;
        std::vector<std::pair<int, uint32_t>> along;  // x and its colour at y 136
    };
    // The bar is 480 wide from x 30; the fill starts after the 6-pixel left
    // end with 8-pixel pieces over the remaining 474 pixels.
    const Case cases[] = {
        {0, 100, {{30, bar}, {35, bar}, {300, bar}, {509, bar}}},
        {50,
         100,
         {{30, left},
          {35, left},
          {36, middle},
          {259, middle},
          {260, right},
          {265, right},
          {266, middle},
          {267, middle},
          {268, bar},
          {509, bar}}},
        {100,
         100,
         {{30, left},
          {36, middle},
          {499, middle},
          {500, right},
          {505, right},
          {507, middle},
          {508, bar},
          {509, bar}}},
        {250, 100, {{30, left}, {499, middle}, {500, right}, {508, bar}}},
        // No piece: the right end over the left one.
        {1, 100, {{30, right}, {35, right}, {36, bar}}},
        {5, 0, {{30, bar}, {36, bar}}},
    };
    tunetest::Service service;
    for (const Case& c : cases) {
        const Frame frame = frameOf(status(kSong, "playing", c.position, c.duration, "Title"));
        ASSERT_FALSE(frame.empty()) << service.output();
        for (const auto& [x, expected] : c.along)
            EXPECT_EQ(frame.at(x, 136), expected) << c.position << "/" << c.duration << " at " << x;
        EXPECT_EQ(frame.at(30, 131), kGround);
        EXPECT_EQ(frame.at(30, 142), kGround);
    }
}

TEST_F(WidgetTest, TimesAreDrawnInTheWidgetFont) {
    tunetest::Service service;
    struct Case {
        int position, duration;
        const char* shownPosition;
        const char* shownDuration;
    };
    const Case cases[] = {
        {61, 122, "01:01", "02:02"}, {0, 0, "00:00", "00:00"}, {3599, 6000, "59:59", "100:00"}};
    for (const Case& c : cases) {
        const Frame frame = frameOf(status(kSong, "paused", c.position, c.duration));
        ASSERT_FALSE(frame.empty()) << service.output();
        EXPECT_LE(textDifference(frame, c.shownPosition, 24, kGrey, kGround, 30, 150), 3) << c.shownPosition;
        EXPECT_LE(textDifference(frame, c.shownDuration, 24, kGrey, kGround, 455, 150), 3) << c.shownDuration;
        EXPECT_GT(textDifference(frame, "02:03", 24, kGrey, kGround, 455, 150), 3) << c.shownDuration;
    }
}

TEST_F(WidgetTest, TitleFromTheStatusTheReportOrTheFileName) {
    tunetest::Service service;
    const std::string wav = "/mnt/SDCARD/Music/a.wav";
    // Digits: no kerning that the reference's renderer might do otherwise.
    const Frame titled = frameOf(status(kSong, "playing", 1, 10, "2024", "1999"));
    ASSERT_FALSE(titled.empty()) << service.output();
    EXPECT_LE(textDifference(titled, "2024", 24, kWhite, kGround, 140, 30), 3);
    EXPECT_LE(textDifference(titled, "1999", 18, kGrey, kGround, 140, 76), 3);

    // No title: the file's base name.
    EXPECT_EQ(frameOf(status(kSong, "playing", 1, 10)), frameOf(status(kSong, "playing", 1, 10, "song.mp3")));
    // Question marks: the report's title when the report is of this file
    // (the widget has no exception for WAV files), else they stay.
    const Frame song = frameOf(status(wav, "playing", 1, 10, "Song"));
    const Frame marks = frameOf(status(wav, "playing", 1, 10, "???"));
    ASSERT_NE(song, marks);
    sandbox::writeFile(kInfoFile, infoReport(wav, "Song"));
    EXPECT_EQ(frameOf(status(wav, "playing", 1, 10, "???")), song);
    sandbox::writeFile(kInfoFile, infoReport("/mnt/SDCARD/Music/b.wav", "Song"));
    EXPECT_EQ(frameOf(status(wav, "playing", 1, 10, "???")), marks);
}

TEST_F(WidgetTest, HostileTagsAreDrawnAsText) {
    LogLines log;
    tunetest::Service service;
    const std::string formats = "/mnt/SDCARD/Music/%s%n%x.mp3";
    for (const std::string& title : {std::string("%s%n%x%s%s"),
                                     std::string("\xFF\xFE"
                                                 "bad\xC3"),
                                     std::string("\xF0\x9F\x8E"), std::string(100000, 'W')}) {
        // The status file holds at most 131071 bytes.
        const Frame frame =
            frameOf(status(formats, "playing", 1, 10, title, title.size() < 100 ? title : ""));
        ASSERT_FALSE(frame.empty()) << service.output();
        EXPECT_FALSE(textAreaEmpty(frame));
    }
    // Only what reaches the edge is rendered: the same picture, without
    // surfaces the size of the whole text.
    const long before = highWaterKiB(service.pid());
    const Frame longest = frameOf(status(kSong, "playing", 1, 10, std::string(100000, 'W')));
    EXPECT_EQ(longest, frameOf(status(kSong, "playing", 1, 10, std::string(60, 'W'))));
    EXPECT_LT(highWaterKiB(service.pid()) - before, 64 * 1024);

    // The file name goes into the log as it is.
    sandbox::writeFile(kStatusFile, status(formats, "paused", 1, 10, "%n"));
    Daemon daemon;
    daemon.write("enable\n");
    daemon.write("key_a\n");
    EXPECT_TRUE(log.waitFor("filename: " + formats + ", status: paused")) << log.all();
    EXPECT_EQ(ask(kProbe), "{\"mode\":0}");
}

TEST_F(WidgetTest, CommandLinesInAnyPieces) {
    LogLines log;
    tunetest::Service service;
    Daemon daemon;
    ASSERT_TRUE(daemon.open());
    const std::string overlong(400, 'x');
    struct Case {
        const char* what;
        std::vector<std::string> writes;
    };
    // Each gives focus 4, then 3, 5, 3, then the progress bar and the play
    // mode control, where confirming moves the play mode on once.
    const Case cases[] = {
        {"one line each", {"enable\n", "left\n", "left\n", "right\n", "up\n", "down\n", "key_a\n"}},
        {"all in one write", {"enable\nleft\nleft\nright\nup\ndown\nkey_a\n"}},
        {"lines split over writes",
         {"ena", "ble\nle", "f", "t\nleft", "\nright\nu", "p\ndown", "\nke", "y_a\n"}},
        {"overlong lines dropped",
         {overlong + "\n", "enable\n", overlong.substr(0, 330) + "left\n", "left\nleft\n", overlong, "x\n",
          "right\nup\n", std::string(320, 'y') + "\ndown\n", overlong + "key_a\n", "key_a\n"}},
        {"unknown lines ignored",
         {"enable \n", "\n", "enable\nLEFT\n", "left\nleft\nright\n", "key_b\nup\ndown\n",
          "key_a \nkey_a\n"}},
    };
    const std::vector<std::string> expected = {"play -> prev", "prev -> next", "next -> prev",
                                               "btns -> progress", "progress -> play mode"};
    size_t seen = 0;
    int mode = 0;
    for (const Case& c : cases) {
        daemon.write("disable\n");
        for (const std::string& piece : c.writes) daemon.write(piece);
        EXPECT_TRUE(sandbox::waitUntil([&] {
            return loggedWith(log, " -> ").size() >= seen + expected.size();
        })) << c.what;
        const std::vector<std::string> moves = loggedWith(log, " -> ");
        ASSERT_GE(moves.size(), seen + expected.size()) << c.what << log.all();
        EXPECT_EQ(std::vector<std::string>(moves.begin() + seen, moves.begin() + seen + expected.size()),
                  expected)
            << c.what;
        seen = moves.size();
        mode = (mode + 1) % 3;
        const std::string reply = "{\"mode\":" + std::to_string(mode) + "}";
        EXPECT_TRUE(sandbox::waitUntil([&] { return ask(kProbe) == reply; })) << c.what;
    }
}

TEST_F(WidgetTest, FocusIsDrawn) {
    tunetest::Service service;
    Daemon daemon;
    ASSERT_FALSE(frameOf(status(kSong, "playing", 5, 10, "Title")).empty()) << service.output();
    const auto shows = [](const char* bar, const char* prev, const char* play, const char* next) {
        return !waitForFrame([&](const Frame& f) {
                    return f.at(300, 136) == colour(bar) && filled(f, 100, 180, 60, 60, colour(prev)) &&
                           filled(f, 240, 180, 60, 60, colour(play)) &&
                           filled(f, 380, 180, 60, 60, colour(next));
                }).empty();
    };
    EXPECT_TRUE(shows("progress-bg-n.png", "btn-prev-n.png", "btn-pause-n.png", "ic-next-n.png"));
    daemon.write("enable\n");
    EXPECT_TRUE(shows("progress-bg-n.png", "btn-prev-n.png", "btn-pause-f.png", "ic-next-n.png"));
    daemon.write("right\n");
    EXPECT_TRUE(shows("progress-bg-n.png", "btn-prev-n.png", "btn-pause-n.png", "ic-next-f.png"));
    daemon.write("right\n");
    EXPECT_TRUE(shows("progress-bg-n.png", "btn-prev-f.png", "btn-pause-n.png", "ic-next-n.png"));
    daemon.write("up\n");
    EXPECT_TRUE(shows("progress-bg-f.png", "btn-prev-n.png", "btn-pause-n.png", "ic-next-n.png"));
    EXPECT_EQ(readCanvas().at(40, 136), colour("progress-slider-middle-f.png"));
    daemon.write("disable\n");
    sandbox::writeFile(kStatusFile, status(kSong, "paused", 5, 10));
    EXPECT_TRUE(shows("progress-bg-n.png", "btn-prev-n.png", "btn-play-n.png", "ic-next-n.png"));
    daemon.write("enable\n");
    EXPECT_TRUE(shows("progress-bg-n.png", "btn-prev-n.png", "btn-play-f.png", "ic-next-n.png"));
}

TEST_F(WidgetTest, ProgressStepsSeekFiveSecondsClamped) {
    LogLines log;
    tunetest::Service service;
    Daemon daemon;
    PlayerFifo player;
    daemon.write("enable\nup\n");
    struct Case {
        int position, duration;
        const char* key;
        const char* line;
    };
    const Case cases[] = {
        {61, 122, "left\n", "seek 56000\n"}, {61, 122, "right\n", "seek 66000\n"},
        {3, 122, "left\n", "seek 0\n"},      {120, 122, "right\n", "seek 122000\n"},
        {0, 0, "right\n", "seek 5000\n"},    {0, 0, "left\n", "seek 0\n"},
    };
    for (const Case& c : cases) {
        sandbox::writeFile(kStatusFile, status(kSong, "playing", c.position, c.duration));
        daemon.write(c.key);
        EXPECT_EQ(player.line(), c.line) << c.position << " " << c.key;
    }
    // Without a status nothing is sought.
    sandbox::removeAll(kStatusFile);
    daemon.write("left\n");
    // Lines are handled in order: once the next one is logged, "left" is
    // done with, and only then does a status come.
    daemon.write("after-left\n");
    ASSERT_TRUE(log.waitFor("kavlon_player_on_cmd: [after-left")) << log.all();
    sandbox::writeFile(kStatusFile, status(kSong, "playing", 30, 60));
    daemon.write("right\n");
    EXPECT_EQ(player.line(), "seek 35000\n");
}

TEST_F(WidgetTest, ConfirmActsOnTheFocusedElement) {
    LogLines log;
    tunetest::Service service;
    Daemon daemon;
    PlayerFifo player;
    daemon.write("enable\n");
    // The play button: pause while playing, resume a file otherwise, and
    // nothing without a status. A key that must do nothing is followed by a
    // line of no meaning; once that is logged, the key is done with, and only
    // then does the next status come.
    daemon.write("key_a\nafter-no-status\n");
    ASSERT_TRUE(log.waitFor("kavlon_player_on_cmd: [after-no-status")) << log.all();
    sandbox::writeFile(kStatusFile, status(kSong, "paused", 3, 10));
    daemon.write("key_a\n");
    EXPECT_EQ(player.line(), "play\n");
    sandbox::writeFile(kStatusFile, status(kSong, "playing", 3, 10));
    daemon.write("key_a\n");
    EXPECT_EQ(player.line(), "pause\n");
    sandbox::writeFile(kStatusFile, status("", "stopped"));
    daemon.write("key_a\nafter-stopped\n");
    ASSERT_TRUE(log.waitFor("kavlon_player_on_cmd: [after-stopped")) << log.all();
    sandbox::writeFile(kStatusFile, status(kSong, "playing", 3, 10));
    daemon.write("key_a\n");
    EXPECT_EQ(player.line(), "pause\n");
    // The play mode control cycles the mode.
    daemon.write("up\nup\n");
    for (const char* mode : {"{\"mode\":1}", "{\"mode\":2}", "{\"mode\":0}"}) {
        daemon.write("key_a\n");
        EXPECT_TRUE(sandbox::waitUntil([&] { return ask(kProbe) == mode; })) << mode;
    }
}

TEST_F(WidgetTest, CommandThreadEndsAtQuitWithOrWithoutAWriter) {
    for (bool writer : {true, false}) {
        sandbox::removeAll("/tmp/tunewell_quit");
        LogLines log;
        tunetest::Service service;
        std::unique_ptr<Daemon> daemon;
        if (writer) {
            daemon = std::make_unique<Daemon>();
            daemon->write("enable\n");
        }
        ASSERT_TRUE(log.waitFor("open " + std::string(kCommandFifo) + " return")) << log.all();
        sandbox::writeFile("/tmp/tunewell_quit", "");
        EXPECT_EQ(service.waitExit(5000), 0) << writer << service.output();
    }
}

TEST_F(WidgetTest, ThemeHandedOverAtStartAndLater) {
    const std::string theme = "/mnt/SDCARD/Themes/Dusk/skin/music/";
    const uint32_t dusk = 0xFF402010;
    installSkin(theme, {"block4x2.png"}, dusk);
    installIdlePicture(theme + "music_default.png", 0xFF334455);
    sandbox::writeFile("/tmp/kavlon_music/theme_file", theme);
    tunetest::Service service;
    // At start: the theme's idle picture, deleting the hand-over.
    EXPECT_FALSE(waitForFrame([](const Frame& f) { return f.at(0, 0) == 0xFF334455; }).empty())
        << service.output();
    EXPECT_FALSE(sandbox::exists("/tmp/kavlon_music/theme_file"));
    sandbox::writeFile(kStatusFile, status(kSong, "playing", 1, 10));
    Frame frame = waitForFrame([&](const Frame& f) { return f.at(0, 0) == dusk; });
    ASSERT_FALSE(frame.empty());
    // What the theme lacks comes from the package.
    EXPECT_TRUE(filled(frame, 100, 180, 60, 60, colour("btn-prev-n.png")));

    // Later: the built-in skin again, by a theme folder without pictures.
    // The service reads the hand-over once and deletes it, so it must find
    // it whole, as the launcher leaves it (written beside and renamed).
    sandbox::makeDirs("/mnt/SDCARD/Themes/Plain");
    sandbox::writeFileAtOnce("/tmp/kavlon_music/theme_file", "/mnt/SDCARD/Themes/Plain");
    EXPECT_FALSE(waitForFrame([](const Frame& f) { return f.at(0, 0) == kGround; }).empty());
    EXPECT_FALSE(sandbox::exists("/tmp/kavlon_music/theme_file"));
    sandbox::removeAll(kStatusFile);
    EXPECT_FALSE(waitForFrame([](const Frame& f) { return f.at(0, 0) == kIdleColour; }).empty());
    // And the theme again, its first line only.
    sandbox::writeFileAtOnce("/tmp/kavlon_music/theme_file", theme + "\nsecond line");
    EXPECT_FALSE(waitForFrame([](const Frame& f) { return f.at(0, 0) == 0xFF334455; }).empty());
}

// A reader of the canvas as the display daemon is: it maps the file
// read-only and reads it in a loop until told to stop.
class CanvasReader {
public:
    CanvasReader() {
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, stop_), 0);
        pid_ = fork();
        if (pid_ == 0) {
            close(stop_[1]);
            const int fd = open(kCanvasFile, O_RDONLY);
            void* map = fd < 0 ? MAP_FAILED : mmap(nullptr, 561600, PROT_READ, MAP_SHARED, fd, 0);
            if (map == MAP_FAILED)
                _exit(2);
            volatile const unsigned char* pixels = static_cast<const unsigned char*>(map);
            unsigned sum = 0;
            char byte;
            while (recv(stop_[0], &byte, 1, MSG_DONTWAIT) < 0) {
                for (size_t i = 0; i < 561600; i += 64) sum += pixels[i];
            }
            _exit(sum == 0xFFFFFFFFu ? 3 : 0);
        }
        close(stop_[0]);
    }
    // How the reader ended: 0 when it read to the end without a signal.
    int stop() {
        // The reader may have died: no SIGPIPE for that.
        send(stop_[1], "x", 1, MSG_NOSIGNAL);
        close(stop_[1]);
        int status = 0;
        waitpid(pid_, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    int stop_[2] = {-1, -1};
    pid_t pid_ = -1;
};

TEST_F(WidgetTest, CanvasStaysValidForAReaderAcrossRestarts) {
    auto service = std::make_unique<tunetest::Service>();
    ASSERT_FALSE(frameOf(status(kSong, "playing", 1, 10, "Title")).empty());
    CanvasReader reader;
    for (int round = 0; round < 3; ++round) {
        service.reset();
        service = std::make_unique<tunetest::Service>();
        ASSERT_FALSE(frameOf(status(kSong, "playing", round, 10, "Title")).empty());
    }
    EXPECT_EQ(reader.stop(), 0);
}

TEST_F(WidgetTest, DumpFlagSavesTheFrameWithoutFollowingALink) {
    tunetest::Service service;
    const Frame frame = frameOf(status(kSong, "playing", 1, 10, "Title"));
    ASSERT_FALSE(frame.empty());
    sandbox::writeFile("/tmp/victim", "keep");
    ASSERT_EQ(symlink("/tmp/victim", "/tmp/widget_surface.bmp"), 0);
    sandbox::writeFile("/tmp/dump_widget_surface", "");
    EXPECT_TRUE(sandbox::waitUntil([] { return !sandbox::exists("/tmp/dump_widget_surface"); }));
    EXPECT_EQ(sandbox::readFile("/tmp/victim"), "keep");
    struct stat st;
    ASSERT_EQ(lstat("/tmp/widget_surface.bmp", &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    SDL_Surface* dump = SDL_LoadBMP("/tmp/widget_surface.bmp");
    ASSERT_NE(dump, nullptr) << SDL_GetError();
    EXPECT_EQ(dump->w, kWidth);
    EXPECT_EQ(images::pixel(dump, 0, 0), frame.at(0, 0));
    EXPECT_EQ(images::pixel(dump, 40, 40), frame.at(40, 40));
    SDL_FreeSurface(dump);
}

}  // namespace
