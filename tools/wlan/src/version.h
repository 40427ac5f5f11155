// The tool's version: printed in the help banner and sent to the driver as
// one word, major << 24 | minor << 16 | patch.
#pragma once

#include <cstdint>

namespace xqv {

constexpr int kVersionMajor = 2;
constexpr int kVersionMinor = 0;
constexpr int kVersionPatch = 7;
constexpr uint32_t kToolVersionWord = kVersionMajor << 24 | kVersionMinor << 16 | kVersionPatch;

}  // namespace xqv
