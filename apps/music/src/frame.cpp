#include "music/frame.h"

#include <errno.h>
#include <poll.h>
#include <string.h>
#include <sys/uio.h>
#include <unistd.h>

#include <chrono>

namespace music {
namespace {

// How long a write may wait for a socket that takes nothing more.
constexpr int kSendWaitMs = 5000;

// Waits for `events` on fd up to waitMs, repeating an interrupted wait with
// the time that is left. >0 ready, 0 time-out, <0 error.
int waitFor(int fd, short events, int waitMs) {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        pollfd p{fd, events, 0};
        int r = poll(&p, 1, left > 0 ? static_cast<int>(left) : 0);
        if (r < 0 && errno == EINTR)
            continue;
        return r;
    }
}

}  // namespace

void encodeHeader(int32_t length, unsigned char out[kFrameHeaderSize]) {
    const uint32_t fields[2] = {kFrameMagic, static_cast<uint32_t>(length)};
    for (int f = 0; f < 2; ++f) {
        for (int b = 0; b < 4; ++b) out[f * 4 + b] = static_cast<unsigned char>(fields[f] >> (8 * b));
    }
}

FrameHeader decodeHeader(const unsigned char in[kFrameHeaderSize]) {
    uint32_t fields[2] = {0, 0};
    for (int f = 0; f < 2; ++f) {
        for (int b = 0; b < 4; ++b) fields[f] |= static_cast<uint32_t>(in[f * 4 + b]) << (8 * b);
    }
    return {fields[0], static_cast<int32_t>(fields[1])};
}

sockaddr_un serviceAddress() {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // sun_path[0] stays NUL: the name is abstract.
    memcpy(addr.sun_path + 1, kServiceName, sizeof kServiceName - 1);
    return addr;
}

int writeBuffer(int fd, const char* text, size_t len, size_t* sent) {
    size_t done = 0;
    if (sent)
        *sent = 0;
    if (len > static_cast<size_t>(INT32_MAX) - kFrameHeaderSize)
        return -1;
    unsigned char header[kFrameHeaderSize];
    encodeHeader(static_cast<int32_t>(len), header);
    const size_t total = kFrameHeaderSize + len;
    while (done < total) {
        iovec parts[2];
        int count = 0;
        if (done < kFrameHeaderSize)
            parts[count++] = {header + done, kFrameHeaderSize - done};
        const size_t bodyDone = done > kFrameHeaderSize ? done - kFrameHeaderSize : 0;
        if (len > bodyDone)
            parts[count++] = {const_cast<char*>(text) + bodyDone, len - bodyDone};
        msghdr msg{};
        msg.msg_iov = parts;
        msg.msg_iovlen = static_cast<size_t>(count);
        ssize_t n = sendmsg(fd, &msg, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<size_t>(n);
            if (sent)
                *sent = done;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(fd, POLLOUT, kSendWaitMs) > 0)
            continue;
        return -1;
    }
    return static_cast<int>(total);
}

ReadResult readWithin(int fd, void* buffer, size_t len, int waitMs) {
    ReadResult result;
    auto* out = static_cast<unsigned char*>(buffer);
    while (result.got < len) {
        // Waiting first keeps the limit on a blocking descriptor too.
        const int ready = waitFor(fd, POLLIN, waitMs);
        if (ready <= 0) {
            result.end = ready == 0 ? ReadEnd::TimedOut : ReadEnd::Failed;
            result.lastResult = -1;
            return result;
        }
        ssize_t n = read(fd, out + result.got, len - result.got);
        result.lastResult = static_cast<int>(n);
        if (n > 0) {
            result.got += static_cast<size_t>(n);
        } else if (n == 0) {
            result.end = ReadEnd::Closed;
            return result;
        } else if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
            result.end = ReadEnd::Failed;
            return result;
        }
    }
    result.end = ReadEnd::Complete;
    return result;
}

FrameRead readFrame(int fd, std::string* body, int32_t maxLength, int waitMs, FrameHeader* header) {
    unsigned char raw[kFrameHeaderSize];
    if (readWithin(fd, raw, sizeof raw, waitMs).end != ReadEnd::Complete)
        return FrameRead::NoHeader;
    const FrameHeader got = decodeHeader(raw);
    if (header)
        *header = got;
    if (got.magic != kFrameMagic)
        return FrameRead::BadMagic;
    if (got.length < 0 || got.length > maxLength)
        return FrameRead::BadLength;
    body->resize(static_cast<size_t>(got.length));
    return readWithin(fd, body->data(), body->size(), waitMs).end == ReadEnd::Complete ? FrameRead::Whole
                                                                                       : FrameRead::BodyCut;
}

}  // namespace music
