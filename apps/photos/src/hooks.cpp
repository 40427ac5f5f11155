// The four symbols the toolkit calls back into the program.
#include "panora/hooks.h"
#include "mediaview/app.h"

char* gThemePath = nullptr;

bool file_filter(const char* name, const char*) {
    return matchesFileType(name);
}

TextMenuItem* file_handler(const char* name, const char* path, int type) {
    return makeFileRow(name, path, type);
}

void initJoyStick() {
    openMediaJoysticks();
}
