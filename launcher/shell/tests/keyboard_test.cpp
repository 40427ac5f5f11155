// The launcher's keyboard over its built-in theme: the moves and the typing
// as tables in the launcher's family, the keyboard window read through
// wait_event with pad presses and releases, the typed text kept out of the
// system log, the keys' places from images of known sizes, the Wi-Fi list's
// action and the restored window; the frames kept as PNG with
// PANORA_TEST_FRAMES.
#include "portico/keyboard.h"

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <panora/screen.h>
#include <statora/keyshm.h>
#include <statora/logger.h>

#include "events.h"
#include "headless.h"
#include "imekeys.h"
#include "portico/bars.h"
#include "portico/drawing.h"
#include "portico/events.h"
#include "portico/window.h"
#include "resfolder.h"
#include "steppedclock.h"
#include "testsupport/sandbox.h"
#include "themescreen.h"

namespace {

using imekeys::choose;
using imekeys::focusOn;
using imekeys::keyOf;
using imekeys::press;
using imekeys::Recorder;
using imekeys::Step;
using portico::porticoKeyboard;

constexpr int kTyped = portico::kImeTyped;
constexpr int kBack = portico::STACK_CLOSE;

class LauncherKeyboard : public ThemeScreenTest {
protected:
    void SetUp() override {
        ThemeScreenTest::SetUp();
        SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, 0);
        events::flush();
    }
    void TearDown() override {
        clearPopupList();
        events::flush();
        ThemeScreenTest::TearDown();
    }
};

TEST_F(LauncherKeyboard, MovesAsOneTable) {
    struct Move {
        const char* name;
        bool keepFocus;
        int from;
        int key;
        int to;
        int result;
    };
    const Move moves[] = {
        {"up from 1 reaches OK", true, 6, KEY_UP, IME_KEY_OK, -1},
        {"down from OK gives 9", true, IME_KEY_OK, KEY_DOWN, 14, -1},
        {"up from OK gives )", true, IME_KEY_OK, KEY_UP, 3, -1},
        {"up from shift gives z", true, IME_KEY_SHIFT, KEY_UP, 35, -1},
        {"up from symbols gives c", true, IME_KEY_MODE, KEY_UP, 37, -1},
        {"down from / reaches OK", true, 5, KEY_DOWN, IME_KEY_OK, -1},
        {"down from shift returns to the top row", true, IME_KEY_SHIFT, KEY_DOWN, 6, -1},
        {"right from 0 wraps to 1", true, 15, KEY_RIGHT, 6, -1},
        {"left from 1 wraps to 0", true, 6, KEY_LEFT, 15, -1},
        {"right from OK wraps to shift", true, IME_KEY_OK, KEY_RIGHT, IME_KEY_SHIFT, -1},
        {"right from 0 leaves the keyboard", false, 15, KEY_RIGHT, 15, portico::STACK_LIST_RIGHT_EDGE},
        {"left from q leaves the keyboard", false, 16, KEY_LEFT, 16, portico::STACK_LIST_LEFT_EDGE},
        {"right inside a row", false, 16, KEY_RIGHT, 17, -1},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.name);
        ImeWidget w(bigImeResource(), nullptr, 134, false, m.keepFocus, porticoKeyboard());
        focusOn(w, m.from);
        EXPECT_EQ(w.handleKey(m.key), m.result);
        EXPECT_EQ(w.focusedKey().keyidx, m.to);
    }
}

