#ifndef STATORA_KEYSHM_H
#define STATORA_KEYSHM_H

/* The live settings record: twenty 32-bit slots in one System V shared-memory
 * segment that every process of the device attaches. Each slot is read with
 * acquire and written with release ordering; there is no lock. */

#include <stdint.h>

#include "statora/export.h"

STATORA_EXTERN_C_BEGIN

#define KEY_SHM_KEY 0x4E4F4D4B
#define KEY_SHM_SIZE 80

typedef enum MonitorValue {
    MONITOR_VOLUME = 0,
    MONITOR_BRIGHTNESS,
    MONITOR_KEYMAP,
    MONITOR_MUTE,
    MONITOR_VOLUME_CHANGED,
    MONITOR_BGM_VOLUME,
    MONITOR_NETPLAY_MODE,
    MONITOR_CPU_FREQ,
    MONITOR_LED_SWITCH,
    MONITOR_MENULIST_STYLE_L1,
    MONITOR_LED_BRIGHTNESS,
    MONITOR_MENULIST_STYLE_L2,
    MONITOR_RUMBLE_LEVEL,
    MONITOR_DIM_TIME,
    MONITOR_WIFI_SWITCH,
    MONITOR_HOSTAP_SWITCH,
    MONITOR_BLUETOOTH_SWITCH,
    MONITOR_RUMBLE_SWITCH,
    MONITOR_OSD_SHORTCUT,
    MONITOR_B_CONFIRM,
    MONITOR_VALUE_MAX
} MonitorValue;

/* The segment's layout: the slots in MonitorValue order, native byte order,
 * no header. Accessed only through the operations below. */
typedef struct KeyShmValue {
    int32_t monValues[MONITOR_VALUE_MAX] __attribute__((aligned(4)));
} KeyShmValue;

typedef struct KeyShmInfo {
    int32_t id;        /* segment id; negative when not attached */
    KeyShmValue* addr; /* attached record; (void*)-1 when attaching failed */
} KeyShmInfo;

STATORA_API extern KeyShmInfo gShmInfo;

/* Creates or finds the segment and attaches it: the segment id, or -1. */
STATORA_API int InitKeyShm(KeyShmInfo* info);
/* 0, or -1 for an invalid handle or a key outside 0..19. */
STATORA_API int SetKeyShm(KeyShmInfo* info, MonitorValue key, int value);
/* The slot's value, or -1 for an invalid handle or a key outside 0..19. */
STATORA_API int GetKeyShm(KeyShmInfo* info, MonitorValue key);
/* Detaches (never removes) the segment; the handle is invalid afterwards. */
STATORA_API int UninitKeyShm(KeyShmInfo* info);

STATORA_EXTERN_C_END

#ifdef __cplusplus
namespace statora {

/* True while `info` holds an attached record (the test the operations above
 * make before touching a slot). */
STATORA_API bool isAttached(const KeyShmInfo* info);

}  // namespace statora
#endif

#endif
