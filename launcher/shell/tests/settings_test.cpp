#include "portico/settings.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <cjson/cJSON.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include <gtest/gtest.h>

#include "statora_test/fake_disp.h"
#include "testsupport/background.h"
#include "testsupport/sandbox.h"

namespace {

const char kLedScale[] = "/sys/class/led_anim/max_scale";
const char kMotorVoltage[] = "/sys/class/motor/voltage";
const char kMotorGpio[] = "/sys/class/gpio/gpio227/value";

class LauncherSettings : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_GE(InitKeyShm(&gShmInfo), 0);
        sandbox::removeAll(SYSTEM_STATE_FILE);
        sandbox::makeDirs("/mnt/UDISK");
        setSystemLanguage("en.lang");
    }
    void TearDown() override {
        free(gThemePath);
        gThemePath = nullptr;
        UninitKeyShm(&gShmInfo);
    }
    static std::string quiet(void (*call)()) {
        testing::internal::CaptureStdout();
        call();
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(LauncherSettings, DocumentRoundTripKeepsAnExistingThemeFolderOnly) {
    const std::string theme = "/mnt/SDCARD/Themes/blue";
    sandbox::makeDirs(theme);
    sandbox::writeFile(SYSTEM_STATE_FILE, R"({"vol": 9, "language": "ch.lang", "theme": ")" + theme + "\"}");
    quiet(loadSystemState);
    ASSERT_NE(gThemePath, nullptr);
    EXPECT_EQ(gThemePath, theme);
    EXPECT_EQ(GetKeyShm(&gShmInfo, MONITOR_VOLUME), 9);
    EXPECT_STREQ(getSystemLanguage(), "ch.lang");

    SetKeyShm(&gShmInfo, MONITOR_VOLUME, 12);
    quiet([] { saveSystemState(gThemePath); });
    cJSON* saved = cJSON_Parse(sandbox::readFile(SYSTEM_STATE_FILE).c_str());
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(cJSON_GetObjectItem(saved, "theme")->valuestring, theme);
    EXPECT_EQ(cJSON_GetObjectItem(saved, "vol")->valueint, 12);
    EXPECT_STREQ(cJSON_GetObjectItem(saved, "language")->valuestring, "ch.lang");
    cJSON_Delete(saved);

    // A document that cannot be used, or none, leaves the theme as it was.
    const char* kept = gThemePath;
    sandbox::writeFile(SYSTEM_STATE_FILE, "[1, 2]");
    quiet(loadSystemState);
    EXPECT_EQ(gThemePath, kept);
    sandbox::removeAll(SYSTEM_STATE_FILE);
    sandbox::removeAll(std::string(SYSTEM_STATE_FILE) + ".bad");
    quiet(loadSystemState);
    EXPECT_EQ(gThemePath, kept);

    // A theme folder deleted since it was saved is none.
    SetKeyShm(&gShmInfo, MONITOR_VOLUME, 12);
    quiet([] { saveSystemState(gThemePath); });
    sandbox::removeAll(theme);
    quiet(loadSystemState);
    EXPECT_EQ(gThemePath, nullptr);
    EXPECT_EQ(GetKeyShm(&gShmInfo, MONITOR_VOLUME), 12);
}