TEST_F(LauncherKeyboard, TypingAsOneTable) {
    std::vector<Step> full;
    for (int i = 0; i < ImeWidget::kMaxChars; ++i) full.push_back(choose(26));
    const std::string a127(ImeWidget::kMaxChars, 'a');
    std::vector<Step> overfull = full;
    overfull.push_back(choose(16));
    std::vector<Step> overfullBlank = full;
    overfullBlank.push_back(press(KEY_X));
    overfullBlank.push_back(choose(IME_KEY_SPACE));

    struct Case {
        const char* name;
        bool bConfirms;
        std::vector<Step> steps;
        std::string text;
        int result;
        std::vector<std::string> handed;
    };
    const Case cases[] = {
        {"lower case first", false, {choose(16), choose(25), choose(5)}, "qp/", kTyped, {}},
        {"symbol mode types ! on q", false, {press(KEY_HOTKEY2), choose(16)}, "!", kTyped, {}},
        {"symbol mode: ? on p, . on /", false, {press(KEY_HOTKEY2), choose(25), choose(5)}, "?.", kTyped, {}},
        {"capital mode types Q", false, {press(KEY_HOTKEY1), choose(16)}, "Q", kTyped, {}},
        {"both on: symbols win",
         false,
         {press(KEY_HOTKEY1), press(KEY_HOTKEY2), choose(16)},
         "!",
         kTyped,
         {}},
        {"shift and symbol keys toggle like L and R",
         false,
         {choose(IME_KEY_SHIFT), choose(17), choose(IME_KEY_SHIFT), choose(IME_KEY_MODE), choose(17)},
         "W@",
         kTyped,
         {}},
        {"space, X, delete and Y",
         false,
         {choose(6), press(KEY_X), choose(IME_KEY_SPACE), choose(7), press(KEY_Y), choose(IME_KEY_DELETE)},
         "1 ",
         kTyped,
         {}},
        {"delete on an empty text", false, {choose(IME_KEY_DELETE)}, "", kTyped, {}},
        {"Y on an empty text", false, {press(KEY_Y)}, "", -1, {}},
        {"the 128th character is refused", false, overfull, a127, kTyped, {}},
        {"no blank past 127 either", false, overfullBlank, a127, kTyped, {}},
        {"OK hands the text over", false, {choose(26), choose(IME_KEY_OK)}, "a", 63, {"a"}},
        {"START hands it over from any key", false, {choose(26), press(KEY_START)}, "a", 63, {"a"}},
        {"B goes back while A confirms", false, {choose(26), press(KEY_B)}, "a", kBack, {}},
        {"A goes back while B confirms", true, {choose(26), press(KEY_A)}, "a", kBack, {}},
        {"L and R answer nothing to the stack", false, {press(KEY_HOTKEY1)}, "", -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, c.bConfirms ? 1 : 0);
        std::vector<std::string> handed;
        ImeWidget w(bigImeResource(), new Recorder(63, &handed), 113, false, true, porticoKeyboard());
        EXPECT_EQ(w.mActionStr, "Connect");
        EXPECT_EQ(imekeys::run(w, c.steps), c.result);
        EXPECT_EQ(w.text(), c.text);
        EXPECT_EQ(handed, c.handed);
    }
}

TEST_F(LauncherKeyboard, TriggerOnEveryChange) {
    std::vector<std::string> handed;
    ImeWidget w(smallImeResource(), new Recorder(7, &handed), 134, true, false, porticoKeyboard());
    EXPECT_EQ(imekeys::run(w, {choose(26)}), 7);
    EXPECT_EQ(imekeys::run(w, {press(KEY_X)}), 7);
    EXPECT_EQ(imekeys::run(w, {choose(IME_KEY_SPACE)}), 7);
    EXPECT_EQ(imekeys::run(w, {press(KEY_Y)}), 7);
    EXPECT_EQ(imekeys::run(w, {choose(IME_KEY_DELETE)}), 7);
    EXPECT_EQ(imekeys::run(w, {choose(27)}), 7);
    EXPECT_EQ(handed, (std::vector<std::string>{"a", "a ", "a  ", "a ", "a", "as"}));
    // OK and START hand nothing over; the mode keys change no text.
    EXPECT_EQ(imekeys::run(w, {press(KEY_START)}), -1);
    EXPECT_EQ(imekeys::run(w, {choose(IME_KEY_OK)}), kTyped);
    EXPECT_EQ(imekeys::run(w, {choose(IME_KEY_SHIFT)}), kTyped);
    EXPECT_EQ(handed.size(), 6u);
    // Without the focus every key is ignored.
    w.mFocused = false;
    EXPECT_EQ(w.handleKey(KEY_A), -1);
    EXPECT_EQ(w.handleKey(KEY_X), -1);
    EXPECT_STREQ(w.text(), "as");
}

// One pad event through the keyboard window.
int pad(ImeWindow& window, bool down, Uint8 button) {
    events::push(down ? events::buttonDown(button) : events::buttonUp(button));
    return window.eventHandling();
}

