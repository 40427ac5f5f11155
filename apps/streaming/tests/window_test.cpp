// The main window's state machine against the scripted stand-in, headless
// over the program's skin: the first windows with and without an address,
// pairing (with its texts and PIN), listing and the grid, failures and the
// retry, the confirm and back keys swapped by the settings record, the
// START+SELECT chord only while streaming, the keys ignored while
// streaming, a new address starting over, the settings window, and leaving
// while a pairing never ends.
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <panora/input.h>
#include <panora/inputcore.h>
#include <panora/lang.h>
#include <panora/window.h>
#include <statora/features.h>

#include "events.h"
#include "farglass/keyboard.h"
#include "farglass/moonlight.h"
#include "farglass/program.h"
#include "farglass/settings.h"
#include "farglass/strings.h"
#include "headless.h"
#include "standin.h"
#include "support.h"
#include "testsupport/background.h"
#include "testsupport/sandbox.h"

namespace {

using Args = std::vector<std::string>;

const std::string kHost = "10.0.0.2";

class MainWindow : public farglass_test::SkinFixture {
protected:
    void SetUp() override {
        farglass_test::SkinFixture::SetUp();
        languages();
        initLang();
        standin::install();
        sandbox::clearAllToolCalls();
        sIpAddr.clear();
        startpressed = selectpressed = false;
        events::flush();
        gWinList = &stack;
    }
    void TearDown() override {
        // The windows the main one pushed (settings, keyboard).
        for (KavlonWindow* w : stack)
            if (w != window.get())
                delete w;
        stack.clear();
        for (KavlonWindow* w : gPopupList) delete w;
        gPopupList.clear();
        gWinList = nullptr;
        window.reset();
        farglass_test::SkinFixture::TearDown();
    }

    // Language files written before the strings are read.
    virtual void languages() {}

    MoonlightWindow& open(std::string addr = kHost) {
        window = std::make_unique<MoonlightWindow>(addr);
        stack.push_back(window.get());
        return *window;
    }
    static bool pending() {
        SDL_PumpEvents();
        return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
    }
    // The window handles every queued event; the codes it returned.
    std::vector<int> handleQueued() {
        std::vector<int> codes;
        while (pending()) codes.push_back(window->eventHandling());
        return codes;
    }
    // A pad button pressed and released; the code of the release.
    int press(Uint8 button) {
        events::push(events::buttonDown(button));
        events::push(events::buttonUp(button));
        std::vector<int> codes = handleQueued();
        return codes.empty() ? -100 : codes.back();
    }
    // Pairs and lists through the stand-in on this thread, then takes the
    // list event: the grid is shown.
    void reachGrid(const std::vector<std::string>& apps = {"1. Desktop", "2. Steam"}) {
        standin::script("pair", {"Succesfully paired"});
        standin::script("list", apps);
        window->handleMoonlight();
        ASSERT_EQ(window->status(), LIST_OK);
        EXPECT_EQ(handleQueued(), (std::vector<int>{EVENT_MOONLIGHT_LIST_OK}));
    }
    static void keep(const char* name) {
        SDL_Surface* frame = headless::readWindow();
        headless::keepFrame(frame, name);
        SDL_FreeSurface(frame);
    }

