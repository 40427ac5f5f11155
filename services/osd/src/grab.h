// The input grab while the panel is open: every input event device that
// the daemon has open is grabbed exclusively, so no other program receives
// the pad's events, and "/tmp/padrelay/grab" tells the input daemon so.
//
// The grab request itself is a one-call layer with named back ends, chosen
// by KAVLON_EVGRAB (see statora/backend.h):
//   device (the default)  EVIOCGRAB on the descriptor
//   record:FILE           appends "EVIOCGRAB FD ON" to FILE and succeeds
#pragma once

#include <memory>
#include <string>

namespace veilpane {

inline constexpr const char* kGrabVariable = "KAVLON_EVGRAB";
inline constexpr const char* kPadrelayFolder = "/tmp/padrelay";
inline constexpr const char* kGrabFlag = "/tmp/padrelay/grab";

class InputGrabber {
public:
    virtual ~InputGrabber() = default;
    // Grabs (on non-zero) or releases the event device open as `fd`: the
    // request's result, or -1 with errno set.
    virtual int grab(int fd, int on) = 0;
};

// Every input event device among the descriptors 0 to 127 of this process
// grabbed, then the grab flag "1" written ("/tmp/padrelay" made first
// when missing).
void input_grab_all();
// The same walk releasing them, then the grab flag removed.
void input_release_all();

}  // namespace veilpane
