#include <stdio.h>

#include "btdutmode.h"

int main(int argc, char** argv) {
    // Whole lines reach standard output at once, so none is lost when the
    // alarm handler ends the process.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    std::string error;
    std::unique_ptr<bttools::Hci> hci = bttools::makeHci(&error);
    if (!hci) {
        fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    bttools::RealClock clock;
    return bttools::runBtdutmode(argc, argv, {*hci, clock, stdout, stderr});
}
