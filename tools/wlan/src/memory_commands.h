// What the memory, register and efuse commands share beside the command
// line.
#pragma once

#include <cstdint>

#include "settings_file.h"

namespace xqv {

// Regions of the memory commands: 0 firmware memory, 1 the RF bus, 2 the
// MIB variables.
constexpr int kMemoryRegionCount = 3;

// A command-line word "0x" and hexadecimal digits (read as leniently as
// strtoul, saturated at 32 bits); false for a word not beginning "0x".
bool hexArgument(const char* text, uint32_t* value);

// Memory settings outside their ranges count as their built-in values
// (length 0-1024, then rounded up to a multiple of 4; region 0-2).
void keepMemorySettingsInRange(TestParams* settings);

}  // namespace xqv