    std::vector<KavlonWindow*> stack;
    std::unique_ptr<MoonlightWindow> window;
};

TEST_F(MainWindow, WithoutAnAddressTheKeyboardComesFirstAndNothingRuns) {
    pushStartWindows(stack);
    ASSERT_EQ(stack.size(), 2u);
    window.reset(static_cast<MoonlightWindow*>(stack[0]));
    ASSERT_NE(dynamic_cast<ImeWindow*>(stack[1]), nullptr);
    EXPECT_STREQ(stack[1]->getTitle(), "Input IP Address");
    window->handleMoonlight();  // what every pass of the worker does now
    EXPECT_EQ(window->status(), INITED);
    EXPECT_TRUE(standin::runs().empty());
    window->draw();
    EXPECT_TRUE(sandbox::allToolCalls().empty());

    // The keyboard's confirmation: the address, the event, the keyboard closed.
    ImeAction confirm;
    EXPECT_EQ(confirm.dowork(const_cast<char*>("10.0.0.9")), STACK_CLOSE);
    EXPECT_EQ(sIpAddr, "10.0.0.9");
    standin::script("pair", {"@wait"});
    EXPECT_EQ(handleQueued(), (std::vector<int>{0}));
    // The worker pairs with it.
    ASSERT_TRUE(standin::waitForRuns(1));
    EXPECT_EQ(standin::runs()[0].argv, (Args{"pair", "10.0.0.9"}));
    EXPECT_TRUE(sandbox::waitUntil([&] { return window->status() == PAIR_DEVICE; }));
}

TEST_F(MainWindow, WithAnAddressOnFilePairingStartsAtOnce) {
    sIpAddr = kHost;
    standin::script("pair", {"@wait"});
    pushStartWindows(stack);
    ASSERT_EQ(stack.size(), 1u);
    window.reset(static_cast<MoonlightWindow*>(stack[0]));
    ASSERT_TRUE(standin::waitForRuns(1));
    EXPECT_EQ(standin::runs()[0].argv, (Args{"pair", kHost}));
}

TEST_F(MainWindow, PairingShowsTheAddressThenThePinThenTheGrid) {
    open();
    standin::script("pair",
                    {"@waitfile /tmp/go-pin", "Please enter the following PIN on the target PC: 4173\r",
                     "@waitfile /tmp/go-paired", "Succesfully paired"});
    standin::script("list", {"1. Desktop", "2. Steam", "3. Racer 2: Remix"});
    std::thread worker([&] { window->handleMoonlight(); });
    ASSERT_TRUE(sandbox::waitUntil([&] { return window->status() == PAIR_DEVICE; }));
    window->draw();
    EXPECT_STREQ(window->dispText(), "Paring to 10.0.0.2");
    keep("farglass-pairing");

    sandbox::writeFile("/tmp/go-pin", "");
    ASSERT_TRUE(sandbox::waitUntil([&] { return window->pairPin() == "4173"; }));
    window->draw();
    EXPECT_STREQ(window->dispText(), "Please enter the following PIN\non the target PC: 4173");
    keep("farglass-pin");

    sandbox::writeFile("/tmp/go-paired", "");
    worker.join();
    EXPECT_EQ(window->status(), LIST_OK);
    EXPECT_EQ(window->appList(), (Args{"Desktop", "Steam", "Racer Remix"}));
    // The grid is built when the list event comes.
    EXPECT_EQ(window->menu().getListNum(), 0);
    EXPECT_EQ(handleQueued(), (std::vector<int>{EVENT_MOONLIGHT_LIST_OK}));
    ASSERT_EQ(window->menu().getListNum(), 3);
    EXPECT_EQ(window->menu().item(0)->label, "Desktop");
    EXPECT_EQ(window->menu().item(1)->label, "Steam");
    EXPECT_EQ(window->menu().item(2)->label, "Racer Remix");
    ASSERT_NE(window->menu().item(0)->focusicon, nullptr);
    EXPECT_EQ(window->menu().item(0)->focusicon->getWidth(), 136);
    window->draw();
    keep("farglass-grid");
}

TEST_F(MainWindow, FailuresAreShownAndRetriedAfterUnpairing) {
    struct Case {
        const char* name;
        bool bConfirms;
        Uint8 button;
        bool retries;  // else the program is left
    };
    const Case cases[] = {
        {"A confirms", false, PAD_BUTTON_A, true},     {"Y retries", false, PAD_BUTTON_Y, true},
        {"B goes back", false, PAD_BUTTON_B, false},   {"X leaves", false, PAD_BUTTON_X, false},
        {"B confirms", true, PAD_BUTTON_B, true},      {"then A goes back", true, PAD_BUTTON_A, false},
        {"Y still retries", true, PAD_BUTTON_Y, true},
    };
    open();
    size_t runs = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bConfirms(c.bConfirms);
        standin::script("pair", {"Failed to pair to server: The PIN\r was wrong"});
        window->handleMoonlight();
        runs += 1;
        ASSERT_EQ(window->status(), PAIR_FAIL);
        window->draw();
        EXPECT_STREQ(window->dispText(), "Pair Failed : The PIN was wrong");
        int code = press(c.button);
        if (c.retries) {
            EXPECT_EQ(code, 0);
            ASSERT_EQ(standin::runs().size(), ++runs);
            EXPECT_EQ(standin::runs().back().argv, (Args{"unpair", kHost}));
            EXPECT_EQ(window->status(), INITED);
        } else {
            EXPECT_EQ(code, STACK_LEAVE);
            EXPECT_EQ(standin::runs().size(), runs);
            EXPECT_EQ(window->status(), PAIR_FAIL);
            press(PAD_BUTTON_Y);
            ++runs;
        }
    }
    keep("farglass-pair-failed");

