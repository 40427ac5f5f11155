// What the music service plays, as the player knows it: music_thread reads
// the outside player's status document and ffprobe's tag report ten times a
// second and keeps the result in sMusicPlayingStatus, from which every
// window draws.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "music/tags.h"

// The status document's members after the tag rules (the player's: every
// tag, and the ".wav" exception), and the seek the play window shows.
struct MusicPlayingStatus : music::PlaybackStatus {
    int seekTarget = -1;  // pending seek target in seconds, -1 for none
    int seekHold = 0;     // frames the play window still shows the target
};

// Written by music_thread; seekTarget and seekHold also by the play window
// and the seek callbacks. Every access holds sMusicPlayingStatusLock.
extern MusicPlayingStatus sMusicPlayingStatus;
extern std::mutex sMusicPlayingStatusLock;
// Presses of the play window's seek keys since the last seek request of
// that direction: counted by the window, cleared by the seek timer
// callbacks, under sMusicPlayingStatusLock. Program-wide, so that a
// callback that fires just as the window closes writes nothing freed.
extern int sSeekForwardCount;
extern int sSeekBackwardCount;
// music_thread runs while it is set.
extern std::atomic<bool> sMusicThreadRunning;

// The thread body: one cycle every 100 ms while sMusicThreadRunning is set
// (seekTarget set to -1 first). The argument is not used; null.
void* music_thread(void* arg);

// One cycle: the status document (read without waiting on a FIFO, 1 to
// 131071 bytes, JSON) and the tag report applied to sMusicPlayingStatus
// under the lock, then a user event EVENT_REFRESH for the windows. Nothing
// changes and no event is pushed when the status cannot be read or parsed.
// Whether a status was applied.
bool readMusicStatus(const char* statusPath, const char* reportPath);

// Copies under the lock.
std::string playingFileName();
std::string playingStatusText();
struct PlayingState {
    std::string filename;
    std::string status;
};
PlayingState playingState();
