// vaultprobe: reads and writes single keys of the chip's key storage, writes
// a set of test entries to the secure storage or the private store, reads
// them back and compares (once, endlessly, or before a reboot), lists and
// erases the stores.
#pragma once

#include <stdio.h>

#include <functional>

#include "key_store.h"

namespace vaultprobe {

// A test entry as the stores get it: zero-padded text fields.
struct TestEntry {
    char name[64];
    char value[128];
};

inline constexpr int kTestEntryCount = 12;
extern const TestEntry kTestEntries[kTestEntryCount];

struct Context {
    KeyStore& store;
    FILE* out;
    // The pause between passes of the endless tests.
    std::function<void(unsigned seconds)> sleepSeconds;
};

// The whole run of `vaultprobe argv[1] ...`; the exit status.
int runVaultprobe(int argc, char** argv, const Context& context);

}  // namespace vaultprobe
