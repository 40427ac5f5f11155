// The fake display drivers.
//
// KAVLON_DISP=fake:STATE keeps everything in the text file STATE, read and
// rewritten under a lock at every call, so a test, or another process such
// as a daemon under test, can set how the driver answers and read back what
// it was asked:
//
//   open-fails 0|1                 opens fail with ENOENT
//   fail REQUEST...                these requests fail with EINVAL
//   brightness N                   the LCD brightness (set and get)
//   layer-size N                   the size of the driver's layer configuration
//   layer CHANNEL LAYER HEX        the configuration of one layer (a layer not
//                                  listed reads as zero but for its channel and
//                                  number)
//   opens N                        successful opens; descriptors are 100 + N
//   request FD REQ A0 A1 A2 A3 SIZE HEX|-
//                                  one request, with the buffer it carried in
//   close FD
//
// Numbers are decimal. A layer request whose buffer is smaller than the
// driver's configuration fails with EFAULT: the driver would write past it.
// A layer request names its layer by the channel and layer fields of the
// buffer it carries; a set keeps the configuration for that layer.
//
// KAVLON_DISP=record:FILE is the same driver kept in the memory of the
// process (every request succeeds; the layers start as above), appending
// one line per call to FILE, so long runs stay cheap:
//
//   open FD
//   get FIELD=VALUE...             a layer read, with what the driver gave
//   set FIELD=VALUE...             a layer write, with what it was given
//   request REQ A0 A1 A2 A3 = RESULT
//   close FD
//
// The fields are those of kDispLayerFields, by name, in decimal.
#pragma once

#include <stddef.h>

#include <stdint.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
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

// The driver's layer configurations, by channel and layer number.
using DispLayers = std::map<std::pair<uint32_t, uint32_t>, std::vector<unsigned char>>;

// A layer request on `buffer` (`size` bytes; the driver's configuration is
// `layerSize` bytes) answered from `layers`: 0, or the errno value of its
// failure.
int answerDispLayerRequest(DispLayers* layers, size_t layerSize, unsigned long request, unsigned char* buffer,
                           size_t size);

// The named fields of a configuration as a record line writes them:
// "channel=1 layer=0 enable=0 ...".
std::string dispLayerText(const unsigned char* config);

struct FakeDispState {
    // How the driver answers.
    bool openFails = false;
    std::set<unsigned long> failing;
    int brightness = 0;
    size_t layerSize = kDispLayerBufferSize;
    DispLayers layers;  // each layerSize bytes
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
// The recording back end appending to `path` (null with a reason when no
// file is named).
std::unique_ptr<DispDriver> makeRecordingDispDriver(const std::string& path, std::string* error);

}  // namespace statora
