// The reader of the player's status and ffprobe's tag report, and its text
// repairs.
#include "music/tags.h"

#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <string>

#include "music/json.h"
#include "testsupport/sandbox.h"

namespace {

using music::TagReport;

// "中文歌曲" in GBK, read as Latin-1 and stored as UTF-8.
const std::string kMangledChinese = "\xC3\x96\xC3\x90\xC3\x8E\xC3\x84\xC2\xB8\xC3\xA8\xC3\x87\xC3\xBA";
const std::string kChinese = "\xE4\xB8\xAD\xE6\x96\x87\xE6\xAD\x8C\xE6\x9B\xB2";

std::string report(const std::string& path, const std::string& tagLines,
                   const std::string& streamTagLines = "") {
    return "ffprobe version 5.1\nInput #0, mp3, from '" + path + "':\n  Metadata:\n" + tagLines +
           "  Duration: 00:00:06.03, start: 0.025057, bitrate: 24 kb/s\n"
           "  Stream #0:0: Audio: mp3, 48000 Hz, mono, fltp, 24 kb/s\n    Metadata:\n" +
           streamTagLines;
}

TEST(TagText, Utf8Validity) {
    struct Case {
        std::string text;
        bool valid;
        int pairs;
    };
    const Case cases[] = {
        {"", true, 0},
        {"plain", true, 0},
        {"caf\xC3\xA9 \xC2\xA0", true, 2},
        {kChinese, true, 0},
        {"\xF0\x9F\x8E\xB5", true, 0},
        {"\xC0\xAF", true, 0},      // overlong: not rejected
        {"\xED\xA0\x80", true, 0},  // a surrogate: not rejected
        {"\xC5\x82", true, 0},      // a two-byte pair of another lead
        {"ab\xC3", false, 0},       // cut by the end
        {"\xE4\xB8", false, 0},
        {"\xF0\x9F\x8E", false, 0},
        {"\x80"
         "abc",
         false, 0},  // a continuation byte first
        {"\xC3(", false, 0},
        {"\xF8\x88\x80\x80\x80", false, 0},
        {"\xFF", false, 0},
    };
    for (const Case& c : cases) {
        int pairs = -1;
        EXPECT_EQ(music::is_valid_utf8(c.text, &pairs), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(pairs, c.pairs) << c.text;
        }
        EXPECT_EQ(music::is_valid_utf8(c.text, nullptr), c.valid) << c.text;
    }
}

TEST(TagText, LeftTrim) {
    EXPECT_EQ(music::ltrim(" \t\n\r\f\vSong  "), "Song  ");
    EXPECT_EQ(music::ltrim(" \t "), "");
    EXPECT_EQ(music::ltrim(""), "");
}

TEST(TagText, DoubleEncodingRepair) {
    std::string out = "untouched";
    ASSERT_EQ(music::fix_double_encoding(kMangledChinese, out), 0);
    EXPECT_EQ(out, kChinese);
    // Characters above U+00FF were never Latin-1 bytes.
    out = "untouched";
    EXPECT_EQ(music::fix_double_encoding(kChinese, out), -1);
    EXPECT_EQ(out, "untouched");
    EXPECT_EQ(music::iconv_convert("NO-SUCH-CHARSET", "x", "UTF-8", out), -1);
    EXPECT_EQ(music::iconv_convert("UTF-8", "", "LATIN1", out), 0);
    EXPECT_EQ(out, "");
}

TEST(TagText, RepairNeedsMoreThanAQuarterOfPairs) {
    struct Case {
        std::string value;
        std::string repaired;
    };
    const Case cases[] = {
        {kMangledChinese, kChinese},
        // One pair in 5 bytes: 1 is not more than 5 / 4.
        {"ab\xC3\xA9"
         "c",
         "ab\xC3\xA9"
         "c"},
        // Two pairs in 5 bytes are: the GBK reading of E9 E9 is taken.
        {"a\xC3\xA9\xC3\xA9", "a\xE6\xAE\x9A"},
        // Enough pairs, but the Latin-1 step fails: kept.
        {"\xC3\xA9\xC3\xA9" + kChinese, "\xC3\xA9\xC3\xA9" + kChinese},
        // Not UTF-8: no repair.
        {"\xC3\xA9\xC3", "\xC3\xA9\xC3"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(music::repairedTag(c.value, "", false), c.repaired) << c.value;
}

TEST(TagReport, Lines) {
    struct Case {
        const char* what;
        std::string text;
        TagReport expected;
    };
    const Case cases[] = {
        {"tags of the input",
         report("/mnt/SDCARD/Music/a.mp3",
                "    title           : Song\n    artist          : \t Band \n    album           : Album\n"
                "    date            : 2001\n    genre           : Pop\n    album_artist    : Other\n",
                "      title           : Stream title\n"),
         {"/mnt/SDCARD/Music/a.mp3", "Song", "Band ", "Album", "2001", "Pop"}},
        {"a key after the first stream is not the input's",
         report("/mnt/SDCARD/Music/a.mp3", "", "      title           : Song\n"),
         {"/mnt/SDCARD/Music/a.mp3", "", "", "", "", ""}},
        {"a later line wins",
         report("/a.mp3", "    title           : First\n    title           : Second\n"),
         {"/a.mp3", "Second", "", "", "", ""}},
        {"an input line without its closing quote and colon",
         "Input #0, wav, from '/mnt/SDCARD/Music/it's.wav\n    title           : Song\n",
         {"/mnt/SDCARD/Music/it's.wav", "Song", "", "", "", ""}},
        {"the path ends at the last quote and colon",
         "Input #0, mp3, from '/music/a':b.mp3':\n",
         {"/music/a':b.mp3", "", "", "", "", ""}},
        {"lines before any input are skipped",
         "    title           : Early\nInput #0, mp3, from '/a.mp3':\n",
         {"/a.mp3", "", "", "", "", ""}},
        {"an input line without a path still opens the tags",
         "Input #0, mp3\n    title           : Song\n",
         {"", "Song", "", "", "", ""}},
        {"a second input sets the path again",
         report("/a.mp3", "    title           : A\n") +
             "Input #1, mp3, from '/b.mp3':\n    artist          : B\n",
         {"/b.mp3", "A", "B", "", "", ""}},
        {"a key without its padding is not a key",
         report("/a.mp3", "    title: Song\n"),
         {"/a.mp3", "", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        const TagReport got = music::parseTagReport(c.text);
        EXPECT_EQ(got.inputPath, c.expected.inputPath) << c.what;
        EXPECT_EQ(got.title, c.expected.title) << c.what;
        EXPECT_EQ(got.artist, c.expected.artist) << c.what;
        EXPECT_EQ(got.album, c.expected.album) << c.what;
        EXPECT_EQ(got.date, c.expected.date) << c.what;
        EXPECT_EQ(got.genre, c.expected.genre) << c.what;
    }
}

TEST(TagReport, FileIsReadLineByLineAndNeverWaitedOn) {
    const std::string path = "/tmp/kavlon_music/music_info.txt";
    EXPECT_EQ(music::readTagReport(path.c_str()).inputPath, "");
    sandbox::writeFile(path, report("/a.mp3", "    title           : Song\n"));
    const TagReport read = music::readTagReport(path.c_str());
    EXPECT_EQ(read.inputPath, "/a.mp3");
    EXPECT_EQ(read.title, "Song");
    EXPECT_TRUE(sandbox::returnsWithFifoAt(path, [&] { music::readTagReport(path.c_str()); }));
}

struct StatusCase {
    const char* what;
    std::string document;
    std::string report;
    music::StatusRules rules;
    std::string title, artist, year;
};

music::PlaybackStatus applied(const StatusCase& c, music::PlaybackStatus status = {}) {
    music::JsonPtr document(cJSON_Parse(c.document.c_str()));
    EXPECT_TRUE(document) << c.document;
    music::applyStatusDocument(document.get(), music::parseTagReport(c.report), c.rules, &status);
    return status;
}

TEST(PlaybackStatus, TagsComeFromTheReportOfTheSameFile) {
    const music::StatusRules player{.titleAndArtistOnly = false, .wavException = true};
    const music::StatusRules widget{.titleAndArtistOnly = true, .wavException = false};
    const std::string songReport =
        report("/mnt/SDCARD/Music/a.mp3",
               "    title           : Song\n    artist          : Band\n    date            : 2001\n");
    const std::string wavReport = report("/mnt/SDCARD/Music/a.WAV", "    title           : Song\n");
    const StatusCase cases[] = {
        {"??? from the report", R"({"filename":"/mnt/SDCARD/Music/a.mp3","title":"???","year":"????"})",
         songReport, player, "Song", "Band", "2001"},
        {"another file's report", R"({"filename":"/mnt/SDCARD/Music/b.mp3","title":"???","year":"????"})",
         songReport, player, "???", "", "????"},
        {"a title of the player's stays", R"({"filename":"/mnt/SDCARD/Music/a.mp3","title":"Own"})",
         songReport, player, "Own", "Band", "2001"},
        {"not UTF-8 from the report", "{\"filename\":\"/mnt/SDCARD/Music/a.mp3\",\"title\":\"\xFF\"}",
         songReport, player, "Song", "Band", "2001"},
        {"a name without a folder", R"({"filename":"a.mp3","title":"???"})", songReport, player, "???", "",
         ""},
        {"no file name", R"({"title":"???"})", songReport, player, "???", "", ""},
        {"the player's .wav exception", R"({"filename":"/mnt/SDCARD/Music/a.WAV","title":"???"})", wavReport,
         player, "???", "", ""},
        {"the widget has none", R"({"filename":"/mnt/SDCARD/Music/a.WAV","title":"???"})", wavReport, widget,
         "Song", "", ""},
        {"a double-encoded title from the player",
         "{\"filename\":\"/x/b.mp3\",\"title\":\"" + kMangledChinese + "\"}", songReport, widget, kChinese,
         "", ""},
    };
    for (const StatusCase& c : cases) {
        const music::PlaybackStatus got = applied(c);
        EXPECT_EQ(got.title, c.title) << c.what;
        EXPECT_EQ(got.artist, c.artist) << c.what;
        EXPECT_EQ(got.year, c.year) << c.what;
    }
}

TEST(PlaybackStatus, NumbersKeepTheirValuesAndStringsEmpty) {
    music::PlaybackStatus before;
    before.duration = 122;
    before.position = 61;
    before.volume = 40;
    before.album = "Old album";
    before.title = "Old title";
    const StatusCase playerCase{"", R"({"filename":"/a.mp3","position":"7","status":3,"volume":55})",
                                "", {.titleAndArtistOnly = false, .wavException = true},
                                "", "",
                                ""};
    const music::PlaybackStatus player = applied(playerCase, before);
    EXPECT_EQ(player.duration, 122);
    EXPECT_EQ(player.position, 61);
    EXPECT_EQ(player.volume, 55);
    EXPECT_EQ(player.status, "");
    EXPECT_EQ(player.title, "");
    EXPECT_EQ(player.album, "");
    // The widget takes title and artist only.
    StatusCase widgetCase = playerCase;
    widgetCase.rules = {.titleAndArtistOnly = true, .wavException = false};
    const music::PlaybackStatus widget = applied(widgetCase, before);
    EXPECT_EQ(widget.title, "");
    EXPECT_EQ(widget.album, "Old album");
    EXPECT_EQ(widget.volume, 40);
}

}  // namespace
