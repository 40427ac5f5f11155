#ifndef STATORA_HOTPLUG_H
#define STATORA_HOTPLUG_H

/* Headphone hot-plug checker for emulator front ends: headphones appear as
 * the second audio device, /dev/dsp1. */

#include "statora/export.h"

STATORA_EXTERN_C_BEGIN

/* The only device kind watched. */
#define HOTPLUG_DEVICE_HEADPHONE 2

/* Called with (kind, 1) when the device appears and (kind, 0) when it goes;
 * the result is ignored. */
typedef int (*HotPlugCallback)(int kind, int plugged);

/* Polls ten times a second and reports every change to `callback` on the
 * calling thread until TerminateHotPlugChecker. Returns -1 (also after a
 * normal end; at once when `callback` is NULL, a checker already runs or a
 * terminate came while none ran). */
STATORA_API int RunHotPlugChecker(HotPlugCallback callback);
/* Stops a running checker within one poll period; while none runs, the next
 * RunHotPlugChecker returns at once instead (one terminate is remembered, so
 * a thread started just before is stopped too). Returns 1. */
STATORA_API int TerminateHotPlugChecker(void);
/* 1 when `kind` is HOTPLUG_DEVICE_HEADPHONE and /dev/dsp1 is readable. */
STATORA_API int IsDevicePlugin(int kind);

STATORA_EXTERN_C_END

#endif
