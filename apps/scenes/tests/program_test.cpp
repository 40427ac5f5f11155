// The whole program: the scene script before the list, the list driven by
// keys and the pad, the frame it shows, and the scene switch at the end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "keyslate.h"
#include "statora/keyshm.h"
#include "support/fixture.h"
#include "testsupport/background.h"
#include "testsupport/sandbox.h"

using namespace keyslate;

namespace {

using Calls = std::vector<std::vector<std::string>>;

class KeyslateProgram : public ::testing::Test {
protected:
    void SetUp() override {
        fixture::useHeadlessSdl();
        fixture::makeAppDir();
        fixture::makeSceneDir();
        fixture::fakeSceneScript();
        fixture::setSwitch("1\n");
        fixture::makeRumbleFile();
    }
    void TearDown() override {
        for (SDL_Surface* frame : frames_) SDL_FreeSurface(frame);
        SDL_Quit();
    }

    // The window's picture after a frame was shown.
    void keepWindow() {
        SDL_Surface* frame =
            SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(frame, nullptr);
        ASSERT_EQ(
            SDL_RenderReadPixels(gRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, frame->pixels, frame->pitch),
            0)
            << SDL_GetError();
        frames_.push_back(frame);
    }

    std::vector<SDL_Surface*> frames_;
};

// A FIFO in place of the rumble GPIO, held open at both ends by the test so
// the program's writes never block and what it wrote can be read after.
class RumbleRecorder {
public:
    RumbleRecorder() {
        sandbox::removeAll(kRumbleGpio);
        EXPECT_EQ(mkfifo(kRumbleGpio, 0644), 0);
        fd_ = open(kRumbleGpio, O_RDWR | O_NONBLOCK);
        EXPECT_GE(fd_, 0);
    }
    ~RumbleRecorder() { close(fd_); }
    std::string written() {
        std::string text;
        char buffer[64];
        ssize_t n;
        while ((n = read(fd_, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
        return text;
    }

private:
    int fd_ = -1;
};

TEST_F(KeyslateProgram, ShowsTheListFrame) {
    fixture::writeEntries(5);
    fixture::installScene("b.sh");
    for (int bConfirm : {0, 1}) {
        SCOPED_TRACE(bConfirm ? "B confirms" : "A confirms");
        InitKeyShm(&gShmInfo);
        SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, bConfirm);
        UninitKeyShm(&gShmInfo);
        for (SDL_Surface* frame : frames_) SDL_FreeSurface(frame);
        frames_.clear();
        const int status = run([&](SDL_Surface* screen) {
            drawFrame(screen);
            keepWindow();
            if (frames_.size() == 1)
                fixture::pushKey(fixture::keyFor(bConfirm ? KEY_A : KEY_B));
        });
        EXPECT_EQ(status, 0);
        ASSERT_EQ(frames_.size(), 3u);
        SDL_Surface* list = frames_[0];
        fixture::keepFrame(list, bConfirm ? "list-b-confirms" : "list");
        fixture::keepFrame(frames_[2], "list-closed");

        for (int r = 0; r < kVisibleRows; ++r) {
            SCOPED_TRACE("row " + std::to_string(r));
            const int y = kListTop + r * kRowPitch;
            const Uint32 row = r == 0 ? fixture::kCursorRow : fixture::kRow;
            const Uint32 box = r == 1 ? fixture::kChecked : fixture::kUnchecked;
            EXPECT_EQ(fixture::pixelAt(list, 10, y), row);
            EXPECT_EQ(fixture::pixelAt(list, 1269, y + 89), row);
            EXPECT_EQ(fixture::pixelAt(list, 9, y + 10), fixture::kBackground);
            EXPECT_EQ(fixture::pixelAt(list, 1270, y + 10), fixture::kBackground);
            EXPECT_EQ(fixture::pixelAt(list, 20, y + 90), fixture::kBackground) << "8 pixels between rows";
            EXPECT_EQ(fixture::pixelAt(list, 20, y - 1), fixture::kBackground);
            // The check box: 40 pixels from the right edge, centred in the row.
            const int boxX = kScreenWidth - 40 - fixture::kBoxSize, boxY = y + (90 - fixture::kBoxSize) / 2;
            EXPECT_EQ(fixture::pixelAt(list, boxX, boxY), box);
            EXPECT_EQ(fixture::pixelAt(list, boxX + 47, boxY + 47), box);
            EXPECT_EQ(fixture::pixelAt(list, boxX - 1, boxY), row);
            EXPECT_EQ(fixture::pixelAt(list, boxX + 48, boxY), row);
            EXPECT_EQ(fixture::pixelAt(list, boxX, boxY - 1), row);
            // The name, white, from x 40.
            int white = 0;
            for (int x = 0; x < 40; ++x) white += fixture::pixelAt(list, x, y + 45) == 0xFFFFFFFF;
            EXPECT_EQ(white, 0);
            for (int yy = y; yy < y + 90; ++yy)
                for (int x = 40; x < 400; ++x) white += fixture::pixelAt(list, x, yy) == 0xFFFFFFFF;
            EXPECT_GT(white, 50);
        }
        // The fifth entry is not drawn; the static parts around the list.
        EXPECT_EQ(fixture::pixelAt(list, 20, 668), fixture::kBackground);
        EXPECT_EQ(fixture::pixelAt(list, 0, 90), fixture::kFnKey);
        EXPECT_EQ(fixture::pixelAt(list, 0, 259), fixture::kFnKey);
        EXPECT_EQ(fixture::pixelAt(list, 0, 260), fixture::kBackground);
        const Uint32 hint = bConfirm ? fixture::kTipsA : fixture::kTipsB;
        EXPECT_EQ(fixture::pixelAt(list, 24, 675), hint);
        EXPECT_EQ(fixture::pixelAt(list, 63, 714), hint);
        EXPECT_EQ(fixture::pixelAt(list, 24, 674), fixture::kBackground);
        EXPECT_EQ(fixture::pixelAt(list, 23, 675), fixture::kBackground);
        int titleWhite = 0, backWhite = 0;
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < kScreenWidth; ++x) titleWhite += fixture::pixelAt(list, x, y) == 0xFFFFFFFF;
        for (int y = 670; y < 720; ++y)
            for (int x = 64; x < 300; ++x) backWhite += fixture::pixelAt(list, x, y) == 0xFFFFFFFF;
        EXPECT_GT(titleWhite, 100);
        EXPECT_GT(backWhite, 20);

        // While closing, the list area shows only the background.
        for (int y = kListTop; y < 660; y += 7)
            for (int x = 0; x < kScreenWidth; x += 7)
                ASSERT_EQ(fixture::pixelAt(frames_[2], x, y), fixture::kBackground) << x << "," << y;
        EXPECT_EQ(fixture::pixelAt(frames_[2], 24, 675), hint);
    }
}

TEST_F(KeyslateProgram, KeysAndThePadInstallAndRemoveScripts) {
    fixture::writeEntries(6);  // a.sh .. f.sh
    fixture::installScene("c.sh", "old c\n");
    fixture::installScene("e.sh", "old e\n");
    fixture::installScene("keep.sh", "not listed\n");
    ASSERT_EQ(SDL_Init(SDL_INIT_JOYSTICK), 0);
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 9, 1);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* pad = SDL_JoystickOpen(index);
    ASSERT_NE(pad, nullptr);
    auto button = [&](int number) {
        SDL_JoystickSetVirtualButton(pad, number, SDL_PRESSED);
        SDL_PumpEvents();
        SDL_JoystickSetVirtualButton(pad, number, SDL_RELEASED);
        SDL_PumpEvents();
    };
    auto hat = [&](Uint8 value) {
        SDL_JoystickSetVirtualHat(pad, 0, value);
        SDL_PumpEvents();
        SDL_JoystickSetVirtualHat(pad, 0, SDL_HAT_CENTERED);
        SDL_PumpEvents();
    };

