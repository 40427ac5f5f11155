// Command-line pieces shared by the 2D engine tests.
#pragma once

#include <stddef.h>
#include <stdio.h>

#include <string>

namespace blit {

// Echoes the command line: each argument followed by a blank, then a newline.
void echoCommandLine(FILE* out, int argc, char** argv);

// Takes `path`, the value of `option`, when it has at most `maxLength`
// characters; a longer one is refused with a line naming the option (a
// path is never cut).
bool takePath(FILE* out, const char* option, const char* path, size_t maxLength, std::string* into);

}  // namespace blit
