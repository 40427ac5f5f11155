#include "hwtest/video_test.h"

#include <SDL.h>
#include <stdio.h>

#include "hwtest/bar.h"
#include "hwtest/stop_signals.h"

namespace hwtest {

int runVideoTest(int argc, char** argv, const std::function<int(int speed)>& test) {
    int speed = 0;
    if (!speedFromArguments(argc, argv, &speed))
        return 1;
    StopSignals signals;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "Couldn't initialize SDL: %s\n", SDL_GetError());
        return 1;
    }
    return test(speed);
}

}  // namespace hwtest
