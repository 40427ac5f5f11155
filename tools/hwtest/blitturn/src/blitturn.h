// blitturn: one blit on the 2D engine, plain or through the compressed-
// buffer rotation path, from an input file to an output file.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include <functional>
#include <string>

#include "blit/devices.h"

namespace blitturn {

// Largest image side the tool takes.
inline constexpr uint32_t kMaxSide = 8192;

struct Frame {
    uint32_t format = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};

struct Options {
    uint32_t flag = 0;
    Frame in;
    statora::G2dRect srcRect{};
    Frame out;
    statora::G2dRect dstRect{};
    std::string srcFile;
    std::string dstFile;
    bool lbc = false;
    uint32_t cmpRatio = 0;
    bool encLossy = false;
    bool decLossy = false;
};

// Reads the command line into `options`. On an error prints its line, the
// example and "parse_command fail", and returns false.
bool parseCommandLine(FILE* out, int argc, char** argv, Options* options);

// The whole run on `devices`, printing to `out`; `sleepSeconds` is the pause
// before the command. The exit status.
int runBlitturn(int argc, char** argv, const blit::Devices& devices, FILE* out,
                const std::function<void(unsigned seconds)>& sleepSeconds);

}  // namespace blitturn
