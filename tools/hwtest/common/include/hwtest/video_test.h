// The start the SDL 1.2 display tests share: the speed argument, the stop
// signals, then SDL's video (target hwtest_sdl12).
#pragma once

#include <functional>

namespace hwtest {

// Reads the speed (see speedFromArguments), installs the stop signals before
// SDL starts, so that SDL keeps these handlers, and starts SDL's video; then
// returns what `test(speed)` returns, the signals still installed. `test`
// ends SDL itself. 1, after the message, when the speed is missing or SDL
// does not start.
int runVideoTest(int argc, char** argv, const std::function<int(int speed)>& test);

}  // namespace hwtest
