#include "fake_controller.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace bttools {

namespace {

std::runtime_error systemError(const std::string& what) {
    return std::runtime_error(what + ": " + strerror(errno));
}

uint8_t byteOf(unsigned value) {
    return static_cast<uint8_t>(value & 0xFF);
}

}  // namespace

FakeController::FakeController(const std::string& folder, ControllerScript script)
    : path_(folder + "/" + script.info.name), script_(std::move(script)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path_.size() >= sizeof address.sun_path)
        throw std::runtime_error("controller socket path too long: " + path_);
    memcpy(address.sun_path, path_.c_str(), path_.size() + 1);
    ::unlink(path_.c_str());
    listener_ = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (listener_ < 0)
        throw systemError("controller socket");
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) < 0 ||
        ::listen(listener_, 8) < 0) {
        auto error = systemError("controller socket " + path_);
        ::close(listener_);
        throw error;
    }
    if (::pipe2(stopPipe_, O_CLOEXEC) < 0) {
        auto error = systemError("controller pipe");
        ::close(listener_);
        ::unlink(path_.c_str());
        throw error;
    }
    thread_ = std::thread([this] { serve(); });
}

FakeController::~FakeController() {
    const char stop = 0;
    (void)!::write(stopPipe_[1], &stop, 1);
    thread_.join();
    ::close(stopPipe_[0]);
    ::close(stopPipe_[1]);
    ::close(listener_);
    ::unlink(path_.c_str());
}

void FakeController::answer(uint16_t opcode, std::vector<std::vector<uint8_t>> events) {
    std::lock_guard<std::mutex> lock(mutex_);
    script_.answers[opcode] = std::move(events);
}

std::vector<std::vector<uint8_t>> FakeController::received() {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

bool FakeController::waitForReceived(size_t count, int timeoutMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return received_.size() >= count; });
}

void FakeController::serve() {
    std::vector<int> clients;
    for (;;) {
        std::vector<pollfd> polled{{stopPipe_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
        for (int client : clients) polled.push_back({client, POLLIN, 0});
        if (::poll(polled.data(), polled.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (polled[0].revents)
            break;
        if (polled[1].revents & POLLIN) {
            int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0)
                clients.push_back(client);
        }
        for (size_t i = 2; i < polled.size(); ++i) {
            if (!polled[i].revents)
                continue;
            uint8_t packet[kHciMaxEvent];
            ssize_t n = ::recv(polled[i].fd, packet, sizeof packet, 0);
            if (n > 0) {
                handle(polled[i].fd, packet, static_cast<size_t>(n));
                continue;
            }
            ::close(polled[i].fd);
            std::erase(clients, polled[i].fd);
        }
    }
    for (int client : clients) ::close(client);
}

void FakeController::handle(int client, const uint8_t* packet, size_t size) {
    std::vector<std::vector<uint8_t>> events;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (size == 1 && packet[0] == kSeqpacketInfoRequest) {
            events.push_back(encodeDeviceInfo(script_.info));
        } else {
            received_.emplace_back(packet, packet + size);
            changed_.notify_all();
            if (size < 4 || packet[0] != kHciCommandPacket)
                return;
            uint16_t opcode = static_cast<uint16_t>(packet[1] | packet[2] << 8);
            auto scripted = script_.answers.find(opcode);
            if (scripted != script_.answers.end()) {
                events = scripted->second;
            } else if (opcode == kOpReadLocalVersion) {
                const HciVersion& v = script_.version;
                events.push_back(
                    commandComplete(opcode, 0,
                                    {v.hciVersion, byteOf(v.hciRevision), byteOf(v.hciRevision >> 8),
                                     v.lmpVersion, byteOf(v.manufacturer), byteOf(v.manufacturer >> 8),
                                     byteOf(v.lmpSubversion), byteOf(v.lmpSubversion >> 8)},
                                    script_.allowed));
            } else {
                events.push_back(commandComplete(opcode, 0, {}, script_.allowed));
            }
        }
    }
    for (const auto& event : events) (void)!::send(client, event.data(), event.size(), MSG_NOSIGNAL);
}

}  // namespace bttools
