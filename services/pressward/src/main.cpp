// pressward, the key and power daemon: reads every input device (or the one
// named on the command line) and runs until it is killed.
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <string>

#include "devices.h"
#include "flags.h"
#include "keypower.h"
#include "services/clock.h"
#include "services/radio.h"
#include "statora/evdev.h"
#include "statora/keyshm.h"
#include "statora/logger.h"
#include "statora/system_state.h"

int main(int argc, char** argv) {
    initLogger(1);
    const char* device = argc > 1 ? argv[1] : nullptr;

    std::string why;
    std::unique_ptr<statora::EvdevLayer> layer = statora::makeEvdevLayer(&why);
    if (!layer) {
        fprintf(stderr, "%s\n", why.c_str());
        tprintf("%s\n", why.c_str());
        return 1;
    }
    using pressward::InputDevices;
    InputDevices devices(std::move(layer), device ? InputDevices::kReportErrors
                                                  : InputDevices::kReportErrors | InputDevices::kLogAdd |
                                                        InputDevices::kLogName);
    if (!devices.ready()) {
        tprintf("could not make an inotify instance, %s\n", strerror(errno));
        return 1;
    }
    if (device) {
        if (!devices.openDevice(device)) {
            fprintf(stderr, "opendevice %s fail\n", device);
            return 1;
        }
    } else {
        if (!devices.watch(pressward::kInputFolder)) {
            tprintf("could not add watch for %s, %s\n", pressward::kInputFolder, strerror(errno));
            return 1;
        }
        if (!devices.scanDir(pressward::kInputFolder)) {
            tprintf("scan dir failed for %s\n", pressward::kInputFolder);
            return 1;
        }
    }

    InitKeyShm(&gShmInfo);
    char* theme = nullptr;
    loadSystemState(&gShmInfo, &theme);
    services::Clock& clock = services::systemClock();
    services::Radio radio(clock);
    pressward::KeyPower keys(clock, radio, &gShmInfo, theme ? theme : "");
    free(theme);
    keys.startThreads();

    for (;;) {
        if (!devices.pass(-1, [&](const statora::EvdevEvent& event) {
                keys.handleEvent(event.type, event.code, event.value);
            })) {
            tprintf("poll failed, %s\n", strerror(errno));
            clock.sleepMs(100);
        }
        clock.sleepMs(4);
    }
}
