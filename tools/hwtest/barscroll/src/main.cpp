#include "barscroll.h"

int main(int argc, char** argv) {
    return barscroll::run(argc, argv);
}
