// The serial side of a stick half for tests: its frames, and its port as a
// pseudo-terminal bound at the device's path.
#pragma once

#include <stdint.h>

#include <vector>

#include "testsupport/sandbox.h"

// An 8-byte serial frame of a half.
std::vector<uint8_t> padFrame(uint8_t bits, int x = 2150, int y = 2150);

// One serial port of a half: a pseudo-terminal bound at the device's path
// until destroyed; the reader's end is the bound slave.
struct Port {
    explicit Port(const char* device);
    ~Port();
    Port(const Port&) = delete;
    Port& operator=(const Port&) = delete;
    // Whether the reader has set the port up (raw, 19200).
    bool raw();
    // Writes the bytes as one piece and waits until the reader has read
    // them, so that the next delivery is a read of its own.
    void deliver(const std::vector<uint8_t>& bytes);

    const char* path;
    sandbox::Pty pty;
    int slave = -1;
};
