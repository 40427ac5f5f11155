#include "hwtest/bar.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/time.h>

namespace hwtest {

uint32_t systemms() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return static_cast<uint32_t>(static_cast<uint64_t>(tv.tv_sec) * 1000u +
                                 static_cast<uint64_t>(tv.tv_usec) / 1000u);
}

int clampSpeed(int speed) {
    return speed < kMinSpeed ? kMinSpeed : speed;
}

bool speedFromArguments(int argc, char** argv, int* speed) {
    if (argc < 2) {
        fprintf(stderr, "Usage: %s speed\n", argc > 0 ? argv[0] : "program");
        return false;
    }
    *speed = clampSpeed(atoi(argv[1]));
    return true;
}

void moveBar(Bar* bar, uint32_t now, int speed, int track) {
    bar->now = now;
    const uint32_t elapsed = now - bar->last;
    bar->step = static_cast<int64_t>(elapsed) * clampSpeed(speed) / 100;
    bar->position = static_cast<int>((bar->position + bar->step) % track);
}

void settleBar(Bar* bar) {
    if (bar->step > 0)
        bar->last = bar->now;
}

}  // namespace hwtest
