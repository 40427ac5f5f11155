// Stand-ins for the system settings' operations that have not come yet: the
// shell builds and runs against them. Each does the least its callers can
// rely on (no radio switched, no answer awaited, no store read) and goes when
// the real one comes.
#include "portico/scanning.h"
#include "portico/system/bluetooth.h"
#include "portico/system/pages.h"
#include "portico/system/store.h"
#include "portico/system/wifi.h"

// The pages of the menu windows: none yet, so their windows show no list.
ListMenu* newSettingSystemMenu() {
    return nullptr;
}
