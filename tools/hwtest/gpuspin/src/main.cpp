#include "gpuspin.h"

int main(int argc, char** argv) {
    return gpuspin::run(argc, argv);
}
