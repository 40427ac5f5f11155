// What the music player's benchmarks share: the player's program folder as
// the working folder, a headless screen on the software renderer with the
// player's strings, skin and row icons loaded, and the timing helpers.
#pragma once

#include <string>
#include <vector>

namespace tunebench {

class PlayerScreen {
public:
    // ok() is false, with a message naming program, when the folder or the
    // screen cannot be made.
    explicit PlayerScreen(const char* program);
    ~PlayerScreen();
    PlayerScreen(const PlayerScreen&) = delete;
    PlayerScreen& operator=(const PlayerScreen&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_ = false;
};

double nowMs();
double median(std::vector<double> values);

}  // namespace tunebench
