#include "driver_link.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <linux/netlink.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "bytes.h"

namespace xqv {

namespace {

constexpr int kDriverProtocol = 30;
constexpr size_t kAddressSize = 12;  // struct sockaddr_nl

// Waits until `fd` is readable. False with errno EAGAIN when nothing came.
bool waitReadable(int fd, int waitMs, short* revents) {
    pollfd p{fd, POLLIN, 0};
    int ready = ::poll(&p, 1, waitMs);
    if (ready < 0)
        return false;
    if (ready == 0) {
        errno = EAGAIN;
        return false;
    }
    *revents = p.revents;
    return true;
}

class SocketLink : public DriverLink {
public:
    ~SocketLink() override { SocketLink::close(); }
    void close() override {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

protected:
    // Ends a failed open: the socket is closed, errno kept.
    int failAt(const char* failed, const char** step) {
        int error = errno;
        *step = failed;
        close();
        errno = error;
        return -1;
    }

    int fd_ = -1;
};

class NetlinkLink : public SocketLink {
public:
    int open(uint32_t localPort, const char** step) override {
        fd_ = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, kDriverProtocol);
        if (fd_ < 0) {
            *step = "socket";
            return -1;
        }
        sockaddr_nl local{};
        local.nl_family = AF_NETLINK;
        local.nl_pid = localPort;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
            return failAt("bind", step);
        return 0;
    }

    ssize_t send(const uint8_t* frame, size_t length) override {
        sockaddr_nl kernel{};
        kernel.nl_family = AF_NETLINK;
        iovec iov{const_cast<uint8_t*>(frame), length};
        msghdr message{};
        message.msg_name = &kernel;
        message.msg_namelen = sizeof kernel;
        message.msg_iov = &iov;
        message.msg_iovlen = 1;
        return ::sendmsg(fd_, &message, 0);
    }

    ssize_t receive(uint8_t* buffer, size_t capacity, LinkAddress* sender, int waitMs) override {
        short revents;
        if (!waitReadable(fd_, waitMs, &revents))
            return -1;
        sockaddr_nl from{};
        socklen_t fromLength = sizeof from;
        ssize_t got = ::recvfrom(fd_, buffer, capacity, MSG_DONTWAIT | MSG_TRUNC,
                                 reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (got < 0)
            return -1;
        *sender = fromLength >= sizeof from ? LinkAddress{from.nl_family, from.nl_pid} : LinkAddress{};
        return got;
    }
};

class SeqpacketLink : public SocketLink {
public:
    explicit SeqpacketLink(std::string path) : path_(std::move(path)) {}

    int open(uint32_t, const char** step) override {
        fd_ = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        if (fd_ < 0) {
            *step = "socket";
            return -1;
        }
        sockaddr_un peer{};
        peer.sun_family = AF_UNIX;
        if (path_.size() >= sizeof peer.sun_path) {
            errno = ENAMETOOLONG;
            return failAt("connect", step);
        }
        memcpy(peer.sun_path, path_.c_str(), path_.size() + 1);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&peer), sizeof peer) != 0)
            return failAt("connect", step);
        return 0;
    }

    ssize_t send(const uint8_t* frame, size_t length) override {
        uint8_t kernel[kAddressSize] = {};
        putU16(kernel, AF_NETLINK);
        iovec iov[2] = {{kernel, sizeof kernel}, {const_cast<uint8_t*>(frame), length}};
        msghdr message{};
        message.msg_iov = iov;
        message.msg_iovlen = 2;
        ssize_t sent = ::sendmsg(fd_, &message, MSG_NOSIGNAL);
        if (sent < 0)
            return -1;
        return sent >= static_cast<ssize_t>(kAddressSize) ? sent - static_cast<ssize_t>(kAddressSize) : 0;
    }

    ssize_t receive(uint8_t* buffer, size_t capacity, LinkAddress* sender, int waitMs) override {
        short revents;
        if (!waitReadable(fd_, waitMs, &revents))
            return -1;
        uint8_t from[kAddressSize] = {};
        iovec iov[2] = {{from, sizeof from}, {buffer, capacity}};
        msghdr message{};
        message.msg_iov = iov;
        message.msg_iovlen = 2;
        ssize_t got = ::recvmsg(fd_, &message, MSG_DONTWAIT | MSG_TRUNC);
        if (got < 0)
            return -1;
        if (got == 0 && (revents & POLLHUP)) {
            errno = ECONNRESET;  // the driver's end is gone
            return -1;
        }
        if (got < static_cast<ssize_t>(kAddressSize)) {
            *sender = LinkAddress{};  // no address: nobody we know
            return 0;
        }
        *sender = LinkAddress{getU16(from), getU32(from + 4)};
        return got - static_cast<ssize_t>(kAddressSize);
    }

private:
    std::string path_;
};

std::unique_ptr<DriverLink> makeNetlink(const std::string&, std::string*) {
    return std::make_unique<NetlinkLink>();
}

std::unique_ptr<DriverLink> makeSeqpacket(const std::string& path, std::string* error) {
    if (path.empty()) {
        *error = "needs the socket's path (seqpacket:PATH)";
        return nullptr;
    }
    return std::make_unique<SeqpacketLink>(path);
}

}  // namespace

const statora::Backend<DriverLink> kDriverLinks[2] = {
    {"netlink", makeNetlink},
    {"seqpacket", makeSeqpacket},
};

}  // namespace xqv
