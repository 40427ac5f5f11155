// rigkeeper: carries out the hardware requests left in /tmp/system, one pass
// every 200 ms, until it is killed.
#include <errno.h>
#include <string.h>

#include "requests.h"
#include "services/clock.h"
#include "services/radio.h"
#include "statora/features.h"
#include "statora/keyshm.h"
#include "statora/logger.h"

int main() {
    const bool folder = rigkeeper::makeRequestFolder();
    const int folderError = errno;
    initLogger(1);
    if (!folder)
        tprintf("cannot create %s: %s\n", services::kSystemRequestFolder, strerror(folderError));
    InitKeyShm(&gShmInfo);
    loadSystemFunction();
    tprintf("rigkeeper start\n");

    services::Clock& clock = services::systemClock();
    services::Radio radio(clock);
    rigkeeper::RequestService service(radio, clock, &gShmInfo, isBluetoothEanbled() != 0);
    for (;;) {
        service.pass();
        clock.sleepMs(200);
    }
}
