#include "blit/engine.h"

#include "blit/exit_signals.h"

namespace blit {

int runOnEngine(statora::G2dDevice& g2d, FILE* out, const std::function<int(int fd)>& body) {
    int fd = g2d.open();
    if (fd < 0) {
        fprintf(out, "open g2d device fail!\n");
        return 255;
    }
    watchDevice(fd);
    int status = body(fd);
    watchDevice(-1);
    g2d.close(fd);
    return status;
}

int testMain(const std::function<int(const Devices& devices, FILE* out)>& run) {
    setvbuf(stdout, nullptr, _IOLBF, 0);
    installExitSignals();
    OwnedDevices devices;
    if (!devices.makeFromEnvironment())
        return 255;
    return run(devices.view(), stdout);
}

}  // namespace blit
