#include "portico/scanning.h"

std::atomic<std::uint8_t> sScanning{0};
std::atomic<int> sScanningCount{0};
std::atomic<int> sTotalCount{0};
