// The link to the Wi-Fi driver: whole netlink frames in and out. The framing
// and every check of what arrives sit above it (netlink.h), shared by both
// back ends:
//   netlink          the driver's own netlink protocol 30 (the default)
//   seqpacket:PATH   a Unix-domain SOCK_SEQPACKET socket at PATH, served by a
//                    stand-in for the driver; each datagram is a 12-byte
//                    netlink address (family 16, pad 0, port id, groups 0)
//                    and one frame, header and payload as on the netlink
//                    socket. The address is the destination on what xqv
//                    sends (the kernel, port 0) and the sender on what it
//                    receives.
// KAVLON_XQV_LINK chooses one.
#pragma once

#include <sys/types.h>

#include <cstdint>

#include "statora/backend.h"

namespace xqv {

// A netlink address as the link reports a frame's sender.
struct LinkAddress {
    uint16_t family = 0;  // 16 (AF_NETLINK) when known
    uint32_t port = 0;    // 0 is the kernel
};

class DriverLink {
public:
    virtual ~DriverLink() = default;
    // 0, or -1 with errno set and the step that failed ("socket", "bind",
    // "connect") in `*step`. `localPort` is the port id xqv binds.
    virtual int open(uint32_t localPort, const char** step) = 0;
    // Sends one frame to the kernel: the frame bytes sent, or -1 (errno).
    virtual ssize_t send(const uint8_t* frame, size_t length) = 0;
    // Takes one frame, waiting at most `waitMs` for it: the frame's whole
    // length, also when only `capacity` bytes of it could be stored, and its
    // sender. -1 with errno EAGAIN when none came, another errno on failure.
    virtual ssize_t receive(uint8_t* buffer, size_t capacity, LinkAddress* sender, int waitMs) = 0;
    virtual void close() = 0;
};

constexpr const char* kLinkVariable = "KAVLON_XQV_LINK";
extern const statora::Backend<DriverLink> kDriverLinks[2];

}  // namespace xqv
