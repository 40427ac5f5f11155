// The program hooks, as a test program defines them: no filter, no rows, no
// joystick (calls are counted), and the program's own folder as theme.
#include "panora/hooks.h"

#include "events.h"

bool file_filter(const char*, const char*) {
    return true;
}

TextMenuItem* file_handler(const char*, const char*, int) {
    return nullptr;
}

void initJoyStick() {
    ++events::initJoyStickCalls;
}

static char sThemeDefault[] = "./";
char* gThemePath = sThemeDefault;
