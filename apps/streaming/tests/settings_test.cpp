// The four settings: the settings file read with its ranges and the
// localised key rule, written whole through a file beside it, the value
// handlers' steps and texts, and the settings window headless.
#include "farglass/settings.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include <cjson/cJSON.h>
#include <gtest/gtest.h>
#include <panora/input.h>
#include <panora/window.h>
#include <statora/features.h>

#include "events.h"
#include "farglass/keyboard.h"
#include "farglass/strings.h"
#include "headless.h"
#include "support.h"
#include "testsupport/sandbox.h"

namespace {

void defaults() {
    sIpAddr.clear();
    sStreamResolution = 720;
    sStreamFps = 60;
    sStreamBitrate = 3072;
}

TEST(SettingsFile, ValuesAreTakenOneByOne) {
    struct Case {
        const char* name;
        const char* text;  // null: no file
        int result;
        const char* addr;
        int resolution, fps, bitrate;
    };
    const Case cases[] = {
        {"no file", nullptr, -1, "", 720, 60, 3072},
        {"all four", R"({"ipaddr": "192.168.1.20", "resolution": 1080, "framerate": 30, "bitrate": 8192})", 0,
         "192.168.1.20", 1080, 30, 8192},
        {"out of range", R"({"ipaddr": "pc", "resolution": 900, "framerate": 45, "bitrate": 100000})", 0,
         "pc", 720, 60, 3072},
        {"the ends of the bitrate", R"({"bitrate": 512})", 0, "", 720, 60, 512},
        {"the top of the bitrate", R"({"bitrate": 10240})", 0, "", 720, 60, 10240},
        {"a stepped bitrate below the range", R"({"bitrate": 88})", 0, "", 720, 60, 3072},
        {"above the range", R"({"bitrate": 10512})", 0, "", 720, 60, 3072},
        {"numbers by their integer part", R"({"resolution": 1080.9, "framerate": 30.2, "bitrate": 600.5})", 0,
         "", 1080, 30, 600},
        {"other types", R"({"ipaddr": 10, "resolution": "1080", "framerate": true, "bitrate": [4096]})", 0,
         "", 720, 60, 3072},
        {"keys of any case, the language's first",
         R"({"IPADDR": "plain", "ipaddr.en.lang": "localised", "Bitrate": 1024})", 0, "localised", 720, 60,
         1024},
        {"an empty address", R"({"ipaddr": ""})", 0, "", 720, 60, 3072},
        {"not JSON", R"({"ipaddr": "pc", )", -1, "", 720, 60, 3072},
        {"empty", "", -1, "", 720, 60, 3072},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        defaults();
        sandbox::removeAll(kMoonlightConfig);
        if (c.text)
            sandbox::writeFile(kMoonlightConfig, c.text);
        EXPECT_EQ(loadMoonlightConfig(), c.result);
        EXPECT_EQ(sIpAddr, c.addr);
        EXPECT_EQ(sStreamResolution, c.resolution);
        EXPECT_EQ(sStreamFps, c.fps);
        EXPECT_EQ(sStreamBitrate, c.bitrate);
    }
}

TEST(SettingsFile, AFifoInItsPlaceIsRefusedWithoutWaiting) {
    defaults();
    EXPECT_TRUE(sandbox::returnsWithFifoAt(kMoonlightConfig, [] { EXPECT_EQ(loadMoonlightConfig(), -1); }));
}

TEST(SettingsFile, WrittenWholeWithExactlyTheFourKeys) {
    defaults();
    sandbox::removeAll(kMoonlightConfig);
    // No address: no file.
    EXPECT_EQ(saveMoonlightConfig(), -1);
    EXPECT_FALSE(sandbox::exists(kMoonlightConfig));

    sIpAddr = "gaming-pc.example.org";
    sStreamResolution = 1080;
    sStreamBitrate = 88;  // as stepped: saved as it is
    ASSERT_EQ(saveMoonlightConfig(), 0);
    cJSON* doc = cJSON_Parse(sandbox::readFile(kMoonlightConfig).c_str());
    ASSERT_NE(doc, nullptr);
    std::vector<std::string> keys;
    for (const cJSON* item = doc->child; item; item = item->next) keys.push_back(item->string);
    EXPECT_EQ(keys, (std::vector<std::string>{"ipaddr", "resolution", "framerate", "bitrate"}));
    EXPECT_STREQ(cJSON_GetObjectItem(doc, "ipaddr")->valuestring, "gaming-pc.example.org");
    EXPECT_EQ(cJSON_GetObjectItem(doc, "resolution")->valueint, 1080);
    EXPECT_EQ(cJSON_GetObjectItem(doc, "framerate")->valueint, 60);
    EXPECT_EQ(cJSON_GetObjectItem(doc, "bitrate")->valueint, 88);
    cJSON_Delete(doc);
    struct stat made;
    ASSERT_EQ(stat(kMoonlightConfig, &made), 0);
    EXPECT_EQ(made.st_mode & 07777, 0755u);

    // A shorter address leaves nothing of the longer one; the file's mode stays.
    chmod(kMoonlightConfig, 0600);
    sIpAddr = "pc";
    ASSERT_EQ(saveMoonlightConfig(), 0);
    const std::string text = sandbox::readFile(kMoonlightConfig);
    EXPECT_EQ(text.find("example"), std::string::npos) << text;
    EXPECT_EQ(text.find("gaming"), std::string::npos) << text;
    ASSERT_EQ(stat(kMoonlightConfig, &made), 0);
    EXPECT_EQ(made.st_mode & 07777, 0600u);
    // And what is written reads back.
    defaults();
    EXPECT_EQ(loadMoonlightConfig(), 0);
    EXPECT_EQ(sIpAddr, "pc");
    EXPECT_EQ(sStreamResolution, 1080);
    EXPECT_EQ(sStreamBitrate, 3072);  // 88 is not taken back

    // A save without an address keeps the last file.
    sIpAddr.clear();
    EXPECT_EQ(saveMoonlightConfig(), -1);
    EXPECT_EQ(sandbox::readFile(kMoonlightConfig), text);
}

struct StepCase {
    const char* name;
    int start;
    std::vector<int> keys;
    int value;
    const char* shown;
};

// Each case from its start value: the keys, then the setting and its text.
template <class Handler>
void steps(int& setting, const std::vector<StepCase>& cases) {
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        setting = c.start;
        Handler handler;
        for (int key : c.keys) EXPECT_TRUE(handler.changeValue(key));
        EXPECT_EQ(setting, c.value);
        EXPECT_STREQ(handler.getShowValue(), c.shown);
        EXPECT_TRUE(handler.saveValue());
        EXPECT_EQ(setting, c.value);
    }
}

