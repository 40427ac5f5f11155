// The memory dump thread of read_reg -s: copies the firmware's two trace
// buffers into the dump file whenever the firmware marks one full, until
// its flag is cleared.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>

#include "api.h"

namespace xqv {

constexpr const char* kDumpPath = "/sdcard/ram.bin";
// Read and released by access type 2: the status words of buffers 0 and 1
// (bit 31 full, the low 31 bits the byte count), then the buffers.
constexpr uint32_t kDumpAccessType = 2;
constexpr uint32_t kDumpStatusAddress = 0x01817BF8;
constexpr uint32_t kDumpBufferAddress[2] = {0x01817C00, 0x01818600};
constexpr uint32_t kDumpBufferSize = 2560;
constexpr uint32_t kDumpFull = 0x80000000;

struct MemoryDump {
    XqvApiContext* ctx = nullptr;
    std::string path = kDumpPath;
    std::atomic<bool> running{false};  // the dump flag
    std::atomic<int> dumps{0};         // records appended
    std::thread thread;
};

// The thread's body: prepares the firmware, then dumps full buffers while
// the flag is set; any failure ends it.
void memory_dump_thread(MemoryDump* dump);
// Sets the flag and starts the thread; false when it cannot start.
bool MemoryDump_Start(MemoryDump* dump);
// Clears the flag and waits for the thread to end.
void MemoryDump_Stop(MemoryDump* dump);

// Opens the dump file for appending, or none after "openfile [PATH] error!".
FILE* open_dump_file(const std::string& path);

// Hands buffer `number` (0 or 1) back to the firmware.
int release_dump_buffer(XqvApiContext* ctx, int number);

}  // namespace xqv
