// Stand-ins for the system settings' operations that have not come yet: the
// shell builds and runs against them. Each does the least its callers can
// rely on (no radio switched, no answer awaited, no store read) and goes when
// the real one comes.
#include "portico/system/bluetooth.h"
#include "portico/system/store.h"
#include "portico/system/wifi.h"

// Bluetooth: no answers are read, so no device list ever arrives.
void* bt_thread(void*) {
    return nullptr;
}

void getBluetoothDevices() {}

// The store: nothing to clear.
void initStoreRecords(const char*) {}