TEST_F(LauncherSettings, LedBrightnessIsStoredAndAppliedOnlyWhileTheLedsAreOn) {
    struct Case {
        int ledSwitch;
        int level;
        const char* written;
    } cases[] = {{0, 7, "0"}, {1, 7, "28"}, {2, 3, "12"}, {1, 12, "40"}, {1, 0, "0"}};
    for (const Case& c : cases) {
        sandbox::writeFile(kLedScale, "");
        SetKeyShm(&gShmInfo, MONITOR_LED_SWITCH, c.ledSwitch);
        testing::internal::CaptureStdout();
        EXPECT_EQ(set_led_brightness(c.level), 1);
        std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(sandbox::readFile(kLedScale), c.written) << c.level;
        EXPECT_EQ(log, std::string("setLEDScaleMax:") + c.written + "\n");
        EXPECT_EQ(GetKeyShm(&gShmInfo, MONITOR_LED_BRIGHTNESS), c.level);
    }
    // Without the LED driver it is stored all the same.
    sandbox::removeAll(kLedScale);
    testing::internal::CaptureStdout();
    EXPECT_EQ(set_led_brightness(5), 1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(GetKeyShm(&gShmInfo, MONITOR_LED_BRIGHTNESS), 5);
    EXPECT_FALSE(sandbox::exists(kLedScale));
}

TEST_F(LauncherSettings, SideLedEffectRunsHalfASecondOnce) {
    const std::string dir = "/sys/class/led_anim/";
    for (const char* node : {"effect_enable", "effect_rgb_hex_lr", "effect_cycles_lr", "effect_duration_lr"})
        sandbox::writeFile(dir + node, "");
    setLEDLR("FF8000");
    EXPECT_EQ(sandbox::readFile(dir + "effect_rgb_hex_lr"), "FF8000");
    EXPECT_EQ(sandbox::readFile(dir + "effect_duration_lr"), "500");
    EXPECT_EQ(sandbox::readFile(dir + "effect_cycles_lr"), "1");
}

TEST_F(LauncherSettings, BackgroundMusicVolumeScalesTheTwentyLevels) {
    struct Case {
        int level;
        int volume;
    } cases[] = {{20, 64}, {10, 32}, {1, 3}, {0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(set_bgm_volume(c.level), 0);
        EXPECT_EQ(Mix_VolumeMusic(-1), c.volume) << c.level;
    }
}

// Standard output into a file while the object lives, readable at any time
// and from any thread: the timer thread logs the motor's stop.
class StdoutFile {
public:
    StdoutFile() {
        fflush(stdout);
        saved_ = dup(STDOUT_FILENO);
        int fd = open(kPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, STDOUT_FILENO);
        close(fd);
    }
    ~StdoutFile() {
        fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
    }
    std::string text() const {
        fflush(stdout);
        return sandbox::readFile(kPath);
    }

private:
    static constexpr const char* kPath = "/tmp/rumble-log";
    int saved_;
};

size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

constexpr int kGenerousMs = 20000;

// Keeps SDL's timer thread inside a callback of its own until released, so
// that no other timer fires meanwhile, however slowly the test runs. Once
// released, the thread fires the timers in the order they fell due.
class TimerThreadHold {
public:
    TimerThreadHold() {
        SDL_AddTimer(1, hold, this);
        sandbox::waitUntil([this] { return held_.load(); }, kGenerousMs, 1);
    }
    ~TimerThreadHold() {
        release();
        sandbox::waitUntil([this] { return done_.load(); }, kGenerousMs, 1);
    }
    bool holding() const { return held_ && !released_; }
    void release() { released_ = true; }

private:
    static Uint32 hold(Uint32, void* param) {
        auto* self = static_cast<TimerThreadHold*>(param);
        self->held_ = true;
        sandbox::waitUntil([self] { return self->released_.load(); }, kGenerousMs, 1);
        self->done_ = true;
        return 0;
    }
    std::atomic<bool> held_{false}, released_{false}, done_{false};
};

// What the motor's switch and the log show when a timer set now for ms
// milliseconds fires: after every timer that fell due before it.
class MotorAt {
public:
    MotorAt(Uint32 ms, const StdoutFile& out) : out_(out) { id_ = SDL_AddTimer(ms, look, this); }
    ~MotorAt() {
        if (!wait())
            SDL_RemoveTimer(id_);
    }
    bool wait() const {
        return sandbox::waitUntil([this] { return seen_.load(); }, kGenerousMs, 1);
    }
    std::string gpio;
    std::string log;

private:
    static Uint32 look(Uint32, void* param) {
        auto* self = static_cast<MotorAt*>(param);
        self->gpio = sandbox::readFile(kMotorGpio);
        self->log = self->out_.text();
        self->seen_ = true;
        return 0;
    }
    const StdoutFile& out_;
    SDL_TimerID id_;
    std::atomic<bool> seen_{false};
};

TEST_F(LauncherSettings, RumbleTestRunsUntil200MillisecondsAfterTheLastCall) {
    sandbox::writeFile(kMotorVoltage, "");
    sandbox::writeFile(kMotorGpio, "");
    SetKeyShm(&gShmInfo, MONITOR_RUMBLE_LEVEL, 3);
    StdoutFile out;
    TimerThreadHold hold;
    ASSERT_TRUE(hold.holding());

    EXPECT_EQ(set_rumble_level(5), 0);
    // The first call's stop falls due by first + 200.
    const Uint32 first = SDL_GetTicks();
    EXPECT_EQ(out.text().rfind("set_rumble_level:5\nturn on rumble test\n", 0), 0u) << out.text();
    EXPECT_EQ(sandbox::readFile(kMotorVoltage), "3000000");  // the record's level, not the argument
    EXPECT_EQ(sandbox::readFile(kMotorGpio), "1");

    sandbox::waitUntil([first] { return SDL_GetTicks() - first >= 100; }, kGenerousMs, 1);
    // Due at least 250 ms after the first call and at most 150 after the
    // second: after the first call's stop, before the second's.
    MotorAt between(150, out);
    SetKeyShm(&gShmInfo, MONITOR_RUMBLE_LEVEL, 0);
    set_rumble_level(1);
    // Due 250 ms after the second call or later: after its stop.
    MotorAt after(250, out);
    EXPECT_EQ(sandbox::readFile(kMotorVoltage), "500000");
    hold.release();

    const std::string off = "turn off rumble test\n";
    ASSERT_TRUE(between.wait());
    EXPECT_EQ(between.gpio, "1");
    EXPECT_EQ(count(between.log, off), 0u) << between.log;
    ASSERT_TRUE(after.wait());
    EXPECT_EQ(after.gpio, "0");
    // The stop of the first call never comes.
    EXPECT_EQ(count(after.log, off), 1u) << after.log;
    EXPECT_NE(after.log.find("set_rumble_level:1\nturn on rumble test\n"), std::string::npos) << after.log;
}

TEST_F(LauncherSettings, TextFileIsCreatedOrTruncated) {
    sandbox::writeFile("/tmp/kavlon_osd/theme_file",
                       "/mnt/SDCARD/Themes/a-long-theme-name/skin/dezu_resource/");
    write2File("/tmp/kavlon_osd/theme_file", "../res/");
    EXPECT_EQ(sandbox::readFile("/tmp/kavlon_osd/theme_file"), "../res/");
    write2File("/tmp/kavlon_osd/new_file", "1");
    EXPECT_EQ(sandbox::readFile("/tmp/kavlon_osd/new_file"), "1");
    write2File("/tmp/no/such/folder/file", "x");  // nothing happens
    EXPECT_FALSE(sandbox::exists("/tmp/no/such/folder/file"));
}

// The display driver seen by the layer request, through the test driver.
using FakeDisplay = statora_test::FakeDisp;

TEST_F(LauncherSettings, LayerRequestCarriesScreenConfigurationAndCount) {
    FakeDisplay display;
    int fd = statora::dispOpen();
    statora::DispLayerBuffer config;
    config.set(statora::DISP_LAYER_CHANNEL, 1);
    config.set(statora::DISP_LAYER_ALPHA_VALUE, 200);
    EXPECT_EQ(LayerConfig(fd, DISP_LAYER_SET_CONFIG, &config), 0);
    std::vector<statora::FakeDispCall> calls = display.calls();
    ASSERT_EQ(calls.size(), 1u);
    const statora::FakeDispCall& call = calls[0];
    EXPECT_EQ(call.fd, fd);
    EXPECT_EQ(call.request, static_cast<unsigned long>(DISP_LAYER_SET_CONFIG));
    EXPECT_EQ(call.args[0], 0u);
    EXPECT_EQ(call.args[1], reinterpret_cast<unsigned long>(config.bytes));
    EXPECT_EQ(call.args[2], 1u);
    EXPECT_EQ(call.args[3], 0u);
    ASSERT_EQ(call.buffer.size(), statora::kDispLayerBufferSize);
    EXPECT_EQ(statora::dispLayerGet(call.buffer.data(), statora::DISP_LAYER_ALPHA_VALUE), 200u);
    EXPECT_EQ(statora::dispLayerGet(call.buffer.data(), statora::DISP_LAYER_CHANNEL), 1u);

    display.failRequests({DISP_LAYER_GET_CONFIG});
    EXPECT_EQ(LayerConfig(fd, DISP_LAYER_GET_CONFIG, &config), -1);
    statora::dispClose(fd);
}

}  // namespace
