#include "blit/command_line.h"

#include <string.h>

namespace blit {

void echoCommandLine(FILE* out, int argc, char** argv) {
    for (int i = 0; i < argc; ++i) fprintf(out, "%s ", argv[i]);
    fprintf(out, "\n");
}

bool takePath(FILE* out, const char* option, const char* path, size_t maxLength, std::string* into) {
    if (strlen(path) > maxLength) {
        fprintf(out, "%s: path longer than %zu characters\n", option, maxLength);
        return false;
    }
    *into = path;
    return true;
}

}  // namespace blit
