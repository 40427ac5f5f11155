// The Bluetooth client's request channel and the store's server list, which
// the start-up fills.
#include "portico/system/bluetooth.h"
#include "portico/system/store.h"

int sBTCmdFifo = -1;
int sBluetoothEnable = 0;
std::atomic<uint8_t> sCheckCurrentDevices{0};
std::vector<StoreUrl> gStoreUrls;
