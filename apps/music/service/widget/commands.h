// The widget's commands: the lines the display daemon writes into the
// widget's FIFO move the focus between the widget's elements and act on
// playback through requests to the service itself.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

#include "lists.h"
#include "music/tags.h"

namespace tunewell {

// The element that has the focus.
enum WidgetFocus : int {
    FOCUS_NONE = -1,  // the widget is not selected in the panel
    FOCUS_PROGRESS = 1,
    FOCUS_PLAY_MODE = 2,  // not drawn; "key_a" cycles the play mode
    FOCUS_PREVIOUS = 3,
    FOCUS_PLAY = 4,
    FOCUS_NEXT = 5,
};

// The focus, shared by the command thread and the drawing.
class Focus {
public:
    int get() {
        std::lock_guard<std::mutex> guard(lock_);
        return value_;
    }
    void set(int value) {
        std::lock_guard<std::mutex> guard(lock_);
        value_ = value;
    }

private:
    std::mutex lock_;
    int value_ = FOCUS_NONE;
};

// The longest read of the FIFO, and so the longest line taken.
inline constexpr size_t kCommandReadSize = 320;

// Splits what the FIFO gives into lines: a line split over several reads is
// put together, a read holding several lines gives each, and a line that
// grows past `maxLine` bytes without its line feed is dropped whole.
class LineSplitter {
public:
    explicit LineSplitter(size_t maxLine) : maxLine_(maxLine) {}
    // Each complete line, its line feed included.
    void feed(const char* data, size_t length, const std::function<void(const std::string&)>& line);

private:
    size_t maxLine_;
    std::string partial_;
    bool dropping_ = false;
};

// The player's status as far as the commands need it ("filename", "status",
// and the whole seconds of "position" and "duration"): false, and `status`
// unchanged, when the status file cannot be opened, read or parsed.
bool loadplaystatus(music::PlaybackStatus* status);

// The seek target of a step of `deltaSeconds` from the status's position, in
// milliseconds, kept between 0 and the duration (when the duration is known).
int seekTarget(const music::PlaybackStatus& status, int deltaSeconds);

class WidgetCommands {
public:
    WidgetCommands(MusicLists& lists, Focus& focus) : lists_(lists), focus_(focus) {}

    // One line, its line feed included; anything but a command is ignored.
    void handle(const std::string& line);
    // The command thread: reads the FIFO at `path` until `running` is
    // cleared (within 100 ms). Without a usable FIFO it idles until then.
    void run(const std::string& path, const std::atomic<bool>& running);

private:
    void moveSideways(int direction);
    void confirm();

    MusicLists& lists_;
    Focus& focus_;
};

}  // namespace tunewell
