// An app widget against a stand-in producer (a program that makes and maps
// the canvas and reads the command FIFO, as the music service does for its
// widget): the command lines, a producer that starts late or is killed, and
// canvases that are short or cut while mapped.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "canvas.h"
#include "images.h"
#include "panel.h"
#include "panel_fixture.h"
#include "statora/logger.h"
#include "testsupport/background.h"
#include "testsupport/sandbox.h"
#include "widgets.h"

namespace veilpane {
namespace {

constexpr int KEY_A = 1, KEY_B = 2;
constexpr const char* kFifo = "/tmp/app/cmd";
constexpr const char* kCanvas = "/tmp/app/canvas";
constexpr const char* kProducerOut = "/tmp/app/producer.out";
constexpr Uint32 kCanvasColour = 0xFF00C0C0;
// The app widget's inside, clear of its frames: a 4x2 block at cell 0.
constexpr int kInsideX = 80 + 10, kInsideY = 90 + 10;

class AppWidget : public osdtest::PanelTest {
protected:
    void SetUp() override {
        osdtest::PanelTest::SetUp();
        sandbox::removeAll("/tmp/app");
        sandbox::makeDirs("/tmp/app");
    }
    void TearDown() override {
        if (producer)
            producer->stop();
        osdtest::PanelTest::TearDown();
    }

    void package(int bpp = 32, int width = 540, int height = 260) {
        config = osdtest::makePackage(
                     "app_music", osdtest::widgetConfig(
                                      "app", "app_music", 4, 2,
                                      std::string(R"("cmd":")") + kFifo + R"(","canvasv":")" + kCanvas +
                                          R"(","canvaswidth":)" + std::to_string(width) +
                                          R"(,"canvasheight":)" + std::to_string(height) +
                                          R"(,"canvasbpp":)" + std::to_string(bpp) + R"(,"canvasfps":12)")) +
                 "/config.json";
        osdtest::writeLayout({"app_music"});
    }
    void startProducer(const std::string& colour = "FF00C0C0") {
        sandbox::removeAll(kProducerOut);
        producer = std::make_unique<sandbox::Background>(
            std::vector<std::string>{VEILPANE_PRODUCER, config, colour}, kProducerOut);
        ASSERT_TRUE(producer->waitForOutput("ready\n")) << producer->output();
    }
    // What the producer read, once it is `want` (or what it is at the
    // deadline).
    std::string commandsRead(const std::string& want) {
        sandbox::waitUntil([&] { return producer->output() == "ready\n" + want; });
        const std::string out = producer->output();
        return out.rfind("ready\n", 0) == 0 ? out.substr(6) : out;
    }
    static OsdWidget* app() { return osd_widget_shown(0); }
    Uint32 insidePixel() { return images::pixel(render(), kInsideX, kInsideY); }

