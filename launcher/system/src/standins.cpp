// Stand-ins for the system settings' operations that have not come yet: the
// shell builds and runs against them. Each does the least its callers can
// rely on (no radio switched, no answer awaited, no store read) and goes when
// the real one comes.
#include "portico/system/bluetooth.h"
#include "portico/system/store.h"
#include "portico/system/wifi.h"

// Wi-Fi: the radio stays as it is.
int s_do_scan = 0;
int s_do_wait_dhcp = 0;
int g_wifi_busy = 0;

void switch2WpaMode(int) {}

void swicth2ApMode() {}

void rx_wifi_do_scan() {}

void rx_wifi_do_list_network() {}
