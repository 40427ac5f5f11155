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

// The frame presented, or only the renderer's queue flushed.
void presentFrame(bool present);

// The status as music_thread keeps it while track plays: "Morning Tone" by
// "Kavlon Sample Band", at 75 of 200 s.
void setPlaying(const std::string& track);

// A 500 x 500 cover of one colour beside track (its name with ".bmp"), as a
// card holds one.
bool makeCover(const std::string& track);

// The mean time of a frame of draw over frames, each presented (or, with
// present false, only the renderer's queue flushed).
template <typename Draw>
double frameMs(int frames, Draw draw, bool present = true) {
    const double t0 = nowMs();
    for (int i = 0; i < frames; ++i) {
        draw();
        presentFrame(present);
    }
    return (nowMs() - t0) / frames;
}

}  // namespace tunebench