TEST_F(LauncherKeyboard, WindowTypesOnPressAndActsOnRelease) {
    std::vector<std::string> handed;
    ImeWindow window(111, new Recorder(63, &handed), 113, portico::kImeWindowType);
    EXPECT_EQ(window.title, 111);
    EXPECT_EQ(window.type, 26);
    focusOn(window.mImeWidget, 26);  // "a"
    EXPECT_EQ(pad(window, true, PAD_BUTTON_A), kTyped);
    EXPECT_STREQ(window.mImeWidget.text(), "a");
    EXPECT_EQ(pad(window, false, PAD_BUTTON_A), 0);
    EXPECT_STREQ(window.mImeWidget.text(), "a");
    // X and Y act at their press only.
    EXPECT_EQ(pad(window, true, PAD_BUTTON_X), -1);
    EXPECT_EQ(pad(window, false, PAD_BUTTON_X), 0);
    EXPECT_STREQ(window.mImeWidget.text(), "a ");
    EXPECT_EQ(pad(window, true, PAD_BUTTON_Y), -1);
    EXPECT_EQ(pad(window, false, PAD_BUTTON_Y), 0);
    EXPECT_STREQ(window.mImeWidget.text(), "a");
    // On OK the press does nothing, the release hands the text over once.
    focusOn(window.mImeWidget, IME_KEY_OK);
    EXPECT_EQ(pad(window, true, PAD_BUTTON_A), -1);
    EXPECT_TRUE(handed.empty());
    EXPECT_EQ(pad(window, false, PAD_BUTTON_A), 63);
    EXPECT_EQ(handed, std::vector<std::string>{"a"});
    // The other button closes at its release.
    EXPECT_EQ(pad(window, true, PAD_BUTTON_B), -1);
    EXPECT_EQ(pad(window, false, PAD_BUTTON_B), kBack);
    EXPECT_EQ(handed.size(), 1u);
}

TEST_F(LauncherKeyboard, WindowWithBConfirming) {
    SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, 1);
    std::vector<std::string> handed;
    ImeWindow window(111, new Recorder(63, &handed), 113, portico::kImeWindowType, "pass");
    EXPECT_STREQ(window.mImeWidget.text(), "pass");
    focusOn(window.mImeWidget, 27);  // "s"
    EXPECT_EQ(pad(window, true, PAD_BUTTON_B), kTyped);
    EXPECT_EQ(pad(window, false, PAD_BUTTON_B), 0);
    EXPECT_EQ(pad(window, true, PAD_BUTTON_A), -1);
    EXPECT_EQ(pad(window, false, PAD_BUTTON_A), kBack);
    focusOn(window.mImeWidget, IME_KEY_OK);
    EXPECT_EQ(pad(window, true, PAD_BUTTON_B), -1);
    EXPECT_EQ(pad(window, false, PAD_BUTTON_B), 63);
    EXPECT_EQ(handed, std::vector<std::string>{"passs"});
}

TEST_F(LauncherKeyboard, InitialTextIsCut) {
    ImeWindow window(134, nullptr, 134, portico::kImeWindowType, std::string(200, 'x'));
    EXPECT_EQ(window.mImeWidget.textLength(), ImeWidget::kMaxChars);
    // Full: nothing more is typed, delete still works.
    focusOn(window.mImeWidget, 26);
    EXPECT_EQ(window.mImeWidget.handleKey(KEY_A), kTyped);
    EXPECT_EQ(window.mImeWidget.textLength(), ImeWidget::kMaxChars);
    window.mImeWidget.handleKey(KEY_Y);
    EXPECT_EQ(window.mImeWidget.textLength(), ImeWidget::kMaxChars - 1);
}

