// keyslate: choose which scene scripts are installed.
#include <stdio.h>

#include "keyslate.h"

int main() {
    // Whole lines reach a log that reads the output, also when the program
    // is stopped.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    return keyslate::run();
}