TEST(ValueHandlers, StepsAndTexts) {
    steps<BitrateHandler>(sStreamBitrate,
                          {
                              {"as it comes", 3072, {}, 3072, "3.0Mbps"},
                              {"one step up", 3072, {KEY_RIGHT}, 3584, "3.5Mbps"},
                              {"the lowest", 1024, {KEY_LEFT, KEY_LEFT, KEY_LEFT}, 512, "0.5Mbps"},
                              {"the highest", 9728, {KEY_RIGHT, KEY_RIGHT}, 10240, "10.0Mbps"},
                              {"a remainder is kept down", 600, {KEY_LEFT}, 88, "0.1Mbps"},
                              {"88 steps no lower", 88, {KEY_LEFT}, 88, "0.1Mbps"},
                              {"a remainder is kept up", 10000, {KEY_RIGHT, KEY_RIGHT}, 10512, "10.3Mbps"},
                              {"other keys", 3072, {KEY_UP, KEY_A, KEY_DOWN}, 3072, "3.0Mbps"},
                          });
    steps<ResolutionHandler>(sStreamResolution, {
                                                    {"720 up", 720, {KEY_RIGHT}, 1080, "1080"},
                                                    {"1080 up", 1080, {KEY_RIGHT}, 1080, "1080"},
                                                    {"1080 down", 1080, {KEY_LEFT}, 720, "720"},
                                                    {"720 down", 720, {KEY_LEFT}, 720, "720"},
                                                    {"up and down", 720, {KEY_RIGHT, KEY_LEFT}, 720, "720"},
                                                });
    steps<FpsHandler>(sStreamFps, {
                                      {"30 up", 30, {KEY_RIGHT}, 60, "60"},
                                      {"60 up", 60, {KEY_RIGHT}, 60, "60"},
                                      {"60 down", 60, {KEY_LEFT}, 30, "30"},
                                      {"30 down", 30, {KEY_LEFT}, 30, "30"},
                                      {"45 stays", 45, {KEY_LEFT, KEY_RIGHT}, 45, "45"},
                                  });
}