    std::string config;
    std::unique_ptr<sandbox::Background> producer;
};

TEST_F(AppWidget, KeysBecomeCommandLinesWhileItIsActivated) {
    package();
    ASSERT_NO_FATAL_FAILURE(startProducer());
    startPanel();
    ASSERT_GE(app()->fifo, 0);
    EXPECT_EQ(insidePixel(), kCanvasColour) << "the canvas at the widget's place";
    osdtest::keepPicture(canvas, "panel-app-widget");

    press(OSD_RIGHT);  // not activated: the focus moves (nowhere else to go)
    EXPECT_EQ(commandsRead(""), "");
    for (int key : {KEY_A, KEY_A, int(OSD_UP), int(OSD_DOWN), int(OSD_LEFT), int(OSD_RIGHT), KEY_B})
        press(key);
    EXPECT_EQ(commandsRead("enable\nkey_a\nup\ndown\nleft\nright\ndisable\n"),
              "enable\nkey_a\nup\ndown\nleft\nright\ndisable\n");
    EXPECT_EQ(osd_layout_get_active_wg(), nullptr);
    showPanel(true);
    press(KEY_B);  // nothing activated: closes, no line
    press(OSD_UP);
    EXPECT_EQ(commandsRead("enable\nkey_a\nup\ndown\nleft\nright\ndisable\n"),
              "enable\nkey_a\nup\ndown\nleft\nright\ndisable\n");
}

TEST_F(AppWidget, AProducerStartedLaterIsFoundAgain) {
    package();
    startPanel();
    EXPECT_EQ(app()->fifo, -1);
    EXPECT_NE(insidePixel(), kCanvasColour);

    ASSERT_NO_FATAL_FAILURE(startProducer());
    osd_update_widgets();  // the canvas is looked for once a second
    EXPECT_EQ(insidePixel(), kCanvasColour);
    EXPECT_EQ(app()->fifo, -1) << "the FIFO waits for the widget's activation";
    press(KEY_A);
    EXPECT_EQ(commandsRead("enable\n"), "enable\n");
}

TEST_F(AppWidget, AKilledProducerFailsTheWritesAndANewOneGetsTheNextActivation) {
    initLogger(1);
    sandbox::SyslogReader syslog;
    package();
    ASSERT_NO_FATAL_FAILURE(startProducer());
    startPanel();
    press(KEY_A);
    EXPECT_EQ(commandsRead("enable\n"), "enable\n");

    producer->stop();
    press(OSD_LEFT);
    EXPECT_TRUE(syslog.waitFor("write cmd to /tmp/app/cmd failed: Broken pipe"));
    press(KEY_B);  // "disable" fails the same way
    EXPECT_EQ(osd_layout_get_active_wg(), nullptr);
    EXPECT_EQ(insidePixel(), kCanvasColour) << "the canvas file outlives its producer";

    ASSERT_NO_FATAL_FAILURE(startProducer("FF802040"));
    press(KEY_A);
    EXPECT_EQ(commandsRead("enable\n"), "enable\n");
    press(OSD_DOWN);
    EXPECT_EQ(commandsRead("enable\ndown\n"), "enable\ndown\n");
    EXPECT_EQ(insidePixel(), 0xFF802040u);
    initLogger(0);
}

TEST_F(AppWidget, ACanvasShortFromTheStartIsNeverMapped) {
    package();
    sandbox::writeFile(kCanvas, std::string(540 * 260 * 4 - 1, '\xff'));
    ASSERT_EQ(mkfifo(kFifo, 0666), 0);
    const int reader = open(kFifo, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    startPanel();
    EXPECT_FALSE(app()->canvas && app()->canvas->mapped());
    EXPECT_EQ(app()->fifo, -1) << "without canvas, without FIFO";
    EXPECT_NE(insidePixel(), 0xFFFFFFFFu);
    close(reader);

    struct Case {
        const char* what;
        int bpp, width, height;
        bool mapped;
    };
    const Case cases[] = {
        {"wider than the panel", 32, 1281, 10, false},
        {"higher than the panel", 32, 10, 721, false},
        {"no size", 32, 0, 260, false},
        {"negative", 32, -540, -260, false},
        {"the whole panel, of a file too short", 32, 1280, 720, false},
        {"16 bits: half the bytes", 16, 540, 260, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppCanvas canvas;
        EXPECT_EQ(canvas.map(kCanvas, c.width, c.height, c.bpp), c.mapped);
    }
}

TEST_F(AppWidget, ACanvasCutWhileMappedIsLeftOutUntilItIsWholeAgain) {
    package();
    ASSERT_NO_FATAL_FAILURE(startProducer());
    startPanel();
    ASSERT_EQ(insidePixel(), kCanvasColour);
    ASSERT_EQ(truncate(kCanvas, 540 * 4 * 10), 0);
    EXPECT_EQ(insidePixel(), osdtest::kPanelBackground) << "not drawn, and no bus error";
    ASSERT_EQ(truncate(kCanvas, 540 * 260 * 4), 0);
    // The producer's pages past the cut came back as zeros: transparent.
    EXPECT_EQ(insidePixel(), osdtest::kPanelBackground);
    EXPECT_EQ(images::pixel(canvas, kInsideX, 90 + 5), kCanvasColour) << "drawn again: its first rows kept";
}

TEST(AppCanvasCopy, APageCutUnderTheCopyIsCaught) {
    sandbox::makeDirs("/tmp/app");
    const size_t size = 64 * 4096;
    sandbox::writeFile("/tmp/app/cut", std::string(size, 'x'));
    const int fd = open("/tmp/app/cut", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    void* mapped = mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    close(fd);
    ASSERT_NE(mapped, MAP_FAILED);
    std::string copy(size, '\0');
    EXPECT_TRUE(osd_guarded_copy(copy.data(), mapped, size));
    EXPECT_EQ(copy, std::string(size, 'x'));
    ASSERT_EQ(truncate("/tmp/app/cut", 4096), 0);
    EXPECT_FALSE(osd_guarded_copy(copy.data(), mapped, size));
    std::vector<uint32_t> pixels(size / 2);
    EXPECT_FALSE(osd_guarded_copy_rgb565(pixels.data(), static_cast<const uint16_t*>(mapped), size / 2));
    // Still guarded after a caught fault, and the first page still reads.
    EXPECT_TRUE(osd_guarded_copy(copy.data(), mapped, 4096));
    EXPECT_FALSE(osd_guarded_copy(copy.data(), mapped, 8192));
    munmap(mapped, size);
}

TEST_F(AppWidget, ASixteenBitCanvasIsDrawnAsRgb565) {
    package(16);
    ASSERT_NO_FATAL_FAILURE(startProducer("F81F"));  // magenta
    startPanel();
    EXPECT_EQ(insidePixel(), 0xFFFF00FFu);
}

}  // namespace
}  // namespace veilpane
