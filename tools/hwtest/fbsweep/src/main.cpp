#include "fbsweep.h"

int main(int argc, char** argv) {
    return fbsweep::run(argc, argv);
}
