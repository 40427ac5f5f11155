#include <stdio.h>

#include "btbench.h"

int main(int argc, char** argv) {
    std::string error;
    std::unique_ptr<bttools::Hci> hci = bttools::makeHci(&error);
    if (!hci) {
        fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return bttools::runBtbench(argc, argv, {*hci, stdout, stderr});
}
