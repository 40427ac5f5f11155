// The access point's configuration "/etc/wifi/hostapd.conf": hostapd's
// key=value lines, read and edited by the launcher itself (no shell, no
// outside editor). Only the lines of the keys asked for change; every other
// line stays as it is. The file is rewritten whole beside itself and renamed
// over, so a failed write leaves the old file as it was. Values are never
// logged.
#pragma once

#include <string>

namespace portico {

inline constexpr const char* kHostapdConf = "/etc/wifi/hostapd.conf";

// replaceline's results besides 0 (done) and -1 (the key is not in the file).
inline constexpr int kHostapdUnreadable = 1;
inline constexpr int kHostapdUnwritable = 2;
// A value holding a line feed, a carriage return or a NUL would add lines of
// its own: it is refused and nothing is written.
inline constexpr int kHostapdBadValue = 3;

}  // namespace portico

// The value of the first line "key=..." (leading blanks skipped): the rest of
// that line, blanks included, without a carriage return at its end. Empty
// when no line has the key or the file cannot be opened ("opening %s fail").
std::string getkeyvalue(std::string file, std::string key);

// Every line "key=" followed by at least one character becomes "key=value";
// a value that is empty or only blanks removes those lines instead. A line
// "key=" with nothing after it stays. 0; -1 when no line has the key ("key
// %s not found in %s"); kHostapdUnreadable when the file cannot be opened
// ("opening %s fail"); kHostapdUnwritable when it cannot be rewritten (the
// old file kept); kHostapdBadValue for a value with a line break.
int replaceline(std::string& file, std::string& key, std::string& value);

// Adds the line "key=value" at the end of the file (after a line end of its
// own when the last line has none), creating the file when it is missing.
// 0, kHostapdUnreadable, kHostapdUnwritable or kHostapdBadValue as above.
int appendline(const std::string& file, const std::string& key, const std::string& value);