    Calls callsAtList;
    int frames = 0;
    const int status = run([&](SDL_Surface* screen) {
        drawFrame(screen);
        if (frames++ > 0)
            return;
        callsAtList = fixture::sceneCalls();
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        fixture::pushKey(SDLK_SPACE);   // checks a
        hat(SDL_HAT_DOWN);              // to b
        button(1);                      // A: checks b
        fixture::pushKey(SDLK_DOWN);    // to c
        fixture::pushKey(SDLK_LSHIFT);  // X: unchecks c
        fixture::pushAxis(1, 30000);    // to d
        button(0);                      // B: leaves
    });
    // SDL_Quit in the program closed the pad.

    EXPECT_EQ(status, 0);
    EXPECT_EQ(callsAtList, (Calls{{"0"}})) << "the scenes are switched off before the list";
    EXPECT_EQ(fixture::sceneCalls(), (Calls{{"0"}, {"1"}}));
    EXPECT_EQ(fixture::sceneNames(), (std::set<std::string>{"a.sh", "b.sh", "e.sh", "keep.sh"}));
    EXPECT_EQ(sandbox::readFile(fixture::sceneFile("a.sh")), "#!/bin/sh\necho a.sh\n");
    EXPECT_EQ(sandbox::readFile(fixture::sceneFile("e.sh")), "#!/bin/sh\necho e.sh\n");
    EXPECT_EQ(sandbox::readFile(fixture::sceneFile("keep.sh")), "not listed\n");
    EXPECT_EQ(sandbox::readFile(kRumbleGpio), "0");
}

TEST_F(KeyslateProgram, TheSwitchDecidesTheLastSceneScriptCall) {
    // No scripts.json: the program shows nothing and ends by itself.
    const struct {
        const char* what;
        const char* value;  // null: no switch file
        Calls calls;
        std::string rumble;
    } cases[] = {
        {"switch at 1", "1\n", {{"0"}, {"1"}}, "10"},
        {"switch at 0", "0\n", {{"0"}, {"0"}}, "10"},
        {"switch file empty", "", {{"0"}, {"0"}}, "10"},
        {"switch unreadable", nullptr, {{"0"}}, ""},
    };
    for (const auto& c : cases) {
        sandbox::clearToolCalls("scene.sh");
        sandbox::removeAll(kDipGpio);
        if (c.value)
            fixture::setSwitch(c.value);
        RumbleRecorder rumble;
        sandbox::RunResult result = sandbox::run({KEYSLATE_BIN});
        EXPECT_EQ(result.status, 0) << c.what << "\n" << result.out << result.err;
        EXPECT_EQ(fixture::sceneCalls(), c.calls) << c.what;
        EXPECT_EQ(rumble.written(), c.rumble) << c.what;
        EXPECT_NE(result.out.find("open scripts.json fail"), std::string::npos) << c.what;
        EXPECT_NE(result.err.find("no items"), std::string::npos) << c.what;
        if (!c.value) {
            EXPECT_NE(result.out.find("Cannot open file: /sys/class/gpio/gpio243/value"), std::string::npos);
        }
    }
}

TEST_F(KeyslateProgram, MissingRumbleGpioIsLoggedAndTheProgramGoesOn) {
    sandbox::removeAll(kRumbleGpio);
    sandbox::RunResult result = sandbox::run({KEYSLATE_BIN});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(fixture::sceneCalls(), (Calls{{"0"}, {"1"}}));
    EXPECT_NE(result.out.find("Cannot open file: /sys/class/gpio/gpio227/value"), std::string::npos)
        << result.out;
    EXPECT_FALSE(sandbox::exists(kRumbleGpio)) << "a missing GPIO node is never created";
}

TEST_F(KeyslateProgram, WithoutAudioItEndsBeforeTheSceneScript) {
    fixture::writeEntries(2);
    sandbox::RunResult result = sandbox::run({KEYSLATE_BIN}, "", {"SDL_AUDIODRIVER=no-such-driver"});
    EXPECT_EQ(result.status, 255);
    EXPECT_NE(result.out.find("Mix_OpenAudio: "), std::string::npos) << result.out;
    EXPECT_TRUE(fixture::sceneCalls().empty());
}

TEST_F(KeyslateProgram, StopSignalEndsTheList) {
    fixture::writeEntries(2);
    const std::string log = "/tmp/keyslate.log";
    sandbox::Background program({KEYSLATE_BIN}, log);
    ASSERT_TRUE(program.waitForOutput("i=1, startpos=0, sz=2", 30000)) << program.output();
    EXPECT_EQ(program.stop(), 128 + SIGTERM);
}

}  // namespace
