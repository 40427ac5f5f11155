#include <string.h>

#include <statora/flagfile.h>
#include <statora/logger.h>
#include <statora/system_state.h>

#include "portico/system/bluetooth.h"

std::vector<device_info_t> sCurrentDevList;
std::vector<device_info_t> sNewDevList;
std::vector<std::string> sRemovedDevList;
pthread_mutex_t sLock = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t sCond = PTHREAD_COND_INITIALIZER;
bool sBThreadRun = false;

device_info_t::device_info_t() {
    memset(name, 0, sizeof name);
    memset(addr, 0, sizeof addr);
    memset(icon, 0, sizeof icon);
    memset(rssi, 0, sizeof rssi);
    memset(theclass, 0, sizeof theclass);
    connected = false;
    lastInfoMs = 0;
}

int getSpecifcBTDev(const char* kind, std::string& address) {
    if (!kind)
        return 0;
    bool found = false;
    pthread_mutex_lock(&sLock);
    for (const device_info_t& device : sCurrentDevList) {
        if (device.connected && strstr(device.icon, kind)) {
            address.assign(device.addr, strnlen(device.addr, sizeof device.addr));
            found = true;
            break;
        }
    }
    pthread_mutex_unlock(&sLock);
    if (!found)
        return 0;
    // Other programs test the file's existence: it appears whole.
    if (strcmp(kind, "audio") == 0 && !statora::flagExists(kBtAudioAddressFile) &&
        statora::replaceFile(kBtAudioAddressFile, address.c_str()) != 0)
        tprintf("cannot write %s\n", kBtAudioAddressFile);
    return 1;
}
