// The launcher's busy flag and progress counts. A worker that prepares a
// list (ROM lists, the database check, the file browser's first folder, the
// store's cache, a progress dialog's job) sets sScanning before it starts
// and clears it when done; the UI thread draws its wait screen while it is
// set. The scanners set sTotalCount to the number of items to scan and
// count sScanningCount up as they add them.
#pragma once

#include <atomic>
#include <cstdint>

extern std::atomic<std::uint8_t> sScanning;
extern std::atomic<int> sScanningCount;
extern std::atomic<int> sTotalCount;