class SettingWindow : public farglass_test::SkinFixture {
protected:
    void SetUp() override {
        farglass_test::SkinFixture::SetUp();
        initLang();
        defaults();
    }
    void TearDown() override {
        for (KavlonWindow* w : gPopupList) delete w;
        gPopupList.clear();
        farglass_test::SkinFixture::TearDown();
    }
    // The window handles what is queued: the last code.
    static int handle(KavlonWindow& window) {
        int code = -100;
        SDL_PumpEvents();
        while (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
            code = window.eventHandling();
            SDL_PumpEvents();
        }
        return code;
    }
    static int press(KavlonWindow& window, Uint8 button) {
        events::push(events::buttonDown(button));
        events::push(events::buttonUp(button));
        return handle(window);
    }
    static int key(KavlonWindow& window, SDL_Keycode sym) {
        events::push(events::keyDown(sym));
        return handle(window);
    }
};

TEST_F(SettingWindow, RowsChangeTheSettingsAndOpenTheKeyboard) {
    MoonlightSettingWindow window;
    ASSERT_EQ(window.mMenu.getListNum(), 4);
    window.draw();
    SDL_Surface* frame = headless::readWindow();
    headless::keepFrame(frame, "farglass-settings");
    SDL_FreeSurface(frame);

    // Bitrate, two up; frame rate, one down; resolution, one up.
    EXPECT_EQ(key(window, SDLK_UP), -1);
    key(window, SDLK_RIGHT);
    key(window, SDLK_RIGHT);
    EXPECT_EQ(sStreamBitrate, 4096);
    key(window, SDLK_UP);
    key(window, SDLK_LEFT);
    EXPECT_EQ(sStreamFps, 30);
    key(window, SDLK_UP);
    key(window, SDLK_RIGHT);
    EXPECT_EQ(sStreamResolution, 1080);
    window.draw();
    auto* bitrate = static_cast<SettingValueItem*>(window.mMenu.getSettingItem(3));
    EXPECT_STREQ(bitrate->shownValue(), "4.0Mbps");

    // Back closes the window; the first row queues the keyboard and closes it.
    EXPECT_EQ(press(window, PAD_BUTTON_B), STACK_CLOSE);
    EXPECT_EQ(press(window, PAD_BUTTON_X), STACK_CLOSE);
    key(window, SDLK_UP);
    ASSERT_TRUE(gPopupList.empty());
    EXPECT_EQ(press(window, PAD_BUTTON_A), STACK_CLOSE_LAST);
    ASSERT_EQ(gPopupList.size(), 1u);
    auto* keyboard = dynamic_cast<ImeWindow*>(gPopupList[0]);
    ASSERT_NE(keyboard, nullptr);
    EXPECT_STREQ(keyboard->getTitle(), "Input IP Address");
}

}  // namespace
