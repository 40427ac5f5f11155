// What plays, as the outside player and the tag extraction leave it in
// /tmp/kavlon_music: the player's status document and ffprobe's tag report
// "music_info.txt", with the text repairs both readers of them (the
// service's widget and the music player) apply. No SDL.
#pragma once

#include <string>

struct cJSON;

namespace music {

// True when s is well-formed UTF-8 in the loose sense of the tag readers: a
// lead byte 110xxxxx, 1110xxxx or 11110xxx is followed by one, two or three
// bytes 10xxxxxx within s; overlong forms, surrogates and values above
// U+10FFFF pass. The empty text is valid. `count`, when given, receives the
// number of two-byte sequences whose lead byte is 0xC2 or 0xC3.
bool is_valid_utf8(const std::string& s, int* count);

// s converted from the character set `from` to `to` in one call: 0 and the
// result in out, or -1 ("iconv_open fail" or "iconv fail" on standard
// output, out untouched).
int iconv_convert(const char* from, const std::string& in, const char* to, std::string& out);

// Text that was GBK, read as Latin-1 and stored as UTF-8, made UTF-8 again:
// 0 and the repaired text in out, or -1 (a line on standard output).
int fix_double_encoding(const std::string& in, std::string& out);

// s without its leading blanks (space, TAB, LF, CR, FF, VT).
std::string ltrim(const std::string& s);

// What ffprobe's report says of its input: the path of the "Input #" line
// and the tags before the input's first "Stream #" line (a later line of the
// same key wins, a later "Input #" line sets the path again).
struct TagReport {
    std::string inputPath;
    std::string title, artist, album, date, genre;
};
TagReport parseTagReport(const std::string& text);
// The report file read (a missing or unusable file gives an empty report;
// a FIFO in its place is never waited on).
TagReport readTagReport(const char* path);

// Whether the report belongs to the file being played: the name holds "/"
// and the report's input path holds the name's last part. With wavException
// (the music player's rule) a last part without an extension, or one whose
// extension begins with ".wav" in any case, never matches.
bool reportBelongsTo(const std::string& filename, const std::string& inputPath, bool wavException);

// The repair of a title, artist or album: with a matching report an empty,
// invalid or all-'?' value becomes the report's; then a valid value with more
// 0xC2/0xC3 pairs than a quarter of its length is repaired when that works.
std::string repairedTag(const std::string& value, const std::string& reportValue, bool reportMatches);
// The rule of the year and the genre: with a matching report an empty,
// invalid or all-'?' value becomes the report's when that is valid UTF-8.
// No repair.
std::string replacedTag(const std::string& value, const std::string& reportValue, bool reportMatches);

// The members of the player's status document that the readers keep.
struct PlaybackStatus {
    std::string filename;
    std::string status;  // "playing", "paused", ...
    // Whole seconds; these keep their values when the document lacks them.
    int duration = 0;
    int position = 0;
    int volume = 0;
    int audiotrack = 0;
    std::string title, artist, album, year, comment, track, genre;
};

// How a reader takes the status.
struct StatusRules {
    // Only the title and the artist (the widget); else every tag.
    bool titleAndArtistOnly = false;
    // The music player's exception for WAV files (see reportBelongsTo).
    bool wavException = false;
};

// Applies one parsed status document to `status`: strings missing or of
// another type become empty, numbers keep their values; tags go through the
// rules above against `report`. Members are looked up with
// cJSON_GetObjectItem, whichever lookup the program links.
void applyStatusDocument(const cJSON* document, const TagReport& report, const StatusRules& rules,
                         PlaybackStatus* status);

}  // namespace music
