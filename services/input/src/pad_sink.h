// Where the virtual pad's declarations and events go. On the device this is
// the kernel's uinput node; the test build links a recorder in its place.
// Exactly one backend is linked into a program and provides padSink().
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <sys/types.h>

class PadSink {
public:
    virtual ~PadSink() = default;
    // Opens a new device handle: a descriptor, or -1 with errno set.
    virtual int open() = 0;
    // A uinput request (UI_SET_EVBIT, UI_ABS_SETUP, UI_DEV_CREATE, ...) with
    // its argument: an integer, or the address of the request's structure.
    // 0, or -1 with errno set.
    virtual int control(int fd, unsigned long request, uintptr_t arg) = 0;
    // Writes whole input_event records in one piece.
    virtual ssize_t write(int fd, const void* data, size_t size) = 0;
    virtual int close(int fd) = 0;
};

PadSink& padSink();
