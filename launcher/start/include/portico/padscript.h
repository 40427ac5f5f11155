// The scripted pad: a back end of the launcher's input for the tests and the
// simulated device. With KAVLON_PAD_SCRIPT naming a script (the device's
// start scripts never set it) portico attaches an SDL virtual joystick laid
// out as the device's pad on its first presented frame, so its own joystick
// hooks open it on the joystick-added event and wait_event decodes its
// buttons and hat as on the device; then it plays the script in step with
// the frames, from a present hook of the screen, on the UI thread.
//
// A script holds one step a line; blank lines and lines starting with '#'
// are skipped, and words are separated by blanks:
//
//   wait MS                 nothing happens for MS milliseconds
//   press BUTTON [MS]       BUTTON down, up MS later (100 by default); the
//                           buttons are B, A, Y, X, L, R, SELECT, START, MENU
//   hat up|down|left|right [MS]   the hat there, centred MS later; without
//                           MS centred at once (a tap: however slowly the
//                           frames come, the launcher's key repeat, which
//                           starts after 500 ms held, never starts)
//   shot NAME               the next presented frame saved as NAME.png in the
//                           folder KAVLON_SHOTS names, else the working
//                           folder (NAME is a file name, without '/')
//
// A script that cannot be read or holds a bad line ends the start with its
// file and line number on standard error.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <panora/inputcore.h>

namespace portico {

// The device's pad as the launcher's input table reads it: the buttons of
// panora/inputcore.h (PAD_BUTTON_B 0 to PAD_BUTTON_MENU 8), one hat, six
// axes.
inline constexpr int kPadAxes = 6;
inline constexpr int kPadHats = 1;
// How long a press and a hat move last when the step gives no time.
inline constexpr int kPadHoldMs = 100;
inline constexpr int kHatHoldMs = 0;

struct PadStep {
    enum Kind { Wait, Press, Hat, Shot };
    Kind kind = Wait;
    int line = 0;  // in the script, from 1
    int ms = 0;    // wait: its length; press, hat: how long it is held
    int button = PAD_BUTTON_B;
    Uint8 hat = SDL_HAT_CENTERED;
    std::string name;  // shot: the file name without ".png"
};

// The steps of a script's text; false at the first bad line, with "line N:
// " and what is wrong in `error`.
bool readPadScript(std::string_view text, std::vector<PadStep>* steps, std::string* error);

// What a script plays on.
class ScriptedPad {
public:
    virtual ~ScriptedPad() = default;
    // The pad appears; false when it cannot (the script is then not played).
    virtual bool attach() = 0;
    virtual void setButton(int button, bool down) = 0;
    virtual void setHat(Uint8 value) = 0;
    // The frame now being presented, saved as PNG at `path`.
    virtual bool saveFrame(const std::string& path) = 0;
};

// The virtual joystick of SDL, and frames read back from the renderer.
std::unique_ptr<ScriptedPad> makeVirtualPad();

// Plays steps in step with the frames: the first frame attaches the pad, the
// steps start from the next. A wait, press or hat move takes its time from
// the frame it starts in; a step that ends with a release lets the next one
// start only at the next frame, so whatever window the release opened gets
// what follows. A shot saves the frame after the one it is reached in, when
// what the steps before it did has been handled and drawn. While `busy`
// holds (the launcher draws its wait screen for a worker) nothing moves, and
// the first frame after it goes by too.
class PadScriptPlayer {
public:
    PadScriptPlayer(std::vector<PadStep> steps, std::string shotFolder, std::unique_ptr<ScriptedPad> pad,
                    bool (*busy)() = nullptr);
    // One frame presented at `nowMs`.
    void frame(uint64_t nowMs);
    bool finished() const { return finished_; }

private:
    void begin(const PadStep& step, uint64_t nowMs);
    // true when the step's end was a release.
    bool end(const PadStep& step);

    std::vector<PadStep> steps_;
    std::string shotFolder_;
    std::unique_ptr<ScriptedPad> pad_;
    bool (*busy_)();
    bool attached_ = false;
    bool finished_ = false;
    bool wasBusy_ = false;
    size_t next_ = 0;
    bool running_ = false;  // steps_[next_] has begun
    bool shotWaits_ = false;
    uint64_t until_ = 0;
};

// The pad driver KAVLON_PAD_SCRIPT chooses: none (the device's own pad) when
// it is unset or empty, else the script, played from the next presented
// frame on. False, with the reason on standard error, when the script cannot
// be read or has a bad line.
bool startPadDriver();
// The present hook removed and the player dropped.
void stopPadDriver();

}  // namespace portico
