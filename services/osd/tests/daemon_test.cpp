// The whole daemon, started as a program on the fake devices (and on this
// host's none), driven through its files as the other programs drive it.
// Files with content appear whole (the daemon polls for them and would take
// one caught half written).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "daemon.h"
#include "grab.h"
#include "layers.h"
#include "osd_fixture.h"
#include "panel_fixture.h"
#include "testsupport/background.h"
#include "testsupport/sandbox.h"
#include "toast.h"
#include "widgets.h"

namespace veilpane {
namespace {

using osdtest::kBackgroundColours;

constexpr int kWaitMs = 20000;

class Daemon : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* path : {kOsdFolder, kShowRequest, kHideRequest, kSystemSuspendFlag, kPadrelayFolder,
                                 "/tmp/theme", kWidgetsFolder, kLayoutFile, osdtest::kScriptRecords}) {
            sandbox::removeAll(path);
        }
        osdtest::useFakeDevices();
        ASSERT_NO_FATAL_FAILURE(osdtest::makeResources());
    }
    void TearDown() override {
        if (daemon)
            daemon->stop();
    }

    void start() {
        daemon = std::make_unique<sandbox::Background>(std::vector<std::string>{VEILPANE_BIN},
                                                       "/tmp/veilpane.out");
        ASSERT_TRUE(syslog.waitFor("osd run", kWaitMs)) << daemon->output();
    }
    static bool gone(const char* path) {
        return sandbox::waitUntil([path] { return !sandbox::exists(path); }, kWaitMs);
    }
    // The toast layer's picture once `ready` holds for it.
    SDL_Surface* toastLayerWhen(const std::function<bool(SDL_Surface*)>& ready) {
        SDL_Surface* picture = nullptr;
        sandbox::waitUntil(
            [&] {
                SDL_FreeSurface(picture);
                picture = osdtest::slotPicture(kSlotToastLayer);
                return ready(picture);
            },
            kWaitMs, 50);
        return picture;
    }
    static SDL_Rect turned(const SDL_Rect& r) { return SDL_Rect{r.y, 1280 - r.x - r.w, r.h, r.w}; }
    static bool showsAt(SDL_Surface* layer, Uint32 colour, const SDL_Rect& canvasBox) {
        const SDL_Rect want = turned(canvasBox), got = osdtest::findColour(layer, colour);
        return got.x == want.x && got.y == want.y && got.w == want.w && got.h == want.h;
    }

    sandbox::SyslogReader syslog;
    std::unique_ptr<sandbox::Background> daemon;
};

