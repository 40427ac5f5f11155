// The recent list: the last 20 launches, most recent first, kept in
// gRecentList (portico/games/catalogue.h), read at start-up and written back
// whole at shutdown.
#pragma once

// Inserts a launch at the front (atFront) or at the end (the file's order at
// start-up). With a ROM path an equal entry (label, ROM path, type) is moved
// rather than added; applications (no ROM path) are never merged. At most 20
// entries: the one at the other end goes. 1, or -1 for a null label or
// launch.
int add2RecentList(const char* label, const char* launch, const char* rompath, const char* imgpath, int type,
                   bool atFront);

// Writes gRecentList to path, one unformatted object a line ("label",
// "rompath" and "imgpath" when not empty, "launch", "type"), through a new
// file renamed over the old one, then flushes the file systems. 0, or -1
// with the old file kept.
int saveRecentList(const char* path);
