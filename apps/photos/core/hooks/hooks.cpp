// The four symbols the toolkit calls back into the program, the same in
// every program on the core: each program compiles this file into its own
// objects (MEDIAVIEW_HOOKS), and the profile it sets decides what they list.
#include <cstring>

#include "mediaview/app.h"
#include "panora/hooks.h"

char* gThemePath = nullptr;

bool file_filter(const char* name, const char*) {
    // A name beginning with "._" (the metadata files other systems leave
    // beside each file) is never one of ours.
    return name && strncmp(name, "._", 2) != 0 && matchesFileType(name);
}

TextMenuItem* file_handler(const char* name, const char* path, int type) {
    return makeFileRow(name, path, type);
}

void initJoyStick() {
    openMediaJoysticks();
}
