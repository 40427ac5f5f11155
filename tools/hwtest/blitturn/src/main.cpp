#include <unistd.h>

#include "blit/engine.h"
#include "blitturn.h"

int main(int argc, char** argv) {
    return blit::testMain([&](const blit::Devices& devices, FILE* out) {
        return blitturn::runBlitturn(argc, argv, devices, out, [](unsigned seconds) { sleep(seconds); });
    });
}