    // A listing without apps fails the same way.
    bConfirms(false);
    standin::script("pair", {"Failed to pair to server: Already paired"});
    standin::script("list", {"Connecting...", "nothing here"});
    window->handleMoonlight();
    ASSERT_EQ(window->status(), LIST_FAIL);
    window->draw();
    keep("farglass-list-failed");
    EXPECT_EQ(press(PAD_BUTTON_A), 0);
    EXPECT_EQ(window->status(), INITED);
    EXPECT_EQ(standin::runs().back().argv, (Args{"unpair", kHost}));
}

TEST_F(MainWindow, OtherStatesIgnoreTheRetryKeys) {
    open("");
    for (Uint8 button : {PAD_BUTTON_A, PAD_BUTTON_Y, PAD_BUTTON_L, PAD_BUTTON_START})
        EXPECT_EQ(press(button), 0);
    EXPECT_EQ(window->status(), INITED);
    EXPECT_TRUE(standin::runs().empty());
    EXPECT_EQ(press(PAD_BUTTON_B), STACK_LEAVE);
    bConfirms(true);
    EXPECT_EQ(press(PAD_BUTTON_B), 0);
    EXPECT_EQ(press(PAD_BUTTON_A), STACK_LEAVE);
}

TEST_F(MainWindow, TheChordStopsOnlyAStream) {
    open();
    reachGrid();
    // On the grid START and SELECT held together do nothing.
    events::push(events::buttonDown(PAD_BUTTON_START));
    events::push(events::buttonDown(PAD_BUTTON_SELECT));
    handleQueued();
    EXPECT_EQ(window->status(), LIST_OK);
    EXPECT_TRUE(sandbox::toolCalls("killall").empty());
    events::push(events::buttonUp(PAD_BUTTON_SELECT));
    events::push(events::buttonUp(PAD_BUTTON_START));
    handleQueued();

    // RIGHT and A choose Steam.
    standin::script("stream", {"streaming", "@wait"});
    events::push(events::keyDown(SDLK_RIGHT));
    handleQueued();
    EXPECT_EQ(press(PAD_BUTTON_A), 0);
    EXPECT_EQ(window->status(), STREAMING);
    ASSERT_TRUE(standin::waitForRuns(3));
    const standin::Run stream = standin::runs().back();
    EXPECT_EQ(stream.argv,
              (Args{"stream", "-720", "-fps", "60", "-bitrate", "3072", "-app", "Steam", kHost}));

    // Nothing is drawn over the stream.
    farglass_test::ScreenFixture::clear();
    window->draw();
    EXPECT_EQ(farglass_test::screenPixel(640, 360), 0xff000000u);

    // Back, X, Menu and the rest do nothing while streaming.
    for (Uint8 button : {PAD_BUTTON_B, PAD_BUTTON_X, PAD_BUTTON_MENU, PAD_BUTTON_A, PAD_BUTTON_Y})
        EXPECT_EQ(press(button), 0);
    EXPECT_EQ(stack.size(), 1u);
    EXPECT_EQ(window->status(), STREAMING);
    EXPECT_EQ(standin::runs().size(), 3u);

    // START alone, then SELECT pressed while START is held.
    events::push(events::buttonDown(PAD_BUTTON_START));
    handleQueued();
    EXPECT_EQ(window->status(), STREAMING);
    events::push(events::buttonDown(PAD_BUTTON_SELECT));
    EXPECT_EQ(handleQueued(), (std::vector<int>{0}));
    // The grid at once, before the stream thread notices the end.
    EXPECT_EQ(window->status(), LIST_OK);
    EXPECT_FALSE(startpressed || selectpressed);
    EXPECT_EQ(sandbox::toolCalls("killall"), (std::vector<Args>{{"-9", "moonlight"}}));
    EXPECT_TRUE(sandbox::waitUntil([&] { return standin::gone(stream.pid); }));
    // The releases reach the grid as START and SELECT.
    events::push(events::buttonUp(PAD_BUTTON_SELECT));
    events::push(events::buttonUp(PAD_BUTTON_START));
    handleQueued();
    EXPECT_EQ(window->status(), LIST_OK);
    window->draw();
    keep("farglass-grid-after-stream");
    // The grid's back leaves the program.
    EXPECT_EQ(press(PAD_BUTTON_B), STACK_LEAVE);
}

