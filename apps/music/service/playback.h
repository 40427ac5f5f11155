// Playback as the requests drive it. For now the player commands are only
// recorded (logged and kept), so the list rules run on their own.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "lists.h"
#include "player.h"

namespace tunewell {

class Playback : public Player {
public:
    explicit Playback(MusicLists& lists) : lists_(lists) {}

    // Queues the path as the next file (the queue holds at most one).
    int playFileLocked(const std::string& path) override;

    void pause();
    void resume();
    void stop();
    void seek(int ms);
    // 0..100; used by the next player start.
    void setVolume(int volume);
    // A connection found no input for a while.
    void idle();

    int volume() const { return volume_; }

private:
    MusicLists& lists_;
    std::vector<std::string> newFiles_;  // play lock
    std::atomic<bool> running_{false};
    std::atomic<int> volume_{100};
};

}  // namespace tunewell
