#include "blit/engine.h"
#include "blitmix.h"

int main(int argc, char** argv) {
    return blit::testMain([&](const blit::Devices& devices, FILE* out) {
        return blitmix::runBlitmix(argc, argv, devices, out);
    });
}
