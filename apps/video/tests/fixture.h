// What reelwright's tests share: the outside player's stand-in on the search
// path (its record of what it was given), the player's documents written as
// the outside player writes them, and videos made by ffmpeg.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kavlonplayer.h"

namespace vtest {

inline constexpr char kStandinLog[] = "/tmp/standin.log";

// The stand-in's folder at the head of PATH, its record at kStandinLog (an
// empty one), "/tmp/reelwright" made and empty.
void useStandin();
// The stand-in idles (plays nothing, writes no document) in the players
// started from now on.
void standinIdles(bool idle);

// Delays for tests: short stops and polls, and a start that waits until
// the stand-in reads its command FIFO.
reelwright::PlayerDelays quickDelays();

// Every argument vector the stand-ins were started with, oldest first.
std::vector<std::vector<std::string>> standinArgvs();
// Every command line they read, oldest first.
std::vector<std::string> standinCommands();
// Waits until the stand-ins have read n command lines (or more).
bool waitForCommands(size_t n, int timeoutMs = 5000);

// Writes one of the outside player's documents (through a temporary file, as
// the player replaces them).
void writeStatus(const std::string& json);
void writeInfo(const std::string& json);

// The program's folder, its generated skin and font linked in.
inline constexpr char kProgramFolder[] = "/tmp/reelwright-program";
void makeProgramFolder();

// A video of `seconds` (64x36 pixels unless given) with `audioStreams`
// audio streams, in the container its name's suffix asks for.
void makeVideo(const std::string& path, double seconds, int audioStreams, int width = 64, int height = 36);

}  // namespace vtest
