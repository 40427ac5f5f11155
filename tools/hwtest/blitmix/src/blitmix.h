// blitmix: one mixer task of 16 scaling jobs on the 2D engine (four RGB,
// six 8-bit luma and six NV12 images, each to its own size), the results
// saved as files.
#pragma once

#include <stdio.h>

#include "blit/devices.h"

namespace blitmix {

inline constexpr int kJobs = 16;

// The whole run on `devices`, printing to `out`; the exit status.
int runBlitmix(int argc, char** argv, const blit::Devices& devices, FILE* out);

}  // namespace blitmix
