// sandbox [--seed DIR]... -- PROGRAM [ARGS...]
//
// Runs a program on a simulated device, in the sandbox the tests run in:
// private /tmp, /mnt (with /mnt/UDISK and /mnt/SDCARD), /sys, /dev, SysV IPC,
// processes and network, copy-on-write /etc, /var and /usr, and the rest of
// the host's tree read-only. Each seed folder mirrors the root: its tree is
// copied over "/" first (for example DIR/mnt/SDCARD/Roms/...), so it may hold
// only the sandbox's private folders. With DISPLAY set, the host's X11 socket
// folder stays in view, so that SDL can open a window.
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/sandbox.h"

namespace fs = std::filesystem;

namespace {

const char* const kX11Sockets = "/tmp/.X11-unix";

// Why the seed cannot be used, or empty.
std::string seedProblem(const std::string& seed) {
    const std::vector<std::string>& folders = sandbox::privateFolders();
    std::error_code ec;
    for (fs::directory_iterator it(seed, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string top = "/" + it->path().filename().string();
        if (std::find(folders.begin(), folders.end(), top) != folders.end())
            continue;
        std::string list;
        for (const std::string& folder : folders) list += (list.empty() ? "" : " ") + folder;
        return top + " is not one of the sandbox's private folders (" + list + ")";
    }
    return ec ? ec.message() : std::string();
}

int usage(const char* self) {
    fprintf(stderr, "usage: %s [--seed DIR]... -- PROGRAM [ARGS...]\n", self);
    return 2;
}

}  // namespace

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
        return usage(argv[0]);
    }
    if (i >= argc)
        return usage(argv[0]);
    // Each seed is checked and held open here: inside, a private folder may
    // hide where it lies.
    std::vector<int> seedFds;
    for (const auto& seed : seeds) {
        std::string problem = seedProblem(seed);
        const int fd = problem.empty() ? open(seed.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC) : -1;
        if (problem.empty() && fd < 0)
            problem = strerror(errno);
        if (!problem.empty()) {
            fprintf(stderr, "sandbox: seed %s: %s\n", seed.c_str(), problem.c_str());
            return 1;
        }
        seedFds.push_back(fd);
    }
    std::vector<std::string> inView;
    const char* display = getenv("DISPLAY");
    if (display && *display && fs::is_directory(kX11Sockets))
        inView.emplace_back(kX11Sockets);
    std::string why;
    if (!sandbox::enter(&why, inView)) {
        fprintf(stderr, "sandbox: %s\n", why.c_str());
        return 1;
    }
    for (size_t k = 0; k < seeds.size(); ++k) {
        std::error_code ec;
        fs::copy("/proc/self/fd/" + std::to_string(seedFds[k]), "/",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
        close(seedFds[k]);
        if (ec) {
            fprintf(stderr, "sandbox: seed %s: %s\n", seeds[k].c_str(), ec.message().c_str());
            return 1;
        }
    }
    execvp(argv[i], argv + i);
    fprintf(stderr, "sandbox: %s: %s\n", argv[i], strerror(errno));
    return 127;
}
