#ifndef STATORA_VOLUME_H
#define STATORA_VOLUME_H

/* The output volume: the system level 0..20 (MONITOR_VOLUME) applied to the
 * built-in codec (card 0), a second card while /dev/dsp1 is readable (card
 * 1) and a connected Bluetooth audio device (the bluealsa mixer control named
 * in /tmp/bt_alsa_volume_dev). The mixer calls resolve to the mixer library
 * of the program that links this one. */

#include "statora/export.h"

STATORA_EXTERN_C_BEGIN

/* The name of the connected Bluetooth device's mixer control, without a
 * newline; present only while such a device is connected. */
#define BT_VOLUME_CONTROL_FILE "/tmp/bt_alsa_volume_dev"

/* Applies `level` to every audio path, best effort. Returns 0. */
STATORA_API int sunxi_set_volume(int level);
/* Applies `level` to the Bluetooth device alone. Returns 0. */
STATORA_API int sunxi_set_bt_volume(int level);
/* Finds the bluealsa control of the connected device and records its name in
 * BT_VOLUME_CONTROL_FILE. Returns 0. */
STATORA_API int create_bt_volume_dev(void);
/* Deletes BT_VOLUME_CONTROL_FILE. Returns 0. */
STATORA_API int remove_bt_volume_dev(void);
STATORA_API int sunxi_init(void);
STATORA_API int sunxi_uninit(void);

STATORA_EXTERN_C_END

#endif
