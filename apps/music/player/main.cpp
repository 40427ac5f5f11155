// tunedeck, the music player.
#include "app.h"

int main(int argc, char** argv) {
    return runTunedeck(argc, argv);
}
