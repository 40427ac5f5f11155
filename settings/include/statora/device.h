#ifndef STATORA_DEVICE_H
#define STATORA_DEVICE_H

/* Device controls: display colour enhancement, panel brightness and the UI
 * layer's transparency through the display driver, the LED animation driver,
 * the rumble motor, and the battery, charger and DIP switch states. Each call
 * applies or reads one kernel interface; nothing is stored. */

#include "statora/export.h"

STATORA_EXTERN_C_BEGIN

/* Colour enhancement. Each setter clamps, remembers the level and writes its
 * attribute: the close result, or -1 (logged) when it cannot be opened. */
STATORA_API int setColorBrightness(int level); /* 1..10 */
STATORA_API int setContrast(int level);        /* 1..10 */
STATORA_API int setSaturation(int level);      /* 0..10 */
STATORA_API int setColorTemperature(int level); /* 0..20, 10 neutral */
STATORA_API int restoreColorBrightness(void);
STATORA_API int restoreContrast(void);
STATORA_API int restoreSaturation(void);
STATORA_API int restoreColorTemperature(void);
STATORA_API int getColorBrightness(void);
STATORA_API int getContrast(void);
STATORA_API int getSaturation(void);
STATORA_API int getColorTemperature(void);

/* Panel brightness level 0..10 (kernel value level * 216 / 10 + 4). */
STATORA_API int setLCDBrightness(int level);
/* The raw kernel value (0 off, 1 dimmed): 0, or -1 (logged). */
STATORA_API int setLCDKernelBrightness(int value);
/* The kernel value, or -1. */
STATORA_API int getLCDKernelBrightness(void);
/* UI layer (screen 0, channel 1, layer 0): per-pixel alpha when enable is
 * non-zero, else global alpha; alpha value 255. The last request's result,
 * or -1 when the configuration cannot be read (nothing is written then). */
STATORA_API int disp2_ui_transparent(int enable);

/* LEDs. */
STATORA_API int setLEDScaleMax(int level); /* 0..10; returns the written scale */
STATORA_API void setLEDEffectM(int effect);
STATORA_API void setLEDEffectLR(int effect);
/* rgb: colour text as the driver takes it; a null text is refused. */
STATORA_API void setLEDM(const char* rgb, int duration, int cycles);
STATORA_API void setLEDLR(const char* rgb, int duration, int cycles);

/* Rumble motor. */
STATORA_API void setRumbleLevel(int level); /* 0..5 */
STATORA_API void rumbleOnOff(int on);

/* Power and switch states. */
/* Battery charge in percent; 0 when it cannot be read (0 also means empty). */
STATORA_API int readBatteryADC(void);
/* Battery charge in percent, or -1 when it cannot be read. */
STATORA_API int readBatteryCapacity(void);
STATORA_API int ischarging(void);
STATORA_API int isUsbOnline(void);
/* DIP switch position, or -1 (logged) when the GPIO cannot be opened. */
STATORA_API int readDIPSwitchValue(void);

/* Kept in the interface; they do nothing. */
STATORA_API void wifiHWOnOff(int on);
STATORA_API void changeBL2PWMMode(int mode);
STATORA_API void enableSound(int enable);

STATORA_EXTERN_C_END

#endif
