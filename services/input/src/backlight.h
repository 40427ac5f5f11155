// The LCD brightness of screen 0 as the display driver reports it; -1 when
// the driver cannot be asked.
#pragma once

int pk_lcd_brightness();
