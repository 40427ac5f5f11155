// The readers of the client's output and the commands given to it, as
// tables: the pairing lines, the listing lines, icons and labels (through
// the language files), the stream's arguments and their clamping, and the
// printable form of a command.
#include "farglass/client.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <panora/lang.h>
#include <statora/features.h>

#include "farglass/strings.h"
#include "support.h"
#include "testsupport/sandbox.h"

namespace {

using farglass::PairVerdict;

TEST(PairOutput, EachLineAsTheClientPrintsIt) {
    struct Case {
        const char* line;
        bool hasPin;
        const char* pin;
        PairVerdict verdict;
        const char* reason;
    };
    const Case cases[] = {
        {"Connecting to 10.0.0.2...", false, "", PairVerdict::None, ""},
        {"Please enter the following PIN on the target PC: 4173", true, "4173", PairVerdict::None, ""},
        // Through the terminal every line ends in CR LF.
        {"Please enter the following PIN on the target PC: 0815\r\n", true, "0815", PairVerdict::None, ""},
        {"  Please enter the following PIN on the target PC: \t 12 34 \r", true, "12 34", PairVerdict::None,
         ""},
        {"Please enter the following PIN on the target PC: ", true, "", PairVerdict::None, ""},
        // The prompt without its blank is not the prompt.
        {"Please enter the following PIN on the target PC:", false, "", PairVerdict::None, ""},
        {"Succesfully paired\r", false, "", PairVerdict::Paired, ""},
        {"[client] Succesfully paired with host", false, "", PairVerdict::Paired, ""},
        {"Successfully paired", false, "", PairVerdict::None, ""},  // not the client's spelling
        {"Failed to pair to server: The PIN was wrong\r", false, "", PairVerdict::Failed,
         "The PIN was wrong"},
        {"Failed to pair to server: host\r\nsaid\rno\n", false, "", PairVerdict::Failed, "hostsaidno"},
        {"Failed to pair to server: \r", false, "", PairVerdict::Failed, ""},
        {"Failed to pair to server: Already paired\r", false, "", PairVerdict::Paired, ""},
        {"Failed to pair to server: the device is Already paired, as it seems", false, "",
         PairVerdict::Paired, ""},
        // "Already paired" counts only inside the failure.
        {"Already paired; Failed to pair to server: busy", false, "", PairVerdict::Failed, "busy"},
        {"error: Failed to pair to server: timeout", false, "", PairVerdict::Failed, "timeout"},
        {"Already paired", false, "", PairVerdict::None, ""},
        // A PIN and a verdict on one line: both count.
        {"Please enter the following PIN on the target PC: 99 Succesfully paired", true,
         "99 Succesfully paired", PairVerdict::Paired, ""},
        {"", false, "", PairVerdict::None, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        farglass::PairLine read = farglass::readPairLine(c.line);
        EXPECT_EQ(read.hasPin, c.hasPin);
        EXPECT_EQ(read.pin, c.pin);
        EXPECT_EQ(read.verdict, c.verdict);
        EXPECT_EQ(read.reason, c.reason);
    }
}

TEST(ListOutput, LinesThatNameAnApp) {
    struct Case {
        const char* line;
        bool names;
        const char* app;
    };
    const Case cases[] = {
        {"1. Desktop", true, "Desktop"},
        {"2. Steam", true, "Steam"},
        {"2. Steam\r", true, "Steam"},
        // Every match goes, not only the first.
        {"4. Racer 2: Remix", true, "Racer Remix"},
        {"12. Chess", true, "Chess"},
        {"10) Puzzle", true, "Puzzle"},  // any one character after the digits
        // A match in mid-line makes an app line too.
        {"Found app 7. Pinball at the host", true, "Found app Pinball at the host"},
        {"   3. Spaces around   ", true, "Spaces around"},
        {"5. ", true, ""},
        {"Connecting to 10.0.0.2...", false, ""},
        {"Desktop", false, ""},
        {"1.Desktop", false, ""},  // no blank after the point
        {". Desktop", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string name = "untouched";
        EXPECT_EQ(farglass::appNameOfLine(c.line, &name), c.names);
        EXPECT_EQ(name, c.names ? c.app : "untouched");
    }
}

TEST(Trimming, BothEndsOfEveryKindOfBlank) {
    EXPECT_EQ(farglass::trimmed(" \t\r\n\f\vab c\v\f\n\r\t "), "ab c");
    EXPECT_EQ(farglass::trimmed(" \t\r\n"), "");
    EXPECT_EQ(farglass::trimmed(""), "");
    EXPECT_EQ(farglass::trimmed("x"), "x");
}

class AppLabels : public farglass_test::ScreenFixture {};

TEST_F(AppLabels, IconsAndLabelsOfAppNames) {
    // Labels come from the current language.
    sandbox::writeFile("lang/de.lang", R"({"lang": "Deutsch", "17": "Arbeitsplatz", "18": "Dampf"})");
    initDefLang();
    initLang();
    struct Case {
        const char* name;
        const char* icon;
        const char* english;
        const char* german;
    };
    const Case cases[] = {
        {"Desktop", "skin/ic-desktop-big.png", "Desktop", "Arbeitsplatz"},
        {"Remote Desktop 2", "skin/ic-desktop-big.png", "Desktop", "Arbeitsplatz"},
        {"Steam", "skin/ic-steam-big.png", "Steam", "Dampf"},
        {"Steam Big Picture", "skin/ic-steam-big.png", "Steam", "Dampf"},
        {"Racer Remix", "skin/ic-steam-big.png", "Racer Remix", "Racer Remix"},
        {"desktop", "skin/ic-steam-big.png", "desktop", "desktop"},  // the case counts
        {"", "skin/ic-steam-big.png", "", ""},
    };
    for (const char* language : {"en.lang", "de.lang"}) {
        setSystemLanguage(language);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(language) + " " + c.name);
            EXPECT_STREQ(farglass::getAppIcon(c.name), c.icon);
            EXPECT_STREQ(farglass::getAppLabel(c.name), language[0] == 'e' ? c.english : c.german);
        }
    }
    setSystemLanguage("en.lang");
}

TEST(StreamCommand, ArgumentsInOrderFromClampedSettings) {
    struct Case {
        farglass::StreamSettings given;
        farglass::StreamSettings clamped;
        const char* resolution;
    };
    const Case cases[] = {
        {{720, 60, 3072}, {720, 60, 3072}, "-720"},      {{1080, 30, 512}, {1080, 30, 512}, "-1080"},
        {{1080, 60, 10240}, {1080, 60, 10240}, "-1080"}, {{900, 45, 100}, {720, 30, 512}, "-720"},
        {{0, 0, 20000}, {720, 30, 10240}, "-720"},       {{480, 120, 88}, {720, 30, 512}, "-720"},
        {{1080, 60, 10512}, {1080, 60, 10240}, "-1080"}, {{720, 60, -5}, {720, 60, 512}, "-720"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.given.resolution) + " " + std::to_string(c.given.fps) + " " +
                     std::to_string(c.given.bitrate));
        farglass::StreamSettings clamped = farglass::clampedStreamSettings(c.given);
        EXPECT_EQ(clamped.resolution, c.clamped.resolution);
        EXPECT_EQ(clamped.fps, c.clamped.fps);
        EXPECT_EQ(clamped.bitrate, c.clamped.bitrate);
        EXPECT_EQ(
            farglass::streamCommand(clamped, "My App", "10.0.0.2"),
            (farglass::Command{"moonlight", "stream", c.resolution, "-fps", std::to_string(c.clamped.fps),
                               "-bitrate", std::to_string(c.clamped.bitrate), "-app", "My App", "10.0.0.2"}));
    }
}

TEST(Commands, EachUseAndItsPrintableForm) {
    const std::string hostile = "10.0.0.2; rm -rf / $(reboot) 'x' \"y\"";
    EXPECT_EQ(farglass::pairCommand(hostile), (farglass::Command{"moonlight", "pair", hostile}));
    EXPECT_EQ(farglass::listCommand("pc"), (farglass::Command{"moonlight", "list", "pc"}));
    EXPECT_EQ(farglass::unpairCommand("pc"), (farglass::Command{"moonlight", "unpair", "pc"}));
    EXPECT_EQ(farglass::printableCommand({"moonlight", "stream", "-720", "-app", "Racer 2", "192.168.1.5"}),
              "moonlight stream -720 -app 'Racer 2' 192.168.1.5");
    EXPECT_EQ(farglass::printableCommand({"moonlight", "it's", ""}), "moonlight 'it'\\''s' ''");
}

}  // namespace
