// The frame every message on the music service's socket travels in: a 4-byte
// magic, a signed 32-bit body length (both little-endian) and the body, a
// JSON text without a terminating NUL.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <string>

namespace music {

inline constexpr uint32_t kFrameMagic = 0xABCDEDCB;
inline constexpr size_t kFrameHeaderSize = 8;
// The longest request body the service accepts (the shortest is 1 byte).
inline constexpr int32_t kMaxRequestLength = 4096;
// The abstract socket name (no terminator on the wire).
inline constexpr char kServiceName[] = "musicservice";
// Family, the leading NUL and the twelve name bytes.
inline constexpr socklen_t kServiceAddressLength = 15;

struct FrameHeader {
    uint32_t magic = 0;
    int32_t length = 0;
};

void encodeHeader(int32_t length, unsigned char out[kFrameHeaderSize]);
FrameHeader decodeHeader(const unsigned char in[kFrameHeaderSize]);

// The service's abstract address; its length is kServiceAddressLength.
sockaddr_un serviceAddress();

// Sends one frame with `len` body bytes: the whole frame, continuing short
// writes and waiting (up to a few seconds each time) while a non-blocking
// socket takes no more. Never raises SIGPIPE. Returns the number of bytes
// written (header included) or -1; `sent` receives what went out either way,
// so a caller can tell a frame that never started from one cut short.
int writeBuffer(int fd, const char* text, size_t len, size_t* sent = nullptr);

// How a read of a known number of bytes ended.
enum class ReadEnd { Complete, Closed, Failed, TimedOut };
struct ReadResult {
    size_t got = 0;
    ReadEnd end = ReadEnd::Complete;
    int lastResult = 0;  // the last read call's result (0 closed, -1 failed or nothing came)
};

// Reads exactly `len` bytes, waiting up to `waitMs` for each piece (on a
// blocking descriptor as well).
ReadResult readWithin(int fd, void* buffer, size_t len, int waitMs);

// How reading one whole frame ended.
enum class FrameRead { Whole, NoHeader, BadMagic, BadLength, BodyCut };
// Reads one frame's header and body (0 to maxLength bytes), waiting up to
// `waitMs` for each piece; `header` receives what the header said.
FrameRead readFrame(int fd, std::string* body, int32_t maxLength, int waitMs, FrameHeader* header = nullptr);

}  // namespace music
