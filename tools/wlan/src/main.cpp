// xqv: the RF test tool of the Wi-Fi chip. One command per run.
#include "cli.h"

int main(int argc, char** argv) {
    return xqv::runXqv(argc, argv);
}
