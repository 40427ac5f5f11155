// The recording backend of the test build: every declaration and every
// write of the virtual pad becomes one text line of the record file.
//
//   UI_SET_KEYBIT 304                      integer requests: name and value
//   UI_ABS_SETUP 16 -1 1 0 0 0              code, min, max, fuzz, flat, resolution
//   UI_DEV_SETUP 0003 045e 028e 0114 0 KAVLON Player1
//                                           bus, vendor, product, version, effects, name
//   UI_DEV_CREATE, UI_DEV_DESTROY
//   EV 1:305:1 0:0:0                        one write: type:code:value per event
//
// A request whose name is a line of the fail file fails with EIO; a record
// path that cannot be opened makes open() fail.
#pragma once

inline constexpr const char* kPadRecordPath = "/tmp/padrelay.record";
inline constexpr const char* kPadRecordFailPath = "/tmp/padrelay.record.fail";
