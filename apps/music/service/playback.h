// Playback through the outside player: the play thread runs ffprobe, ffmpeg
// and the player once per file and goes on through the playing list; the
// player's commands go through its FIFO; the pause check pauses it (or stops
// playback) while the device sleeps.
//
// Locks: the play lock (the lists' own) guards the queue and the thread's
// existence; the runner has its own lock, taken inside the play lock where
// both are held; the remembered command has its own.
#pragma once

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "lists.h"
#include "music/playerfiles.h"
#include "player.h"
#include "runner.h"

namespace tunewell {

inline constexpr char kPlayerCmdFifo[] = "/tmp/kavlon_music/cmd";
using music::kMusicCoverFile;
using music::kMusicInfoFile;
inline constexpr char kPlayerProgram[] = "/usr/kavlon/bin/mplayer";
inline constexpr char kPlayerName[] = "mplayer";
inline constexpr char kFfprobe[] = "/usr/bin/ffprobe";
inline constexpr char kFfmpeg[] = "/usr/bin/ffmpeg";

inline constexpr char kSuspendFlag[] = "/tmp/system_suspend";
inline constexpr char kStayAliveFlag[] = "/tmp/stay_alive";
inline constexpr char kBtAudioFlag[] = "/tmp/btdev_addr";

// Writes one command line into the player's FIFO without waiting more than
// 50 ms; 0 also when the FIFO turned out not writable (nothing written), -1
// on failure (no FIFO, no player reading it, a failed write).
int write_to_fifo(const std::string& line);

class Playback : public Player {
public:
    explicit Playback(MusicLists& lists) : lists_(lists) {}

    // Makes path the next file: ends what the play thread runs, queues the
    // path and starts the play thread when none runs. Play lock held.
    int playFileLocked(const std::string& path) override;

    void pause();
    void resume();
    // Ends the player and the play thread.
    void stop();
    void seek(int ms);
    // 0..100; used by the next player start and sent to a running player.
    void setVolume(int volume);
    // A connection found no input for a while: a remembered command line
    // that could not be delivered is sent once more.
    void idle();

    // Starts the detached suspend watcher.
    void startPauseCheck();

private:
    enum class Outcome { Played, Stopped, FailedAtOnce };

    void playThread();
    // One file: tags, cover, then the player until it ends.
    Outcome playOne(const std::string& path);
    // True when every file the thread would go on with has just failed.
    bool allFailedLocked(const std::set<std::string>& failed);
    // Signals the players that are not the play thread's own child.
    void endOtherPlayers();
    // "pause\n" or "play\n": remembered for one resend when undelivered.
    void sendRemembered(const char* line);
    void pauseCheck();

    MusicLists& lists_;
    std::vector<std::string> newFiles_;  // play lock
    bool threadExists_ = false;          // play lock
    std::atomic<bool> running_{false};
    std::atomic<int> volume_{100};
    ProgramRunner runner_;
    std::mutex lastCmdLock_;
    std::string lastCmd_;
};

}  // namespace tunewell