TEST_F(Daemon, RunsOnThisHostWithoutScreenTakingToastsAndRequests) {
    for (const char* variable : {"KAVLON_FB", "KAVLON_DISP", "KAVLON_G2D", "KAVLON_EVGRAB"})
        unsetenv(variable);
    const mode_t old = umask(077);
    ASSERT_NO_FATAL_FAILURE(start());
    umask(old);
    struct stat st;
    ASSERT_EQ(stat(kOsdFolder, &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0777u) << "whatever the umask";
    EXPECT_TRUE(syslog.waitFor("cat't open /dev/fb0 "));
    EXPECT_TRUE(syslog.waitFor("G2D driver open failed!"));
    EXPECT_TRUE(syslog.waitFor("KAVLON OSD Daemon build "));

    sandbox::writeFileAtOnce(kToastFile, R"({"type":"info","message":"No screen","duration":500})");
    EXPECT_TRUE(gone(kToastFile));
    EXPECT_TRUE(syslog.waitFor("Toast msg add"));
    // Gone (removed, or dormant when its time ran out at exactly 0).
    EXPECT_TRUE(syslog.waitFor("force clear", kWaitMs));
    sandbox::writeFile(kShowRequest, "");
    EXPECT_TRUE(gone(kShowRequest));
    EXPECT_TRUE(sandbox::exists(kShownFlag));
    sandbox::writeFile(kHideRequest, "");
    EXPECT_TRUE(gone(kHideRequest));
    EXPECT_TRUE(gone(kShownFlag));
    EXPECT_TRUE(daemon->running());

    // SIGTERM: the clean-up, then a plain end.
    sandbox::writeFile(kShowRequest, "");
    EXPECT_TRUE(gone(kShowRequest));
    EXPECT_EQ(daemon->stop(), 0);
    EXPECT_TRUE(syslog.waitFor("osd_exit"));
    EXPECT_FALSE(sandbox::exists(kShownFlag));
    EXPECT_FALSE(sandbox::exists(kGrabFlag));
}

TEST_F(Daemon, AToastFileBecomesPixelsOfTheToastLayer) {
    ASSERT_NO_FATAL_FAILURE(start());
    sandbox::writeFileAtOnce(kToastFile,
                             R"({"type":"volume","id":"vol","message":"Volume 7","duration":1500,"size":1,
        "x":900,"y":40})");
    const SDL_Rect onCanvas{900, 40, 380, 100};  // bg_msg_w2 (400x100), cut at the canvas's edge
    SDL_Surface* layer =
        toastLayerWhen([&](SDL_Surface* p) { return showsAt(p, kBackgroundColours[1], onCanvas); });
    EXPECT_TRUE(showsAt(layer, kBackgroundColours[1], onCanvas)) << sandbox::readFile(osdtest::kG2dLog);
    osdtest::keepPicture(layer, "daemon-toast-layer");
    SDL_Surface* canvas = osdtest::slotPicture(kSlotToastCanvas);
    osdtest::keepPicture(canvas, "daemon-toast-canvas");
    SDL_FreeSurface(canvas);
    SDL_FreeSurface(layer);
    // The toast layer shown at once, then hidden when the toast has gone.
    EXPECT_TRUE(sandbox::waitUntil(
        [] { return !osdtest::alphasSet(3).empty() && osdtest::alphasSet(3).back() == 255; }, kWaitMs));
    EXPECT_TRUE(sandbox::waitUntil(
        [] { return osdtest::alphasSet(3).size() > 3 && osdtest::alphasSet(3).back() == 0; }, kWaitMs));
    layer = toastLayerWhen([](SDL_Surface* p) { return osdtest::countOpaque(p) == 0; });
    EXPECT_EQ(osdtest::countOpaque(layer), 0) << "cleared when the last toast has gone";
    SDL_FreeSurface(layer);
}

TEST_F(Daemon, OpenAndCloseWithTheShownFlagAndTheGrab) {
    // A joystick device the daemon holds open (here one it inherits).
    sandbox::writeFile("/dev/input/event3", "");
    const int event = open("/dev/input/event3", O_RDONLY);
    ASSERT_GE(event, 0);
    ASSERT_NO_FATAL_FAILURE(start());
    close(event);
    const std::string grab = "EVIOCGRAB " + std::to_string(event) + " 1\n";

    sandbox::writeFile(kShowRequest, "");
    ASSERT_TRUE(gone(kShowRequest));
    EXPECT_TRUE(sandbox::exists(kShownFlag)) << "made before the fade starts";
    // The daemon writes the flag in place, as the shell's echo does: it may
    // be seen made and still empty.
    EXPECT_TRUE(sandbox::waitUntil([] { return sandbox::readFile(kGrabFlag) == "1\n"; }, kWaitMs))
        << sandbox::exists(kGrabFlag);
    EXPECT_EQ(sandbox::readFile(osdtest::kGrabRecord), grab);
    // The fade-in: 16 steps from 0 to 255 after the set-up's two writes.
    ASSERT_TRUE(sandbox::waitUntil([] { return osdtest::alphasSet(2).size() >= 18; }, kWaitMs));
    std::vector<uint64_t> fade = osdtest::alphasSet(2);
    fade.erase(fade.begin(), fade.begin() + 2);
    std::vector<uint64_t> expected;
    for (int i = 0; i < 16; ++i) expected.push_back(i * 17u);
    EXPECT_EQ(fade, expected);
    // While shown, the panel canvas is turned into the panel layer.
    EXPECT_TRUE(sandbox::waitUntil(
        [] {
            return sandbox::readFile(osdtest::kG2dLog)
                       .find(
                           "phys 0x40f08000 -> format 0 720x1280 clip 0,0 720x1280 "
                           "colour 0x0 alpha 255 phys 0x40708000") != std::string::npos;
        },
        kWaitMs));

    sandbox::writeFile(kHideRequest, "");
    ASSERT_TRUE(gone(kHideRequest));
    EXPECT_FALSE(sandbox::exists(kGrabFlag)) << "released before the hide";
    EXPECT_EQ(sandbox::readFile(osdtest::kGrabRecord), grab + "EVIOCGRAB " + std::to_string(event) + " 0\n");
    EXPECT_TRUE(sandbox::waitUntil([] { return osdtest::alphasSet(2).back() == 0; }, kWaitMs));
    EXPECT_TRUE(gone(kShownFlag));
    EXPECT_TRUE(daemon->running());
}