TEST_F(MainWindow, AListEventTakenByAWindowAboveStillGivesTheGrid) {
    open();
    // The settings are open while the listing ends: they take the event.
    EXPECT_EQ(press(PAD_BUTTON_MENU), 0);
    ASSERT_EQ(stack.size(), 2u);
    standin::script("pair", {"Succesfully paired"});
    standin::script("list", {"1. Desktop", "2. Steam"});
    window->handleMoonlight();
    ASSERT_EQ(window->status(), LIST_OK);
    stack.back()->eventHandling();
    EXPECT_FALSE(pending());
    delete stack.back();
    stack.pop_back();
    // Back on top, the window builds the grid before it is drawn.
    window->refresh();
    ASSERT_EQ(window->menu().getListNum(), 2);
    window->refresh();  // once
    EXPECT_EQ(window->menu().item(0)->label, "Desktop");
    // A new address keeps the grid until its own listing gives apps.
    sIpAddr = "10.0.0.77";
    events::push(events::user(EVENT_MOONLIGHT_IP_CHANGED));
    handleQueued();
    standin::script("list", {"nothing"});
    window->handleMoonlight();
    ASSERT_EQ(window->status(), LIST_FAIL);
    window->refresh();
    EXPECT_EQ(window->menu().getListNum(), 2);
}

TEST_F(MainWindow, ANewAddressStartsOver) {
    open();
    reachGrid();
    sIpAddr = "10.0.0.77";
    events::push(events::user(EVENT_MOONLIGHT_IP_CHANGED));
    EXPECT_EQ(handleQueued(), (std::vector<int>{EVENT_MOONLIGHT_IP_CHANGED}));
    EXPECT_EQ(window->status(), INITED);
    // The old grid stays until the next list event.
    EXPECT_EQ(window->menu().getListNum(), 2);
    standin::script("pair", {"Succesfully paired"});
    standin::script("list", {"1. Desktop"});
    window->handleMoonlight();
    EXPECT_EQ(standin::runs()[2].argv, (Args{"pair", "10.0.0.77"}));
    EXPECT_EQ(standin::runs()[3].argv, (Args{"list", "10.0.0.77"}));
    EXPECT_EQ(handleQueued(), (std::vector<int>{EVENT_MOONLIGHT_LIST_OK}));
    EXPECT_EQ(window->menu().getListNum(), 1);

    // In the other states too, and while streaming.
    standin::script("stream", {"@wait"});
    window->menu().handleKey(KEY_A);
    ASSERT_EQ(window->status(), STREAMING);
    sIpAddr = "10.0.0.78";
    events::push(events::user(EVENT_MOONLIGHT_IP_CHANGED));
    EXPECT_EQ(handleQueued(), (std::vector<int>{0}));
    EXPECT_EQ(window->status(), INITED);
}

