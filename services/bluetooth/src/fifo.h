// The manager's two FIFOs.
#pragma once

namespace pairwell {

inline constexpr const char* kRequestFifo = "/tmp/bluetooth_request";
inline constexpr const char* kResultFifo = "/tmp/bluetooth_result";

// Makes the FIFO with mode 0666 whatever the umask; an existing one is left
// as it is.
void makeFifo(const char* path);
// Opens the FIFO for reading and writing without waiting, close-on-exec. A
// link or anything else that is not a FIFO is refused (errno EINVAL). The
// descriptor, or -1.
int openFifo(const char* path);

}  // namespace pairwell
