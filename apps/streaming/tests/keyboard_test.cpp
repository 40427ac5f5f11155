// farglass's keyboard as key-sequence tables: typing in the three modes,
// the function keys, the moves, the 127-character limit, the trigger on
// every change, the confirm and back keys swapped by the settings record;
// the keys' places in both sizes, a skin without key images, and the
// keyboard window read through wait_event and kept as PNG.
#include "farglass/keyboard.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <panora/input.h>
#include <panora/inputcore.h>
#include <panora/skin.h>
#include <statora/keyshm.h>

#include "events.h"
#include "farglass/skin.h"
#include "farglass/strings.h"
#include "imekeys.h"
#include "support.h"
#include "testsupport/sandbox.h"

namespace {

using farglass_test::screenPixel;

using imekeys::choose;
using imekeys::focusOn;
using imekeys::keyOf;
using imekeys::press;
using imekeys::Recorder;
using imekeys::Step;

class KeyboardTest : public farglass_test::SkinFixture {
protected:
    static int run(ImeWidget& w, const std::vector<Step>& steps) { return imekeys::run(w, steps); }
};

TEST_F(KeyboardTest, KeySequencesInTheWindowsSetUp) {
    struct Case {
        const char* name;
        bool bConfirms;
        std::vector<Step> steps;
        std::string text;
        int result;
        std::vector<std::string> handed;  // to the action
    };
    // Digits, "p" (25) and the sign-mode texts come first by index.
    const Case cases[] = {
        {"sign mode types a point on p",
         false,
         {choose(6), choose(14), choose(7), choose(25), choose(6), choose(11), choose(13)},
         "192.168",
         IME_TYPED,
         {}},
        {"the other signs",
         false,
         {choose(2), choose(3), choose(4), choose(5), choose(16)},
         "',>?!",
         IME_TYPED,
         {}},
        {"R leaves sign mode: lower case",
         false,
         {press(KEY_HOTKEY2), choose(25), choose(16)},
         "pq",
         IME_TYPED,
         {}},
        {"L toggles upper case",
         false,
         {press(KEY_HOTKEY2), press(KEY_HOTKEY1), choose(25), press(KEY_HOTKEY1), choose(25)},
         "Pp",
         IME_TYPED,
         {}},
        {"sign mode wins over upper case", false, {press(KEY_HOTKEY1), choose(16)}, "!", IME_TYPED, {}},
        {"the mode and shift keys toggle like R and L",
         false,
         {choose(IME_KEY_MODE), choose(17), choose(IME_KEY_SHIFT), choose(17)},
         "wW",
         IME_TYPED,
         {}},
        {"space and X add a blank, delete and Y remove the last character",
         false,
         {choose(6), press(KEY_X), choose(IME_KEY_SPACE), choose(7), press(KEY_Y), choose(IME_KEY_DELETE)},
         "1 ",
         IME_TYPED,
         {}},
        {"delete on an empty text", false, {choose(IME_KEY_DELETE)}, "", IME_TYPED, {}},
        {"Y on an empty text", false, {press(KEY_Y)}, "", -1, {}},
        {"OK hands the text to the action", false, {choose(6), choose(IME_KEY_OK)}, "1", STACK_CLOSE, {"1"}},
        {"START does the same from any key", false, {choose(6), press(KEY_START)}, "1", STACK_CLOSE, {"1"}},
        {"B closes", false, {choose(6), press(KEY_B)}, "1", STACK_CLOSE, {}},
        {"B types while B confirms, A closes", true, {choose(6), press(KEY_A)}, "1", STACK_CLOSE, {}},
        {"other codes do nothing", false, {choose(6), press(KEY_MENU_KEY), press(53)}, "1", -1, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> handed;
        ImeWidget w(bigImeResource(), new Recorder(STACK_CLOSE, &handed), false, true, farglassKeyboard());
        bConfirms(c.bConfirms);
        EXPECT_EQ(run(w, c.steps), c.result) << c.name;
        EXPECT_STREQ(w.text(), c.text.c_str()) << c.name;
        EXPECT_EQ(w.textLength(), static_cast<int>(c.text.size())) << c.name;
        EXPECT_EQ(handed, c.handed) << c.name;
    }
}

TEST_F(KeyboardTest, TheWidgetStartsInSignModeOnOne) {
    ImeWidget w(bigImeResource(), nullptr, false, true, farglassKeyboard());
    EXPECT_TRUE(w.signs());
    EXPECT_FALSE(w.capitals());
    EXPECT_STREQ(w.text(), "");
    EXPECT_EQ(w.focusedKey().keyidx, 6);
    // Without an action OK types nothing and START gives -1.
    EXPECT_EQ(run(w, {choose(IME_KEY_OK)}), IME_TYPED);
    EXPECT_EQ(w.handleKey(KEY_START), -1);
    // A keyboard without the focus takes no key.
    w.mFocused = false;
    EXPECT_EQ(w.handleKey(KEY_A), -1);
    EXPECT_EQ(w.handleKey(KEY_RIGHT), -1);
    EXPECT_EQ(w.focusedKey().keyidx, IME_KEY_OK);
    EXPECT_STREQ(w.text(), "");
}

TEST_F(KeyboardTest, VerticalMoves) {
    ImeWidget w(bigImeResource(), nullptr, false, true, farglassKeyboard());
    for (int digit = 6; digit <= 15; ++digit) {
        focusOn(w, digit);
        EXPECT_EQ(w.handleKey(KEY_UP), -1);
        EXPECT_EQ(w.focusedKey().keyidx, IME_KEY_OK) << "up from key " << digit;
    }
    struct Move {
        int from;
        int key;
        int to;
    } moves[] = {
        {IME_KEY_SHIFT, KEY_DOWN, 6},    // "1": the first column the key spans
        {IME_KEY_MODE, KEY_DOWN, 8},     // "3"
        {IME_KEY_SPACE, KEY_DOWN, 10},   // "5"
        {IME_KEY_DELETE, KEY_DOWN, 12},  // "7"
        {IME_KEY_OK, KEY_DOWN, 14},      // "9"
        {IME_KEY_OK, KEY_UP, 3},         // ")"
        {IME_KEY_SHIFT, KEY_UP, 35},     // "z"
        {IME_KEY_MODE, KEY_UP, 37},      // the third letter of that row
        {5, KEY_DOWN, IME_KEY_OK},       // "/" at the last column
        {16, KEY_UP, 6},
        {35, KEY_DOWN, IME_KEY_SHIFT},
    };
    for (const Move& m : moves) {
        focusOn(w, m.from);
        w.handleKey(m.key);
        EXPECT_EQ(w.focusedKey().keyidx, m.to) << "from " << m.from << " key " << m.key;
    }
}

TEST_F(KeyboardTest, HorizontalMovesWrapOrLeaveTheRow) {
    ImeWidget keep(bigImeResource(), nullptr, false, true, farglassKeyboard());
    ImeWidget leave(bigImeResource(), nullptr, false, false, farglassKeyboard());
    struct Move {
        bool keepFocus;
        int from;
        int key;
        int to;
        int result;
    } moves[] = {
        {true, 6, KEY_LEFT, 15, -1},  // "1" to "0"
        {true, 15, KEY_RIGHT, 6, -1},
        {true, IME_KEY_SHIFT, KEY_LEFT, IME_KEY_OK, -1},
        {true, 6, KEY_RIGHT, 7, -1},
        {false, 6, KEY_LEFT, 6, IME_LEFT_EDGE},
        {false, 15, KEY_RIGHT, 15, IME_RIGHT_EDGE},
        {false, IME_KEY_OK, KEY_RIGHT, IME_KEY_OK, IME_RIGHT_EDGE},
        {false, 26, KEY_LEFT, 26, IME_LEFT_EDGE},
        {false, 7, KEY_LEFT, 6, -1},
    };
    for (const Move& m : moves) {
        ImeWidget& w = m.keepFocus ? keep : leave;
        focusOn(w, m.from);
        EXPECT_EQ(w.handleKey(m.key), m.result) << "from " << m.from << " key " << m.key;
        EXPECT_EQ(w.focusedKey().keyidx, m.to) << "from " << m.from << " key " << m.key;
    }
}

TEST_F(KeyboardTest, TheTextHoldsAtMost127Characters) {
    ImeWidget w(bigImeResource(), nullptr, false, true, farglassKeyboard());
    for (int i = 0; i < 130; ++i) w.handleKey(KEY_X);
    EXPECT_EQ(w.textLength(), 127);
    EXPECT_EQ(run(w, {choose(6)}), IME_TYPED);
    EXPECT_EQ(run(w, {choose(IME_KEY_SPACE)}), IME_TYPED);
    EXPECT_EQ(w.textLength(), 127);
    EXPECT_EQ(std::string(w.text()), std::string(127, ' '));
    run(w, {choose(IME_KEY_DELETE)});
    EXPECT_EQ(w.textLength(), 126);
    run(w, {choose(6)});
    EXPECT_EQ(w.textLength(), 127);
    EXPECT_EQ(w.text()[126], '1');
}

TEST_F(KeyboardTest, TheActionRunsOnEveryChangeWhenAsked) {
    std::vector<std::string> handed;
    ImeWidget w(bigImeResource(), new Recorder(7, &handed), true, true, farglassKeyboard());
    EXPECT_EQ(run(w, {choose(6)}), 7);
    EXPECT_EQ(w.handleKey(KEY_X), 7);
    EXPECT_EQ(run(w, {choose(IME_KEY_SPACE)}), 7);
    EXPECT_EQ(w.handleKey(KEY_Y), 7);
    EXPECT_EQ(run(w, {choose(IME_KEY_DELETE)}), 7);
    EXPECT_EQ(run(w, {choose(IME_KEY_DELETE)}), 7);
    EXPECT_EQ(run(w, {choose(IME_KEY_DELETE)}), 7);  // on an empty text too
    EXPECT_EQ(handed, (std::vector<std::string>{"1", "1 ", "1  ", "1 ", "1", "", ""}));
    // Confirming hands nothing more; neither do the mode keys.
    EXPECT_EQ(w.handleKey(KEY_START), -1);
    EXPECT_EQ(run(w, {choose(IME_KEY_OK)}), IME_TYPED);
    EXPECT_EQ(run(w, {choose(IME_KEY_SHIFT)}), IME_TYPED);
    EXPECT_EQ(w.handleKey(KEY_HOTKEY2), -1);
    EXPECT_EQ(handed.size(), 7u);
    // A character refused at the limit is no change.
    for (int i = 0; i < 127; ++i) w.handleKey(KEY_X);
    handed.clear();
    EXPECT_EQ(run(w, {choose(16)}), IME_TYPED);
    EXPECT_TRUE(handed.empty());
    // Another action takes the place of the first (which is deleted).
    std::vector<std::string> second;
    w.setAction(new Recorder(9, &second));
    EXPECT_EQ(w.handleKey(KEY_Y), 9);
    EXPECT_EQ(second.size(), 1u);
}

TEST_F(KeyboardTest, KeysStandWhereTheirImagesPutThem) {
    struct Place {
        bool big;
        int keyidx;
        SDL_Rect rect;
        bool horiz;
    } places[] = {
        {true, 6, {42, 210, 116, 80}, true},
        {true, 15, {42 + 9 * 120, 210, 116, 80}, true},
        {true, 16, {42, 294, 116, 80}, true},
        {true, 5, {42 + 9 * 120, 210 + 3 * 84, 116, 80}, true},
        {true, IME_KEY_SHIFT, {42, 546, 236, 80}, true},
        {true, IME_KEY_OK, {42 + 4 * 240, 546, 236, 80}, true},
        {false, 6, {31, 210, 50, 80}, true},
        {false, 15, {31 + 9 * 52, 210, 50, 80}, true},
        {false, 35, {31, 210 + 3 * 82, 50, 80}, true},
        {false, IME_KEY_SPACE, {31 + 2 * 104, 538, 102, 70}, true},
        {false, IME_KEY_OK, {31 + 4 * 104, 538, 102, 70}, false},
    };
    ImeWidget big(bigImeResource(), nullptr, false, true, farglassKeyboard());
    ImeWidget small(smallImeResource(), nullptr, false, false, farglassKeyboard());
    EXPECT_EQ(big.keys().size(), 45u);
    for (const Place& p : places) {
        const ImeKey* k = keyOf(p.big ? big : small, p.keyidx);
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->rect.x, p.rect.x) << p.keyidx;
        EXPECT_EQ(k->rect.y, p.rect.y) << p.keyidx;
        EXPECT_EQ(k->rect.w, p.rect.w) << p.keyidx;
        EXPECT_EQ(k->rect.h, p.rect.h) << p.keyidx;
        EXPECT_EQ(k->horiz, p.horiz) << p.keyidx;
        EXPECT_NE(k->focusicon, nullptr) << p.keyidx;
    }
    // The keys in list order: the four rows left to right, then the
    // function row.
    EXPECT_EQ(big.keys()[10].keyidx, 16);
    EXPECT_EQ(big.keys()[39].keyidx, 5);
    EXPECT_EQ(big.keys()[44].keyidx, IME_KEY_OK);
    // The mode key shows the sign icon in sign mode, the shift key its
    // active icon in upper case.
    const ImeKey* mode = keyOf(big, IME_KEY_MODE);
    KavlonSurface* signIcon = mode->icon;
    big.handleKey(KEY_HOTKEY2);
    EXPECT_NE(keyOf(big, IME_KEY_MODE)->icon, signIcon);
    big.handleKey(KEY_HOTKEY2);
    EXPECT_EQ(keyOf(big, IME_KEY_MODE)->icon, signIcon);
    KavlonSurface* shift = keyOf(big, IME_KEY_SHIFT)->icon;
    big.handleKey(KEY_HOTKEY1);
    EXPECT_NE(keyOf(big, IME_KEY_SHIFT)->icon, shift);
    EXPECT_NE(keyOf(big, IME_KEY_SHIFT)->iconkey, nullptr);
}

// A skin without the character keys' images: the keys take the size that
// fills the keyboard and keep working; the focused one shows a frame.
TEST_F(KeyboardTest, MissingKeyImages) {
    namespace fs = std::filesystem;
    const std::string skin = "/tmp/farglass-thin";
    sandbox::removeAll(skin);
    sandbox::makeDirs(skin + "/skin");
    for (const fs::directory_entry& e : fs::directory_iterator(std::string(FARGLASS_RES_DIR) + "/skin")) {
        std::string name = e.path().filename();
        if (name.rfind("bg-wifi-button-01-", 0) != 0)
            fs::create_symlink(e.path(), skin + "/skin/" + name);
    }
    for (const char* font : {"regular.ttf", "full.ttf"})
        fs::create_symlink(std::string(FARGLASS_RES_DIR) + "/" + font, skin + "/" + font);
    skinfolder::ProgramFolder thin("/tmp/farglass-thin-program", skin);

    testing::internal::CaptureStdout();
    std::vector<std::string> handed;
    ImeWidget w(bigImeResource(), new Recorder(STACK_CLOSE, &handed), false, true, farglassKeyboard());
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("bg-wifi-button-01-unselect.png missing, keys of 116x80"), std::string::npos) << log;
    const ImeKey* one = keyOf(w, 6);
    EXPECT_EQ(one->rect.w, 116);
    EXPECT_EQ(one->rect.h, 80);
    EXPECT_EQ(one->focusicon, nullptr);
    EXPECT_EQ(keyOf(w, 5)->rect.y, 210 + 3 * 84);
    EXPECT_EQ(run(w, {choose(7), choose(IME_KEY_OK)}), STACK_CLOSE);
    EXPECT_EQ(handed, std::vector<std::string>{"2"});

