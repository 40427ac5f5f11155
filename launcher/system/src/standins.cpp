// Stand-ins for the system settings' operations that have not come yet: the
// shell builds and runs against them. Each does the least its callers can
// rely on (no radio switched, no answer awaited, no store read) and goes when
// the real one comes.
#include "portico/system/bluetooth.h"
#include "portico/system/store.h"
#include "portico/system/wifi.h"
