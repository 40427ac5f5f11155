// farglass, the game-streaming front end.
#include "farglass/program.h"

int main() {
    return farglassMain();
}
