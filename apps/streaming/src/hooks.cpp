// The toolkit's program hooks as farglass defines them: no file browser, the
// joysticks of the shared start-up, the theme folder set by main.
#include <appstart/appstart.h>
#include <farglass/program.h>
#include <panora/hooks.h>

bool file_filter(const char*, const char*) {
    return false;
}

TextMenuItem* file_handler(const char*, const char*, int) {
    return nullptr;
}

void initJoyStick() {
    appstart::openJoysticks(gJoystick);
}

char* gThemePath = nullptr;
