// The recording back end (KAVLON_PAD=record:FILE): every call of the pad
// sink becomes one text line of FILE, appended, named after the uinput
// request the device back end makes for it, so the record reads as what
// the kernel would be told:
//
//   UI_SET_EVBIT 1, UI_SET_KEYBIT 304, UI_SET_SWBIT 1
//                                           declarations: name and value
//   UI_SET_ABSBIT 16                        an axis: its bit, then
//   UI_ABS_SETUP 16 -1 1 0 0 0              code, min, max, fuzz, flat, resolution
//   UI_DEV_SETUP 0003 045e 028e 0114 0 KAVLON Player1
//                                           bus, vendor, product, version, effects, name
//   UI_DEV_CREATE, UI_DEV_DESTROY
//   EV 1:305:1 0:0:0                        an event and its report: type:code:value
//
// A step whose name is a line of the file FILE.fail fails with EIO; a FILE
// that cannot be opened makes open() fail.
#pragma once
