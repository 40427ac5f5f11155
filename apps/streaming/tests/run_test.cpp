// farglass as a whole, headless in the sandbox against the stand-in: from
// typing the host address on the keyboard to the app grid, into a stream
// and back out with START+SELECT, then out of the program. A thread plays
// the user: it presses keys (pushed SDL events) once the log or a kept
// frame shows that the program is ready for them.
#include <SDL2/SDL_ttf.h>
#include <stdlib.h>

#include <string>
#include <thread>
#include <vector>

#include <cjson/cJSON.h>
#include <gtest/gtest.h>
#include <panora/imewidget.h>
#include <panora/inputcore.h>
#include <panora/screen.h>

#include "events.h"
#include "farglass/keyboard.h"
#include "farglass/program.h"
#include "farglass/settings.h"
#include "headless.h"
#include "skinfolder.h"
#include "standin.h"
#include "support.h"
#include "testsupport/background.h"
#include "testsupport/sandbox.h"

namespace {

using Args = std::vector<std::string>;

void pressButton(std::vector<SDL_Event>& into, Uint8 button) {
    into.push_back(events::buttonDown(button));
    into.push_back(events::buttonUp(button));
}

// The keys that type text on farglass's keyboard and confirm it with START,
// found by moving a keyboard of the same kind (the focus starts on "1", in
// sign mode).
std::vector<SDL_Event> typing(const std::string& text) {
    std::vector<SDL_Event> keys;
    headless::initSdl();
    if (!ScreenInit(1280, 720, 32, 0))
        return keys;
    {
        ImeWidget keyboard(bigImeResource(), nullptr, false, true, farglassKeyboard());
        auto move = [&](int code, SDL_Keycode sym) {
            keyboard.handleKey(code);
            keys.push_back(events::keyDown(sym));
        };
        for (char c : text) {
            const ImeKey* target = nullptr;
            for (const ImeKey& key : keyboard.keys())
                if (key.signStr == std::string(1, c))
                    target = &key;
            if (!target)
                return {};
            for (int i = 0; i < 8 && keyboard.focusedKey().rect.y != target->rect.y; ++i)
                move(KEY_DOWN, SDLK_DOWN);
            for (int i = 0; i < 12 && keyboard.focusedKey().keyidx != target->keyidx; ++i)
                move(KEY_RIGHT, SDLK_RIGHT);
            keyboard.handleKey(KEY_A);
            pressButton(keys, PAD_BUTTON_A);
        }
        if (text != keyboard.text())
            keys.clear();
    }
    pressButton(keys, PAD_BUTTON_START);
    ScreenUninit();
    SDL_Quit();
    return keys;
}

void pushAll(const std::vector<SDL_Event>& keys) {
    for (const SDL_Event& key : keys) events::push(key);
}

TEST(Farglass, FromTypingAnAddressToAStreamAndBack) {
    skinfolder::ProgramFolder folder(farglass_test::kProgramDir, FARGLASS_RES_DIR);
    const char* kept = getenv("PANORA_TEST_FRAMES");
    // Frames of its own, apart from other tests'.
    const std::string frames = std::string(kept && *kept ? kept : "/tmp") + "/farglass-run";
    sandbox::removeAll(frames);
    sandbox::makeDirs(frames);
    setenv("FARGLASS_FRAMES", frames.c_str(), 1);
    standin::install();
    standin::script("pair",
                    {"Connecting to 10.0.0.2...", "Please enter the following PIN on the target PC: 4173",
                     "@waitfile /tmp/pin-seen", "Succesfully paired"});
    standin::script("list", {"1. Desktop", "2. Steam", "4. Racer 2: Remix"});
    standin::script("stream", {"streaming", "@wait"});
    sandbox::clearAllToolCalls();

    const std::vector<SDL_Event> address = typing("10.0.0.2");
    ASSERT_FALSE(address.empty());

    sandbox::SyslogReader log;
    bool played = false;
    std::thread user([&] {
        if (!log.waitFor("windows ready", 20000))
            return;
        pushAll(address);
        // The PIN on screen: the user types it on the host.
        if (!sandbox::waitUntil([&] { return sandbox::exists(frames + "/farglass-pin.png"); }, 20000))
            return;
        sandbox::writeFile("/tmp/pin-seen", "");
        if (!log.waitFor("app grid of 3", 20000))
            return;
        std::vector<SDL_Event> choose = {events::keyDown(SDLK_RIGHT)};
        pressButton(choose, PAD_BUTTON_A);
        pushAll(choose);
        if (!standin::waitForRuns(3, 20000) || !log.waitFor("run stream cmd", 20000))
            return;
        events::push(events::buttonDown(PAD_BUTTON_START));
        events::push(events::buttonDown(PAD_BUTTON_SELECT));
        if (!log.waitFor("START+SELECT", 20000))
            return;
        events::push(events::buttonUp(PAD_BUTTON_SELECT));
        events::push(events::buttonUp(PAD_BUTTON_START));
        const pid_t stream = standin::runs().back().pid;
        if (!sandbox::waitUntil([&] { return standin::gone(stream); }, 20000))
            return;
        std::vector<SDL_Event> leave;
        pressButton(leave, PAD_BUTTON_B);
        pushAll(leave);
        played = true;
    });
    const int status = farglassMain();
    if (!played)  // the program left early: let the user's thread give up
        sandbox::writeFile("/tmp/pin-seen", "");
    user.join();
    EXPECT_TRUE(played);
    EXPECT_EQ(status, 0);

    std::vector<standin::Run> runs = standin::runs();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].argv, (Args{"pair", "10.0.0.2"}));
    EXPECT_TRUE(runs[0].terminal);
    EXPECT_EQ(runs[1].argv, (Args{"list", "10.0.0.2"}));
    EXPECT_EQ(runs[2].argv,
              (Args{"stream", "-720", "-fps", "60", "-bitrate", "3072", "-app", "Steam", "10.0.0.2"}));
    EXPECT_EQ(sandbox::toolCalls("killall"), (std::vector<Args>{{"-9", "moonlight"}}));
    for (const char* name : {"keyboard", "pin", "grid"})
        EXPECT_TRUE(sandbox::exists(frames + "/farglass-" + name + ".png")) << name;

    // The address typed is saved at the exit.
    cJSON* saved = cJSON_Parse(sandbox::readFile(kMoonlightConfig).c_str());
    ASSERT_NE(saved, nullptr);
    EXPECT_STREQ(cJSON_GetObjectItem(saved, "ipaddr")->valuestring, "10.0.0.2");
    EXPECT_EQ(cJSON_GetObjectItem(saved, "bitrate")->valueint, 3072);
    cJSON_Delete(saved);
}

}  // namespace
