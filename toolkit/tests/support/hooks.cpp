// The program hooks, as a test program defines them: no filter, rows from
// the maker a test sets (none by default), no joystick (calls are
// counted), and the program's own folder as theme.
#include "panora/hooks.h"

#include "browserrows.h"
#include "events.h"

bool file_filter(const char*, const char*) {
    return true;
}

TextMenuItem* file_handler(const char* name, const char* path, int kind) {
    return browserrows::programHandler(name, path, kind);
}

void initJoyStick() {
    ++events::initJoyStickCalls;
}

static char sThemeDefault[] = "./";
char* gThemePath = sThemeDefault;
