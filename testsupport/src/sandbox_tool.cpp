// sandbox [--seed DIR]... -- PROGRAM [ARGS...]
//
// Runs a program on a simulated device: private /tmp, /mnt (with /mnt/UDISK
// and /mnt/SDCARD), /sys, /dev, SysV IPC and copy-on-write /etc, /var and
// /usr. Each seed folder mirrors the root: its tree is copied over "/" first
// (for example DIR/mnt/SDCARD/Roms/...).
#include <string.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/sandbox.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    std::vector<std::string> seeds;
    int i = 1;
    for (; i < argc; ++i) {
        if (strcmp(argv[i], "--") == 0) {
            ++i;
            break;
        }
        if (strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
            seeds.emplace_back(fs::absolute(argv[++i]).string());
            continue;
        }
        fprintf(stderr, "usage: %s [--seed DIR]... -- PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    if (i >= argc) {
        fprintf(stderr, "usage: %s [--seed DIR]... -- PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    std::string why;
    if (!sandbox::enter(&why)) {
        fprintf(stderr, "sandbox: %s\n", why.c_str());
        return 1;
    }
    for (const auto& seed : seeds) {
        std::error_code ec;
        fs::copy(seed, "/", fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
        if (ec) {
            fprintf(stderr, "sandbox: seed %s: %s\n", seed.c_str(), ec.message().c_str());
            return 1;
        }
    }
    execvp(argv[i], argv + i);
    fprintf(stderr, "sandbox: %s: %s\n", argv[i], strerror(errno));
    return 127;
}
