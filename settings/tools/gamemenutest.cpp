// gamemenutest [MODE]: the loading bar (mode 0, the default) or the in-game
// menu (any other mode; 1 with the full-screen row) in a window, for
// developers. The input devices follow KAVLON_EVDEV (statora/evdev.h).
#include <statora/progressbar.h>

int main(int argc, char** argv) {
    return gameMenuTestMain(argc, argv);
}
