// padrelay: the two serial stick halves as one virtual game pad.
#include <unistd.h>

#include <thread>

#include "calibration.h"
#include "relay.h"
#include "statora/logger.h"
#include "xpad.h"

int main() {
    initLogger(0);
    tprintf("KAVLON Input Daemon %s\n", __DATE__);
    pk_reset_half(&gLeftHalf);
    pk_reset_half(&gRightHalf);
    pk_make_flag_folder();
    pk_setup_gpio();
    pk_read_cal_config("/mnt/UDISK/joypad.config", &s_cal_l);
    pk_read_cal_config("/mnt/UDISK/joypad_right.config", &s_cal_r);
    kavlon_setup_xpad(0);
    std::thread(pk_poll_half, &gLeftHalf).detach();
    std::thread(pk_poll_half, &gRightHalf).detach();
    FlagLoopState state;
    for (;;) {
        sleep(1);
        pk_flag_pass(&state);
    }
}