TEST_F(LauncherKeyboard, TypedTextStaysOutOfTheLog) {
    sandbox::SyslogReader log;
    initLogger(1);
    std::vector<std::string> handed;
    {
        ImeWindow window(111, new Recorder(63, &handed), 113, portico::kImeWindowType);
        // "hunter" in lower case, then "Ab" in capitals, through the pad.
        for (int key : {31, 22, 41, 20, 18, 19}) {
            focusOn(window.mImeWidget, key);
            pad(window, true, PAD_BUTTON_A);
            pad(window, false, PAD_BUTTON_A);
        }
        window.mImeWidget.handleKey(KEY_HOTKEY1);
        for (int key : {26, 40}) {
            focusOn(window.mImeWidget, key);
            window.mImeWidget.handleKey(KEY_A);
        }
        focusOn(window.mImeWidget, IME_KEY_OK);
        pad(window, true, PAD_BUTTON_A);
        pad(window, false, PAD_BUTTON_A);
        window.mImeWidget.handleKey(KEY_START);
    }
    ImeWidget search(smallImeResource(), new Recorder(-1, &handed), 134, true, false, porticoKeyboard());
    imekeys::run(search, {choose(31), choose(22), choose(41), choose(20), choose(IME_KEY_OK)});
    tprintf("keyboard test end\n");
    ASSERT_TRUE(log.waitFor("keyboard test end"));
    initLogger(0);
    EXPECT_EQ(handed.front(), "hunterAB");
    const std::vector<std::string> lines = log.settled();
    bool lengthLogged = false;
    for (const std::string& line : lines) {
        for (const char* secret : {"hunt", "unte", "nter", "terAB", "erA"})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        lengthLogged = lengthLogged || line.find("8 characters") != std::string::npos;
    }
    EXPECT_TRUE(lengthLogged);
}

// Images of known sizes in the theme folder in place of the built-in ones.
void writeImage(const std::string& name, int w, int h) {
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(image, nullptr, 0xFF336699);
    const std::string path = resfolder::kRes + "/" + name;
    sandbox::removeAll(path);
    ASSERT_EQ(IMG_SavePNG(image, path.c_str()), 0) << path;
    SDL_FreeSurface(image);
}

TEST_F(LauncherKeyboard, KeyRectanglesFromTheImages) {
    struct Size {
        const char* name;
        int w;
        int h;
    };
    for (const Size& s :
         {Size{"skin/bg-wifi-button-01-unselect.png", 110, 76},
          Size{"skin/bg-wifi-button-02-unselect.png", 230, 74},
          Size{"skin/bg-button-01-unselect.png", 48, 78}, Size{"skin/bg-button-02-unselect.png", 100, 66}})
        writeImage(s.name, s.w, s.h);
    struct Place {
        bool big;
        int keyidx;
        SDL_Rect rect;
        bool horiz;
    };
    // Big: x 42 + 114 per column, y 110 + 100 + 80 per row; the function
    // row at 110 + 436, 234 apart. Small: x 31 + 50, y 210 + 80; the
    // function row at 110 + 428, 102 apart.
    const Place places[] = {
        {true, 6, {42, 210, 110, 76}, true},
        {true, 15, {42 + 9 * 114, 210, 110, 76}, true},
        {true, 16, {42, 290, 110, 76}, true},
        {true, 4, {42 + 9 * 114, 210 + 2 * 80, 110, 76}, true},
        {true, 5, {42 + 9 * 114, 210 + 3 * 80, 110, 76}, true},
        {true, IME_KEY_SHIFT, {42, 546, 230, 74}, true},
        {true, IME_KEY_SPACE, {42 + 2 * 234, 546, 230, 74}, true},
        {true, IME_KEY_OK, {42 + 4 * 234, 546, 230, 74}, true},
        {false, 6, {31, 210, 48, 78}, true},
        {false, 35, {31, 210 + 3 * 80, 48, 78}, true},
        {false, 5, {31 + 9 * 50, 210 + 3 * 80, 48, 78}, true},
        {false, IME_KEY_DELETE, {31 + 3 * 102, 538, 100, 66}, true},
        {false, IME_KEY_OK, {31 + 4 * 102, 538, 100, 66}, false},
    };
    ImeWidget big(bigImeResource(), nullptr, 113, false, true, porticoKeyboard());
    ImeWidget small(smallImeResource(), nullptr, 134, true, false, porticoKeyboard());
    ASSERT_EQ(big.keys().size(), 45u);
    ASSERT_EQ(small.keys().size(), 45u);
    for (const Place& p : places) {
        const ImeKey* k = keyOf(p.big ? big : small, p.keyidx);
        ASSERT_NE(k, nullptr);
        SCOPED_TRACE(std::to_string(p.keyidx) + (p.big ? " big" : " small"));
        EXPECT_EQ(k->rect.x, p.rect.x);
        EXPECT_EQ(k->rect.y, p.rect.y);
        EXPECT_EQ(k->rect.w, p.rect.w);
        EXPECT_EQ(k->rect.h, p.rect.h);
        EXPECT_EQ(k->horiz, p.horiz);
    }
    // List order: the rows left to right, then shift, symbols, space,
    // delete and OK.
    const int order[] = {6, 15, 16, 25, 26, 4, 35, 5, 0, 1, 39, 43, 44};
    const int at[] = {0, 9, 10, 19, 20, 29, 30, 39, 40, 41, 42, 43, 44};
    for (size_t i = 0; i < std::size(order); ++i) EXPECT_EQ(big.keys()[at[i]].keyidx, order[i]) << at[i];
}

