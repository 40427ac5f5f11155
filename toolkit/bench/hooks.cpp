// The program hooks every program on the toolkit defines, as a benchmark
// needs them: no files, no rows, no joystick, the working folder as theme.
#include "panora/hooks.h"

bool file_filter(const char*, const char*) {
    return true;
}

TextMenuItem* file_handler(const char*, const char*, int) {
    return nullptr;
}

void initJoyStick() {}

static char sTheme[] = "./";
char* gThemePath = sTheme;
