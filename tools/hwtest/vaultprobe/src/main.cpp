#include <stdio.h>
#include <unistd.h>

#include <string>

#include "vaultprobe.h"

int main(int argc, char** argv) {
    setvbuf(stdout, nullptr, _IOLBF, 0);
    std::string error;
    std::unique_ptr<vaultprobe::KeyStore> store = vaultprobe::makeKeyStore(&error);
    if (!store) {
        fprintf(stderr, "%s\n", error.c_str());
        return 255;
    }
    vaultprobe::Context context{*store, stdout, [](unsigned seconds) { sleep(seconds); }};
    return vaultprobe::runVaultprobe(argc, argv, context);
}
