// loadsettings: loads the settings document into the live settings record,
// as the launcher does at start-up, for the simulated device on a host where
// no launcher has run yet. Exits 1 when the record cannot be attached.
#include "statora/keyshm.h"
#include "statora/system_state.h"

int main() {
    KeyShmInfo info{};
    if (InitKeyShm(&info) < 0)
        return 1;
    loadSystemState(&info, nullptr);
    UninitKeyShm(&info);
    return 0;
}
