// The fake display driver (KAVLON_DISP=fake:STATE). It keeps everything in
// the text file STATE, read and rewritten under a lock at every call, so a
// test, or another process such as a daemon under test, can set how the
// driver answers and read back what it was asked:
//
//   open-fails 0|1                 opens fail with ENOENT
//   fail REQUEST...                these requests fail with EINVAL
//   brightness N                   the LCD brightness (set and get)
//   layer-size N                   the size of the driver's layer configuration
//   layer HEX|-                    its content (- : all zero)
//   opens N                        successful opens; descriptors are 100 + N
//   request FD REQ A0 A1 A2 A3 SIZE HEX|-
//                                  one request, with the buffer it carried in
//   close FD
//
// Numbers are decimal. A layer request whose buffer is smaller than the
// driver's configuration fails with EFAULT: the driver would write past it.
#pragma once

#include <stddef.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "statora/disp_driver.h"

namespace statora {

struct FakeDispCall {
    int fd = -1;
    unsigned long request = 0;
    unsigned long args[4] = {};
    size_t size = 0;                    // of a buffer request's buffer, else 0
    std::vector<unsigned char> buffer;  // what that buffer held as the request came in
};

struct FakeDispState {
    // How the driver answers.
    bool openFails = false;
    std::set<unsigned long> failing;
    int brightness = 0;
    size_t layerSize = kDispLayerBufferSize;
    std::vector<unsigned char> layer;  // layerSize bytes once set; empty: all zero
    // What it was asked.
    int opens = 0;
    std::vector<FakeDispCall> calls;
    std::vector<int> closed;
};

// Reads the state file (a missing file is the initial state): false when it
// cannot be read or is not a state.
bool readFakeDispState(const std::string& path, FakeDispState* state);
// Changes the state file under its lock (creating it when missing): false
// when it cannot be read or written.
bool editFakeDispState(const std::string& path, const std::function<void(FakeDispState&)>& edit);

// The fake back end on the state file `path` (null with a reason when no
// file is named).
std::unique_ptr<DispDriver> makeFakeDispDriver(const std::string& path, std::string* error);

}  // namespace statora
