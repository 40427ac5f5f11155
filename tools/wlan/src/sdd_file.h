// The SDD file: the chip's static calibration data, which the driver loads
// for the firmware. The tool asks the driver where the file is, reads its
// first 1024 bytes, finds one element in them and, to change a value,
// overwrites that element's data in place; the driver takes the new values
// when it next loads the file.
//
// The file is a run of elements {u8 id, u8 length, length bytes of data}
// from offset 0; the first is the version (192: major, minor).
#pragma once

#include <cstddef>
#include <cstdint>

#include "api.h"
#include "rf_tables.h"

namespace xqv {

constexpr size_t kSddReadLimit = 1024;  // the bytes of the file the tool reads
constexpr size_t kSddPathLimit = 64;    // the path bytes a path query's confirm holds
constexpr size_t kSddPathBuffer = kSddPathLimit + 1;

// Asks the driver for the SDD file's path (request 995) and copies it,
// terminated, into `buffer` of `size` bytes: at most the low 8 bits of the
// driver's length, the bytes delivered, 64 and size - 1. The path's length;
// -1 after "get sdd path error!" for an empty path; a request's failure
// otherwise. `buffer` holds an empty text unless a path was read.
int XQV_GetSddPatch(XqvApiContext* ctx, char* buffer, size_t size);

// Reads up to `max` bytes of the file at `path` into `buffer` and, with
// `dump`, prints them as a hex dump (16 bytes a line). The bytes read, or -1
// after "open \"PATH\" is failure!" when it cannot be opened (a path that is
// not a regular file counts as such).
int read_sdd_file(bool dump, const char* path, uint8_t* buffer, size_t max);

// Where an element lies in the bytes read: found only when its two header
// bytes and all its data lie within them.
struct SddElement {
    bool found = false;
    size_t offset = 0;  // of its id
    const uint8_t* data = nullptr;
    size_t length = 0;
};
SddElement find_sdd_element(const uint8_t* data, size_t length, uint8_t id);

// Writes `length` bytes of `data` over the file at `offset` + 2 (the data of
// the element at `offset`) and flushes them to storage; nothing else of the
// file changes. 0, or -1 after "open \"PATH\" is failure!" or after a line on
// standard error when the write or the flush failed.
int patch_sdd_file(const uint8_t* data, size_t length, size_t offset, const char* path);

// The first 12 u16 entries of the power element `element` (227 or 176);
// bytes a short element lacks read as 0. 0, or -1 after "Power_ies not
// found!" when the file holds no such element.
int XQV_GetSddPower(XqvApiContext* ctx, uint8_t element, uint16_t entries[kSddPowerEntries]);
// Replaces each entry of the power element whose new value is nonzero and
// writes the element's data back. 0, or -1 ("Power_ies not found!" when the
// element is missing, or the write failed).
int XQV_SetSddPower(XqvApiContext* ctx, uint8_t element, const uint16_t entries[kSddPowerEntries]);
// Prints the crystal frequency offset the file holds (element 201). 0, or
// -1 for an empty or unreadable file.
int XQV_GetSddFreqOffset(XqvApiContext* ctx);
// The same, then a value below 128 replaces the offset in the file (values
// of 128 and above change nothing). 0, or -1 for an empty or unreadable
// file, a missing element or a failed write.
int XQV_SetSddFreqOffset(XqvApiContext* ctx, uint32_t value);

}  // namespace xqv
