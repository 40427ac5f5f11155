#include "app.h"

int main(int argc, char** argv) {
    return reelwrightMain(argc, argv);
}
