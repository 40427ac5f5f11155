#include "fake_driver.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <stdexcept>

namespace xqvtest {

namespace {

void put16(Bytes& out, size_t at, uint16_t v) {
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
}

void put32(Bytes& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint16_t get16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

std::string freshPath() {
    static std::atomic<int> counter{0};
    return "/tmp/xqv-driver-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".sock";
}

}  // namespace

Bytes words(std::initializer_list<uint32_t> values) {
    Bytes out(values.size() * 4);
    size_t at = 0;
    for (uint32_t v : values) {
        put32(out, at, v);
        at += 4;
    }
    return out;
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes xqvMessageClaiming(uint16_t length, uint16_t id, const Bytes& body) {
    Bytes out(4);
    put16(out, 0, length);
    put16(out, 2, id);
    return out + body;
}

Bytes xqvMessage(uint16_t id, const Bytes& body) {
    return xqvMessageClaiming(static_cast<uint16_t>(4 + body.size()), id, body);
}

Bytes netlinkFrame(const Bytes& payload) {
    const size_t length = 16 + payload.size();
    Bytes out((length + 3) & ~size_t{3}, 0);
    put32(out, 0, static_cast<uint32_t>(length));
    std::copy(payload.begin(), payload.end(), out.begin() + 16);
    return out;
}

Bytes datagramFrom(uint32_t port, const Bytes& frame, uint16_t family) {
    Bytes out(12, 0);
    put16(out, 0, family);
    put32(out, 4, port);
    return out + frame;
}

uint16_t Request::rawId() const {
    return message.size() >= 4 ? get16(message.data() + 2) : 0;
}

uint32_t Request::u32(size_t offset) const {
    return offset + 4 <= message.size() ? get32(message.data() + offset) : 0xDEADBEEF;
}

FakeDriver::FakeDriver() : path_(freshPath()) {
    ::unlink(path_.c_str());
    listener_ = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    memcpy(address.sun_path, path_.c_str(), path_.size() + 1);
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 8) != 0)
        throw std::runtime_error("fake driver: cannot listen at " + path_ + ": " + strerror(errno));
    wake_ = ::eventfd(0, EFD_CLOEXEC);
    thread_ = std::thread([this] { serve(); });
}

FakeDriver::~FakeDriver() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    uint64_t one = 1;
    if (::write(wake_, &one, sizeof one) < 0) {
    }
    thread_.join();
    if (client_ >= 0)
        ::close(client_);
    ::close(listener_);
    ::close(wake_);
    ::unlink(path_.c_str());
}

void FakeDriver::serve() {
    for (;;) {
        int client;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_)
                return;
            client = client_;
        }
        pollfd fds[3] = {{listener_, POLLIN, 0}, {wake_, POLLIN, 0}, {client, POLLIN, 0}};
        if (::poll(fds, client >= 0 ? 3 : 2, -1) < 0)
            continue;
        if (fds[1].revents)
            continue;  // the stop is seen at the top
        if (fds[0].revents & POLLIN) {
            int accepted = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (accepted >= 0) {
                std::lock_guard<std::mutex> lock(mutex_);
                if (client_ >= 0)
                    ::close(client_);
                client_ = accepted;
                client = accepted;
                numbering_ = false;
                ++connections_;
                changed_.notify_all();
            }
            continue;
        }
        if (client >= 0 && fds[2].revents)
            receiveFrom(client);
    }
}

void FakeDriver::receiveFrom(int client) {
    uint8_t buffer[65536];
    ssize_t got = ::recv(client, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got < 0 && errno == EAGAIN)
        return;
    if (got <= 0) {  // the run ended
        std::lock_guard<std::mutex> lock(mutex_);
        if (client_ == client) {
            ::close(client_);
            client_ = -1;
        }
        changed_.notify_all();
        return;
    }
    Request request;
    if (got >= 12) {
        request.family = get16(buffer);
        request.port = get32(buffer + 4);
        request.frameLength = static_cast<uint32_t>(got - 12);
    }
    if (got >= 28) {
        const uint8_t* frame = buffer + 12;
        request.nlmsgLen = get32(frame);
        request.nlmsgType = get16(frame + 4);
        request.nlmsgFlags = get16(frame + 6);
        request.nlmsgSeq = get32(frame + 8);
        request.nlmsgPid = get32(frame + 12);
        const uint8_t* message = frame + 16;
        const size_t available = static_cast<size_t>(got) - 28;
        size_t length = available >= 2 ? get16(message) : 0;
        if (length > available)
            length = available;
        request.message.assign(message, message + length);
    }
    Responder responder;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(request);
        auto found = responders_.find(request.id());
        if (found != responders_.end())
            responder = found->second;
        changed_.notify_all();
    }
    if (responder)
        responder(*this, request);
}

void FakeDriver::on(uint16_t id, Responder responder) {
    std::lock_guard<std::mutex> lock(mutex_);
    responders_[id] = std::move(responder);
}

void FakeDriver::sendLocked(const Bytes& datagram) {
    if (client_ >= 0 && ::send(client_, datagram.data(), datagram.size(), MSG_NOSIGNAL) < 0) {
    }
}

void FakeDriver::send(uint16_t id, const Bytes& body) {
    std::lock_guard<std::mutex> lock(mutex_);
    const uint16_t id13 = id & 0x1FFF;
    if (numbering_ && id13 != 0xBFF && id13 != 0x800)
        id = static_cast<uint16_t>(id13 | (sequence_++ & 7) << 13);
    sendLocked(datagramFrom(0, netlinkFrame(xqvMessage(id, body))));
}

void FakeDriver::confirm(const Request& request, uint32_t status, const Bytes& results) {
    send(static_cast<uint16_t>(request.id() | 0x400), words({status}) + results);
}

void FakeDriver::sendBoot(uint32_t state, uint32_t result) {
    send(0xBFF, words({state, result}));
}

void FakeDriver::sendStartup(uint16_t window) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        numbering_ = window != 0;
        sequence_ = 0;
    }
    Bytes body(156, 0);
    put16(body, 0, window);
    put16(body, 2, 1500);    // largest message
    put16(body, 14, 0x427);  // firmware API version
    send(0x801, body);
}

void FakeDriver::sendDatagram(const Bytes& datagram) {
    std::lock_guard<std::mutex> lock(mutex_);
    sendLocked(datagram);
}

std::vector<Request> FakeDriver::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

bool FakeDriver::waitForRequests(size_t count, int timeoutMs) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return requests_.size() >= count; });
}

int FakeDriver::connections() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return connections_;
}

bool FakeDriver::waitForConnections(int count, int timeoutMs) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return connections_ >= count; });
}

bool FakeDriver::connected() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return client_ >= 0;
}

std::array<uint8_t, 50> FakeDriver::cliState() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return cliState_;
}

void FakeDriver::setCliState(const std::array<uint8_t, 50>& record) {
    std::lock_guard<std::mutex> lock(mutex_);
    cliState_ = record;
}

}  // namespace xqvtest