TEST_F(LauncherKeyboard, WifiActionQueuesTheKeyboard) {
    WifiNetworkRecord record = {};
    snprintf(record.ssid, sizeof record.ssid, "%s", "Home net");
    record.secured = 1;
    // A popup already queued goes.
    gPopupList.push_back(new ImeWindow(134, nullptr, 134, portico::kImeWindowType));
    PopupImeAction action(record);
    EXPECT_EQ(action.dowork(nullptr), portico::STACK_CLOSE_TOP);
    ASSERT_EQ(gPopupList.size(), 1u);
    // The frame loop takes it from the queue onto the stack.
    std::unique_ptr<ImeWindow> keyboard(dynamic_cast<ImeWindow*>(gPopupList.back()));
    ASSERT_NE(keyboard, nullptr);
    gPopupList.pop_back();
    EXPECT_EQ(keyboard->title, 111);
    EXPECT_EQ(keyboard->type, 26);
    EXPECT_EQ(keyboard->mImeWidget.mActionStr, "Connect");
    EXPECT_STREQ(keyboard->mImeWidget.text(), "");
    // OK hands the text to the network's connect action: too short for a
    // passphrase, it is refused with a notice, and the keyboard closes.
    focusOn(keyboard->mImeWidget, 26);
    keyboard->mImeWidget.handleKey(KEY_A);
    focusOn(keyboard->mImeWidget, IME_KEY_OK);
    EXPECT_EQ(keyboard->mImeWidget.handleKey(KEY_A), portico::STACK_CLOSE_TOP);
    ASSERT_EQ(gPopupList.size(), 1u);
    EXPECT_EQ(dynamic_cast<ImeWindow*>(gPopupList.back()), nullptr);
}

TEST_F(LauncherKeyboard, RestoredWindowIsAnEmptySearchEntry) {
    KavlosWindow* restored = portico::makeImeWindow(5, 26);
    auto* keyboard = dynamic_cast<ImeWindow*>(restored);
    ASSERT_NE(keyboard, nullptr);
    EXPECT_EQ(keyboard->title, 134);
    EXPECT_EQ(keyboard->type, 26);
    EXPECT_EQ(keyboard->restoreState(nullptr), 0);
    // Without an action OK and START do nothing.
    focusOn(keyboard->mImeWidget, IME_KEY_OK);
    EXPECT_EQ(keyboard->mImeWidget.handleKey(KEY_A), kTyped);
    EXPECT_EQ(keyboard->mImeWidget.handleKey(KEY_START), -1);
    delete restored;
}

TEST_F(LauncherKeyboard, FramesOverTheTheme) {
    ImeWindow window(111, nullptr, 113, portico::kImeWindowType, "Secret 42");
    focusOn(window.mImeWidget, 17);
    SDL_RenderClear(gRenderer);
    window.draw();
    ScreenUpdateAndFlip();
    SDL_Surface* frame = headless::readWindow();
    const ImeKey* focused = keyOf(window.mImeWidget, 17);
    const ImeKey* normal = keyOf(window.mImeWidget, 18);
    EXPECT_NE(headless::pixelAt(frame, focused->rect.x + 4, focused->rect.y + 40),
              headless::pixelAt(frame, normal->rect.x + 4, normal->rect.y + 40));
    headless::keepFrame(frame, "portico-keyboard-big");
    SDL_FreeSurface(frame);

    ImeWidget small(smallImeResource(), nullptr, 134, true, false, porticoKeyboard());
    small.setText("mario");
    focusOn(small, IME_KEY_OK);
    SDL_RenderClear(gRenderer);
    draw_back(getLangStr(134), 46, "", "", "");
    small.draw();
    ScreenUpdateAndFlip();
    frame = headless::readWindow();
    headless::keepFrame(frame, "portico-keyboard-small");
    SDL_FreeSurface(frame);
}

