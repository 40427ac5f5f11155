// Kernel attributes (sysfs files): small texts read or written whole. An
// attribute is never created: writing a missing one fails.
#pragma once

#include <stddef.h>
#include <sys/types.h>

namespace statora {

// Up to size - 1 bytes of the attribute, NUL-terminated: the count, or -1
// with errno set when it cannot be opened or read.
ssize_t readAttrText(const char* path, char* text, size_t size);

// What readAttrInt found.
enum AttrNumber {
    kAttrMissing = -1,  // the attribute cannot be opened (errno set)
    kAttrNoNumber = 0,  // opened, but no number at its start (empty, other text, a read error)
    kAttrNumber = 1,    // *value holds the number
};
// The decimal number (after optional blanks and sign) at the start of the
// first `maxBytes` bytes of the attribute, saturated to the int range.
AttrNumber readAttrInt(const char* path, int* value, size_t maxBytes = 15);

// What writeAttrText did.
enum AttrWrite {
    kAttrWritten = 0,
    kAttrNotOpened = -1,   // missing or refused at open (errno set)
    kAttrNotWritten = -2,  // opened, but the write or the close failed (errno set)
};
// Replaces the attribute's text with `text` in one write.
AttrWrite writeAttrText(const char* path, const char* text);

}  // namespace statora
