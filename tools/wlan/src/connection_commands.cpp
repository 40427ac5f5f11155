// The commands that start, stop and reset the test firmware.
#include "cli.h"

namespace xqv {

int cmd_connect(Run& run, int, char**) {
    if (XQV_Connect(run.api) != kResultOk)
        return -1;
    return commandResult(XQV_SddConfig(run.api, run.sddConfigValue));
}

int cmd_disconnect(Run& run, int, char**) {
    return commandResult(XQV_Disconnect(run.api));
}

int cmd_reconnect(Run& run, int, char**) {
    return commandResult(XQV_Reconnect(run.api));
}

int cmd_soft_reset(Run& run, int, char**) {
    return commandResult(XQV_SoftReset(run.api));
}

int cmd_sdd_config(Run& run, int, char**) {
    return commandResult(XQV_SddConfig(run.api, run.sddConfigValue));
}

}  // namespace xqv