// A frame of the window keeps its still layers as one picture; it must
// show exactly what drawing every layer anew shows, after each change of
// the text, the keys and the background.
TEST_F(LauncherKeyboard, KeptStillPictureDrawsWhatTheLayersDraw) {
    using Frame = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;
    stepped::SteppedClock clock;
    delete gBackground.surface;
    gBackground.surface = nullptr;
    gBackground.path.clear();
    gBackground.alpha = 255;
    ImeWindow window(111, nullptr, 113, portico::kImeWindowType, "Secret 42");
    auto clear = [] {
        SDL_SetRenderDrawColor(gRenderer, 0, 0, 0, 255);
        SDL_RenderClear(gRenderer);
    };
    auto drawn = [&] {
        clear();
        window.draw();
        return Frame(headless::readWindow(), SDL_FreeSurface);
    };
    auto layered = [&] {
        clear();
        draw_back(getLangStr(111), portico::kImeWindowType, "", "", "");
        SDL_Rect at = portico::kKeyboardBackgroundRect;
        window.mKeyboardBG->render(nullptr, &at, false, nullptr);
        window.mImeWidget.draw();
        return Frame(headless::readWindow(), SDL_FreeSurface);
    };
    KavlonSurface* otherBackground =
        LoadKavlonSurface(gThemePath, kPorticoResourceDir, "skin/bg-iotesting.png");
    ASSERT_NE(otherBackground, nullptr);
    const struct {
        const char* name;
        std::function<void()> change;
    } steps[] = {
        {"first frames", [] {}},
        {"a character typed", [&] { window.mImeWidget.handleKey(KEY_A); }},
        {"the focus moved", [&] { window.mImeWidget.handleKey(KEY_RIGHT); }},
        {"capitals",
         [&] {
             focusOn(window.mImeWidget, IME_KEY_SHIFT);
             window.mImeWidget.handleKey(KEY_A);
         }},
        {"signs",
         [&] {
             focusOn(window.mImeWidget, IME_KEY_MODE);
             window.mImeWidget.handleKey(KEY_A);
         }},
        {"the focus hidden", [&] { window.mImeWidget.mFocused = false; }},
        {"the text emptied", [&] { window.mImeWidget.setText(""); }},
        {"another theme background faded in",
         [&] {
             delete background;
             background = otherBackground;
             gBackground.path = "changed";
             clear();
             draw_back_internal("", "", "");
             clock.advance(kBackgroundFadeMs);
             // The fade's last frame; the next ones show the settled picture.
             draw_back_internal("", "", "");
         }},
    };
    // The status bar shows the time to the minute: a step's pictures are
    // taken inside one minute, away from its turn, or the clock alone would
    // tell them apart.
    const auto minute = [] { return std::time(nullptr) / 60; };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        while (std::time(nullptr) % 60 >= 50) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const auto shownMinute = minute();
        Frame reference = layered();
        Frame frames[] = {drawn(), drawn()};
        ASSERT_EQ(minute(), shownMinute) << "the step's pictures took more than ten seconds";
        for (int i = 0; i < 2; ++i) {
            const Frame& frame = frames[i];
            ASSERT_EQ(frame->h, reference->h);
            int differing = 0;
            for (int y = 0; y < frame->h; ++y)
                differing += memcmp(static_cast<Uint8*>(frame->pixels) + y * frame->pitch,
                                    static_cast<Uint8*>(reference->pixels) + y * reference->pitch,
                                    static_cast<size_t>(frame->w) * 4) != 0;
            EXPECT_EQ(differing, 0) << "rows differ in frame " << i;
        }
    }
    EXPECT_EQ(gBackground.alpha, 255);
    delete gBackground.surface;
    gBackground.surface = nullptr;
}

}  // namespace