TEST_F(Daemon, HeldKeysAndAnOffScreenDeferRequests) {
    ASSERT_NO_FATAL_FAILURE(start());
    sandbox::writeFile(kKeysHeldFlag, "");
    sandbox::writeFile(kShowRequest, "");
    // A toast taken after the request came proves that a pass went by.
    sandbox::writeFileAtOnce(kToastFile, R"({"message":"pass","duration":100})");
    ASSERT_TRUE(gone(kToastFile));
    EXPECT_TRUE(sandbox::exists(kShowRequest));
    EXPECT_FALSE(sandbox::exists(kShownFlag));
    sandbox::removeAll(kKeysHeldFlag);
    EXPECT_TRUE(gone(kShowRequest)) << "carried out once the keys are released";
    EXPECT_TRUE(sandbox::exists(kShownFlag));

    // The screen goes off: requests and toasts wait untouched. Once a pass
    // has told that it saw the flag, none takes anything; the requests are
    // then given time to be taken, which they must not be.
    sandbox::writeFile(kSystemSuspendFlag, "");
    ASSERT_TRUE(syslog.waitFor("system suspended: requests and toasts wait", kWaitMs));
    sandbox::writeFile(kHideRequest, "");
    sandbox::writeFileAtOnce(kToastFile, R"({"message":"asleep","duration":100})");
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_TRUE(sandbox::exists(kHideRequest));
    EXPECT_TRUE(sandbox::exists(kToastFile));
    sandbox::removeAll(kSystemSuspendFlag);
    EXPECT_TRUE(gone(kHideRequest));
    EXPECT_TRUE(gone(kToastFile));
    EXPECT_TRUE(syslog.waitFor("system resumed"));
}

TEST_F(Daemon, ThemeFiles) {
    osdtest::writePicture("/tmp/theme/bg_msg_w1.png", 250, 70, 0xFF0000EE);
    ASSERT_NO_FATAL_FAILURE(start());
    const SDL_Rect builtIn{100, 100, 300, 80}, themed{100, 100, 250, 70};
    sandbox::writeFileAtOnce(kToastFile, R"({"id":"a","message":"before","duration":60000,"x":100,"y":100})");
    SDL_Surface* layer =
        toastLayerWhen([&](SDL_Surface* p) { return showsAt(p, kBackgroundColours[0], builtIn); });
    EXPECT_TRUE(showsAt(layer, kBackgroundColours[0], builtIn));
    SDL_FreeSurface(layer);

    // A folder that is not there: the file goes, the toast stays.
    sandbox::writeFileAtOnce(kThemeFile, "/tmp/no-such-theme");
    ASSERT_TRUE(gone(kThemeFile));
    sandbox::writeFileAtOnce(kToastFile, R"({"id":"b","message":"pass","duration":60000,"x":100,"y":400})");
    ASSERT_TRUE(gone(kToastFile));
    layer = toastLayerWhen([&](SDL_Surface* p) {
        return showsAt(p, kBackgroundColours[0], SDL_Rect{100, 100, 300, 380});
    });
    EXPECT_TRUE(showsAt(layer, kBackgroundColours[0], SDL_Rect{100, 100, 300, 380})) << "both toasts";
    SDL_FreeSurface(layer);

    // A theme that is there (one line, a line end after it): every toast
    // dropped, the next drawn with its pictures.
    sandbox::writeFileAtOnce(kThemeFile, "/tmp/theme\nsecond line");
    ASSERT_TRUE(gone(kThemeFile));
    layer = toastLayerWhen([](SDL_Surface* p) { return osdtest::countOpaque(p) == 0; });
    EXPECT_EQ(osdtest::countOpaque(layer), 0);
    SDL_FreeSurface(layer);
    sandbox::writeFileAtOnce(kToastFile, R"({"message":"after","duration":60000,"x":100,"y":100})");
    layer = toastLayerWhen([&](SDL_Surface* p) { return showsAt(p, 0xFF0000EE, themed); });
    EXPECT_TRUE(showsAt(layer, 0xFF0000EE, themed));
    osdtest::keepPicture(layer, "daemon-toast-layer-themed");
    SDL_FreeSurface(layer);
}

