#ifndef STATORA_FEATURES_H
#define STATORA_FEATURES_H

/* Process-local settings: the device build's optional features
 * (features.json), the system language and its font, the time zone and clock
 * flags, the names of the on-screen-display shortcuts, and localised keys. */

#include "statora/export.h"
#include "statora/keyshm.h"

STATORA_EXTERN_C_BEGIN

/* Features: read "/mnt/SDCARD/features.json", else
 * "/usr/kavlon/features.json". "suspend": 0 also creates /tmp/stay_awake. */
STATORA_API void loadSystemFunction(void);
STATORA_API int isBluetoothEanbled(void);
STATORA_API int isSuspendEnabled(void);
STATORA_API int isBatteryTempEnabled(void);
/* 1 when the build offers Bluetooth and slot MONITOR_BLUETOOTH_SWITCH holds 1. */
STATORA_API int getBluetoothFlag(KeyShmInfo* info);

/* Language file name such as "en.lang" (at most 63 characters kept); sets
 * LANG for the languages that have a locale, while the caller is the
 * process's only thread (start-up; LANG is kept, with a log line, otherwise). */
STATORA_API void setSystemLanguage(const char* file);
/* The stored name, or "en.lang" while none is stored: a copy for the calling
 * thread, valid until its next call. */
STATORA_API const char* getSystemLanguage(void);
/* Font file that suits the language, set by init_lang_font. */
STATORA_API extern const char* FONT_PATH;
STATORA_API void init_lang_font(void);

/* A zone name, or a path under /usr/share/zoneinfo (at most 255 characters). */
STATORA_API void setTimeZone(const char* zone);
/* The stored name, or null while it is empty. */
STATORA_API const char* getTimeZone(void);
STATORA_API void setSyncTimeFromNetworkFlag(int flag);
STATORA_API int getSyncTimeFromNetworkFlag(void);
STATORA_API void set24HourClockFlag(int flag);
STATORA_API int get24HourClockFlag(void);

/* Key combinations that may open the on-screen display (22 names). */
STATORA_API int getOSDShortcutNumber(void);
/* The name, or null when index is above 21. */
STATORA_API const char* getOSDShorcut(unsigned index);

/* "key.language" in one buffer of the library (cut to 63 characters),
 * overwritten by the next call. */
STATORA_API char* getLocalKey(const char* key);

STATORA_EXTERN_C_END

#endif