    clear();
    focusOn(w, 6);
    w.draw();
    Uint32 frame = screenPixel(42, 240);  // the focused key's left edge
    EXPECT_EQ(frame & 0xFFFFFF,
              static_cast<Uint32>(gHighlightColor.r << 16 | gHighlightColor.g << 8 | gHighlightColor.b));
    EXPECT_EQ(screenPixel(42 + 120, 240), 0xFF000000u);  // the next key: nothing behind its text
}

TEST_F(KeyboardTest, TheWindowReadsItsKeysAndDraws) {
    std::vector<std::string> handed;
    ImeWindow window(STRING_INPUT_IP, new Recorder(STACK_CLOSE, &handed));
    EXPECT_STREQ(window.getTitle(), "Input IP Address");
    EXPECT_EQ(window.type, -1);
    events::flush();
    events::push(events::buttonDown(PAD_BUTTON_A));
    events::push(events::buttonUp(PAD_BUTTON_A));
    int results[2] = {window.eventHandling(), window.eventHandling()};
    EXPECT_EQ(results[0], -1);  // the press gives no code
    EXPECT_EQ(results[1], IME_TYPED);
    EXPECT_STREQ(window.mImeWidget.text(), "1");
    // The keys of an address, for the frame.
    for (int key : {14, 7, 25, 6, 11, 13, 25}) {
        focusOn(window.mImeWidget, key);
        window.mImeWidget.handleKey(KEY_A);
    }
    focusOn(window.mImeWidget, 17);
    clear();
    window.draw();
    const ImeKey* focused = keyOf(window.mImeWidget, 17);
    const ImeKey* normal = keyOf(window.mImeWidget, 18);
    EXPECT_NE(screenPixel(focused->rect.x + 4, focused->rect.y + 40),
              screenPixel(normal->rect.x + 4, normal->rect.y + 40));
    SDL_Surface* image = headless::readWindow();
    headless::keepFrame(image, "farglass-keyboard");
    SDL_FreeSurface(image);
    EXPECT_STREQ(window.mImeWidget.text(), "192.168.");
}

}  // namespace
