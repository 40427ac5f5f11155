// VirtualPad: the game pad that padrelay reports through, in up to four
// slots (padrelay uses slot 0).
#pragma once

#include <stdint.h>

// Creates slot `index` (0..3). 0 on success; 1 when the device cannot be
// opened, set up or created (the slot stays unset); -1 for a bad index.
int kavlon_setup_xpad(int index);
// The same, logging its failures only when asked (a retry stays quiet).
int pk_setup_xpad(int index, bool reportFailures);
// Whether slot `index` is set.
bool pk_xpad_ready(int index);
// Destroys and closes slot `index`. 0 on success (the slot is unset again);
// 1 when the destroy request fails; -1 for a bad index or an unset slot.
int kavlon_close_xpad(int index);

// One event and its SYN_REPORT, written together so that reports of
// different threads never interleave. 0, or -1 when nothing was written.
int kavlon_report_event(int fd, uint16_t type, uint16_t code, int32_t value);
int kavlon_vkey(int slot, int code, int value);
int kavlon_vaxis(int slot, int code, int value);
int kavlon_vsw(int slot, int code, int value);