TEST_F(Daemon, HostileToastFilesLeaveItRunning) {
    ASSERT_NO_FATAL_FAILURE(start());
    // Not JSON, then a font that is a FIFO, then the toast file a FIFO.
    sandbox::writeFileAtOnce(kToastFile, "{\"message\": \"broken");
    ASSERT_TRUE(gone(kToastFile));
    ASSERT_EQ(mkfifo("/tmp/font.fifo", 0644), 0);
    sandbox::writeFileAtOnce(
        kToastFile, R"({"message":"fifo font","font":"/tmp/font.fifo","duration":60000,"x":0,"y":0})");
    ASSERT_TRUE(gone(kToastFile));
    EXPECT_TRUE(syslog.waitFor("/tmp/font.fifo is not a regular file, not read"));
    ASSERT_EQ(mkfifo(kToastFile, 0644), 0);
    ASSERT_TRUE(gone(kToastFile));
    // Still there, and still taking toasts.
    sandbox::writeFileAtOnce(kToastFile, R"({"message":"fine","duration":60000,"x":500,"y":300})");
    SDL_Surface* layer = toastLayerWhen([](SDL_Surface* p) {
        return showsAt(p, kBackgroundColours[0], SDL_Rect{500, 300, 300, 80});
    });
    EXPECT_TRUE(showsAt(layer, kBackgroundColours[0], SDL_Rect{500, 300, 300, 80}));
    SDL_FreeSurface(layer);
    EXPECT_TRUE(daemon->running());
}

TEST_F(Daemon, WidgetsRunTheirControlOnceAndTheirUpdatesWhileThePanelIsShown) {
    ASSERT_NO_FATAL_FAILURE(osdtest::makePanelPictures());
    const std::string toggle = osdtest::makePackage(
        "t", osdtest::widgetConfig("toggle", "t", 1, 1,
                                   R"("launch":"t.sh","update":"u.sh","status":"/tmp/w/t","icon0":"off.png",
                                      "icon1":"on.png")"));
    osdtest::makeScript("t", "t.sh", "t", "echo 1 >/tmp/w/t");
    osdtest::makeScript("t", "u.sh", "u");
    osdtest::writePicture(toggle + "/on.png", 40, 40, 0xFF20C020);
    osdtest::makePackage("wide", osdtest::widgetConfig("static", "wide", 5, 1, R"("launch":"w.sh")"));
    osdtest::makeScript("wide", "w.sh", "wide");
    osdtest::writeLayout({"wide", "t"});
    sandbox::makeDirs("/tmp/w");
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_TRUE(syslog.waitFor("2 widgets loaded"));
    EXPECT_EQ(osdtest::scriptCalls("t"), std::vector<std::string>{"[]"}) << "its first run, at start-up";
    EXPECT_TRUE(osdtest::scriptCalls("wide").empty()) << "not placed: never run";

    sandbox::writeFile(kShowRequest, "");
    ASSERT_TRUE(gone(kShowRequest));
    EXPECT_TRUE(sandbox::waitUntil([] { return osdtest::scriptCalls("u").size() >= 2; }, kWaitMs));
    EXPECT_EQ(osdtest::scriptCalls("t").size(), 1u);
    // The toggle's "on" icon, read from its status, in the turned panel
    // layer: (120, 130, 40, 40) on the canvas.
    SDL_Surface* layer = nullptr;
    sandbox::waitUntil(
        [&] {
            SDL_FreeSurface(layer);
            layer = osdtest::slotPicture(kSlotPanelLayer);
            const SDL_Rect on = osdtest::findColour(layer, 0xFF20C020);
            return on.x == 130 && on.y == 1280 - 160 && on.w == 40 && on.h == 40;
        },
        kWaitMs, 50);
    const SDL_Rect on = osdtest::findColour(layer, 0xFF20C020);
    EXPECT_EQ(std::vector<int>({on.x, on.y, on.w, on.h}), std::vector<int>({130, 1120, 40, 40}));
    osdtest::keepPicture(layer, "daemon-panel-layer");
    SDL_FreeSurface(layer);
    EXPECT_EQ(daemon->stop(), 0);
    EXPECT_TRUE(syslog.waitFor("osd_exit"));
}

}  // namespace
}  // namespace veilpane