TEST_F(MainWindow, MenuOpensTheSettingsOutsideTheGrid) {
    open("");
    EXPECT_EQ(press(PAD_BUTTON_MENU), 0);
    ASSERT_EQ(stack.size(), 2u);
    EXPECT_NE(dynamic_cast<MoonlightSettingWindow*>(stack.back()), nullptr);
}

TEST_F(MainWindow, MenuOpensTheSettingsOverTheGrid) {
    open();
    reachGrid();
    EXPECT_EQ(press(PAD_BUTTON_MENU), KEY_MENU_KEY);
    ASSERT_EQ(stack.size(), 2u);
    EXPECT_NE(dynamic_cast<MoonlightSettingWindow*>(stack.back()), nullptr);
}

TEST_F(MainWindow, LeavingDuringAPairingThatNeverEnds) {
    standin::script("pair", {"Please enter the following PIN on the target PC: 5555", "@wait"});
    open().init();
    ASSERT_TRUE(standin::waitForRuns(1));
    ASSERT_TRUE(sandbox::waitUntil([&] { return window->pairPin() == "5555"; }));
    const pid_t client = standin::runs()[0].pid;
    // As the frame loop does when the program is left.
    stack.clear();
    window->quit();
    window.reset();
    EXPECT_TRUE(standin::gone(client));
    EXPECT_TRUE(standin::runs().size() == 1u) << "nothing started after the window went";
}

// A translated status text is a format only when it takes what the English
// one takes.
class TranslatedWindow : public MainWindow {
protected:
    void languages() override {
        sandbox::writeFile(
            "lang/xx.lang",
            R"({"lang": "Test", "14": "Verbinde mit %s", "15": "PIN %d%s", "16": "%n%s kaputt",)"
            R"( "19": "Apps werden gelesen"})");
        setSystemLanguage("xx.lang");
    }
    void TearDown() override {
        setSystemLanguage("en.lang");
        MainWindow::TearDown();
    }
};

TEST_F(TranslatedWindow, StatusTextsAreFormatsOnlyWhenTheyMatch) {
    open();
    standin::script("pair",
                    {"Please enter the following PIN on the target PC: 31 %s %n", "@waitfile /tmp/go"});
    std::thread worker([&] { window->handleMoonlight(); });
    ASSERT_TRUE(sandbox::waitUntil([&] { return window->status() == PAIR_DEVICE; }));
    window->draw();
    // Drawn before the PIN or after it: the address or the English PIN text.
    ASSERT_TRUE(sandbox::waitUntil([&] { return !window->pairPin().empty(); }));
    window->draw();
    EXPECT_STREQ(window->dispText(), "Please enter the following PIN\non the target PC: 31 %s %n");
    sandbox::writeFile("/tmp/go", "");
    worker.join();
    ASSERT_EQ(window->status(), PAIR_FAIL);
    window->draw();
    EXPECT_STREQ(window->dispText(), "Pair Failed : ");

    // "Verbinde mit %s" takes the address.
    std::string addr = "pc %s";
    MoonlightWindow other(addr);
    standin::script("pair", {"@waitfile /tmp/go2"});
    std::thread second([&] { other.handleMoonlight(); });
    ASSERT_TRUE(standin::waitForRuns(2));
    other.draw();
    EXPECT_STREQ(other.dispText(), "Verbinde mit pc %s");
    sandbox::writeFile("/tmp/go2", "");
    second.join();
}

}  // namespace
