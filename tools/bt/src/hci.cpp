#include "hci.h"

#include <bluetooth/bluetooth.h>
#include <bluetooth/hci.h>
#include <bluetooth/hci_lib.h>
#include <errno.h>
#include <poll.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

#include "statora/backend.h"

namespace bttools {

namespace {

int64_t nowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Waits until `fd` can be read: 0, -ETIMEDOUT or -errno.
int waitReadable(int fd, int timeoutMs) {
    int64_t deadline = timeoutMs < 0 ? 0 : nowMs() + timeoutMs;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        int wait = timeoutMs < 0 ? -1 : static_cast<int>(std::max<int64_t>(0, deadline - nowMs()));
        int ready = ::poll(&p, 1, wait);
        if (ready > 0)
            return 0;
        if (ready == 0)
            return -ETIMEDOUT;
        if (errno != EINTR)
            return -errno;
    }
}

uint16_t le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// What both back ends share: a descriptor read and written one packet at a
// time.
class FdSocket : public HciSocket {
public:
    explicit FdSocket(int fd) : fd_(fd) {}
    ~FdSocket() override {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int fd() const override { return fd_; }

    ssize_t write(const uint8_t* packet, size_t size) override {
        for (;;) {
            ssize_t n = transmit(packet, size);
            if (n >= 0)
                return n;
            if (errno != EINTR && errno != EAGAIN)
                return -errno;
        }
    }

    ssize_t read(uint8_t* buffer, size_t capacity, int timeoutMs) override {
        for (;;) {
            if (int waited = waitReadable(fd_, timeoutMs); waited < 0)
                return waited;
            ssize_t n = ::read(fd_, buffer, capacity);
            if (n > 0)
                return n;
            if (n == 0)
                return -ECONNRESET;
            if (errno != EINTR && errno != EAGAIN)
                return -errno;
        }
    }

protected:
    virtual ssize_t transmit(const uint8_t* packet, size_t size) { return ::write(fd_, packet, size); }

    int fd_;
};

// ---- The Linux Bluetooth stack ----

class BluezSocket : public FdSocket {
public:
    using FdSocket::FdSocket;

    int setEventFilter() override {
        hci_filter filter;
        hci_filter_clear(&filter);
        hci_filter_set_ptype(HCI_EVENT_PKT, &filter);
        hci_filter_all_events(&filter);
        if (setsockopt(fd_, SOL_HCI, HCI_FILTER, &filter, sizeof filter) < 0)
            return -errno;
        return 0;
    }

    int readLocalVersion(HciVersion* version, int timeoutMs) override {
        hci_version v{};
        if (hci_read_local_version(fd_, &v, timeoutMs) < 0)
            return -errno;
        version->manufacturer = v.manufacturer;
        version->hciVersion = v.hci_ver;
        version->hciRevision = v.hci_rev;
        version->lmpVersion = v.lmp_ver;
        version->lmpSubversion = v.lmp_subver;
        return 0;
    }
};

class BluezHci : public Hci {
public:
    int deviceId(const std::string& name) override {
        errno = ENODEV;
        int id = hci_devid(name.c_str());
        return id < 0 ? -errno : id;
    }

    int deviceInfo(int device, HciDeviceInfo* info) override {
        hci_dev_info di{};
        if (hci_devinfo(device, &di) < 0)
            return -errno;
        info->id = di.dev_id;
        info->name.assign(di.name, strnlen(di.name, sizeof di.name));
        for (size_t i = 0; i < 6; ++i) info->address[i] = di.bdaddr.b[5 - i];
        info->up = hci_test_bit(HCI_UP, &di.flags) != 0;
        info->type = di.type;
        return 0;
    }

    std::unique_ptr<HciSocket> open(int device, int* error) override {
        int fd = hci_open_dev(device);
        if (fd < 0) {
            *error = -errno;
            return nullptr;
        }
        return std::make_unique<BluezSocket>(fd);
    }
};

// ---- The seqpacket fake ----

class SeqpacketSocket : public FdSocket {
public:
    using FdSocket::FdSocket;

    int setEventFilter() override {
        eventsOnly_ = true;
        return 0;
    }

    ssize_t read(uint8_t* buffer, size_t capacity, int timeoutMs) override {
        int64_t deadline = nowMs() + timeoutMs;
        for (;;) {
            int left = timeoutMs < 0 ? -1 : static_cast<int>(std::max<int64_t>(0, deadline - nowMs()));
            ssize_t n = FdSocket::read(buffer, capacity, left);
            // What the filter of a raw socket would not let through.
            if (n < 0 || !eventsOnly_ || buffer[0] == kHciEventPacket)
                return n;
        }
    }

    int readLocalVersion(HciVersion* version, int timeoutMs) override {
        std::vector<uint8_t> request = commandPacket(kOpReadLocalVersion);
        ssize_t sent = write(request.data(), request.size());
        if (sent < 0)
            return static_cast<int>(sent);
        uint8_t event[kHciMaxEvent];
        ssize_t n = awaitAnswer(*this, kOpReadLocalVersion, timeoutMs, event, sizeof event);
        if (n < 0)
            return static_cast<int>(n);
        if (event[1] != kEventCommandComplete || n < 7 || event[6] != 0)
            return -EIO;
        if (n < 15)
            return -EPROTO;
        version->hciVersion = event[7];
        version->hciRevision = le16(event + 8);
        version->lmpVersion = event[10];
        version->manufacturer = le16(event + 11);
        version->lmpSubversion = le16(event + 13);
        return 0;
    }

protected:
    // A controller that went away is an error, not the end of the tool.
    ssize_t transmit(const uint8_t* packet, size_t size) override {
        return ::send(fd_, packet, size, MSG_NOSIGNAL);
    }

private:
    bool eventsOnly_ = false;
};

class SeqpacketHci : public Hci {
public:
    explicit SeqpacketHci(std::string folder) : folder_(std::move(folder)) {}

    int deviceId(const std::string& name) override {
        if (name.size() < 4 || name.compare(0, 3, "hci") != 0 ||
            !std::all_of(name.begin() + 3, name.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
            name.size() > 8)
            return -ENODEV;
        int id = std::stoi(name.substr(3));
        HciDeviceInfo info;
        if (int got = deviceInfo(id, &info); got < 0)
            return got;
        return info.up ? id : -ENETDOWN;
    }

    int deviceInfo(int device, HciDeviceInfo* info) override {
        int error = 0;
        int fd = connectTo(device, &error);
        if (fd < 0)
            return error;
        SeqpacketSocket socket(fd);
        const uint8_t request = kSeqpacketInfoRequest;
        if (ssize_t sent = socket.write(&request, 1); sent < 0)
            return static_cast<int>(sent);
        uint8_t answer[64];
        ssize_t n = socket.read(answer, sizeof answer, 1000);
        if (n < 0)
            return static_cast<int>(n);
        return decodeDeviceInfo(answer, static_cast<size_t>(n), info) ? 0 : -EPROTO;
    }

    std::unique_ptr<HciSocket> open(int device, int* error) override {
        int fd = connectTo(device, error);
        if (fd < 0)
            return nullptr;
        return std::make_unique<SeqpacketSocket>(fd);
    }

private:
    // A connection to the controller of `device`; a device without one is
    // missing as it is on the stack (ENODEV).
    int connectTo(int device, int* error) {
        if (device < 0) {
            *error = -ENODEV;
            return -1;
        }
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::string path = folder_ + "/hci" + std::to_string(device);
        if (path.size() >= sizeof address.sun_path) {
            *error = -ENAMETOOLONG;
            return -1;
        }
        memcpy(address.sun_path, path.c_str(), path.size() + 1);
        int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            *error = -errno;
            return -1;
        }
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) < 0) {
            int why = errno;
            ::close(fd);
            *error = (why == ENOENT || why == ECONNREFUSED) ? -ENODEV : -why;
            return -1;
        }
        return fd;
    }

    std::string folder_;
};

std::unique_ptr<Hci> makeBluez(const std::string&, std::string*) {
    return std::make_unique<BluezHci>();
}

std::unique_ptr<Hci> makeSeqpacket(const std::string& arg, std::string* error) {
    if (arg.empty()) {
        *error = "needs the folder of the controller sockets (seqpacket:FOLDER)";
        return nullptr;
    }
    return makeSeqpacketHci(arg);
}

const statora::Backend<Hci> kHciBackends[] = {
    {"bluez", makeBluez},
    {"seqpacket", makeSeqpacket},
};

}  // namespace

std::unique_ptr<Hci> makeHci(std::string* error) {
    return statora::makeBackend("KAVLON_HCI", kHciBackends, error);
}

std::unique_ptr<Hci> makeSeqpacketHci(const std::string& folder) {
    return std::make_unique<SeqpacketHci>(folder);
}

std::vector<uint8_t> encodeDeviceInfo(const HciDeviceInfo& info) {
    std::vector<uint8_t> out{kSeqpacketInfoRequest, static_cast<uint8_t>(info.id & 0xFF),
                             static_cast<uint8_t>(info.id >> 8)};
    for (size_t i = 0; i < 8; ++i)
        out.push_back(i < info.name.size() ? static_cast<uint8_t>(info.name[i]) : 0);
    out.insert(out.end(), info.address.begin(), info.address.end());
    out.push_back(info.up ? 1 : 0);
    out.push_back(info.type);
    return out;
}

bool decodeDeviceInfo(const uint8_t* data, size_t size, HciDeviceInfo* info) {
    if (size != 19 || data[0] != kSeqpacketInfoRequest)
        return false;
    info->id = le16(data + 1);
    const char* name = reinterpret_cast<const char*>(data + 3);
    info->name.assign(name, strnlen(name, 8));
    std::copy(data + 11, data + 17, info->address.begin());
    info->up = data[17] != 0;
    info->type = data[18];
    return true;
}

std::vector<uint8_t> commandPacket(uint16_t opcode, const std::vector<uint8_t>& parameters) {
    std::vector<uint8_t> packet{kHciCommandPacket, static_cast<uint8_t>(opcode & 0xFF),
                                static_cast<uint8_t>(opcode >> 8), static_cast<uint8_t>(parameters.size())};
    packet.insert(packet.end(), parameters.begin(), parameters.end());
    return packet;
}

std::vector<uint8_t> eventPacket(uint8_t code, const std::vector<uint8_t>& parameters) {
    std::vector<uint8_t> packet{kHciEventPacket, code, static_cast<uint8_t>(parameters.size())};
    packet.insert(packet.end(), parameters.begin(), parameters.end());
    return packet;
}

std::vector<uint8_t> commandComplete(uint16_t opcode, uint8_t status, const std::vector<uint8_t>& values,
                                     uint8_t allowed) {
    std::vector<uint8_t> parameters{allowed, static_cast<uint8_t>(opcode & 0xFF),
                                    static_cast<uint8_t>(opcode >> 8), status};
    parameters.insert(parameters.end(), values.begin(), values.end());
    return eventPacket(kEventCommandComplete, parameters);
}

std::vector<uint8_t> commandStatus(uint16_t opcode, uint8_t status, uint8_t allowed) {
    return eventPacket(kEventCommandStatus, {status, allowed, static_cast<uint8_t>(opcode & 0xFF),
                                             static_cast<uint8_t>(opcode >> 8)});
}

size_t eventLength(const uint8_t* event, size_t received) {
    if (received < 3)
        return received;
    return std::min(received, static_cast<size_t>(3 + event[2]));
}

ssize_t awaitAnswer(HciSocket& socket, uint16_t opcode, int timeoutMs, uint8_t* buffer, size_t capacity) {
    int64_t deadline = nowMs() + timeoutMs;
    for (;;) {
        int left = static_cast<int>(std::max<int64_t>(0, deadline - nowMs()));
        ssize_t n = socket.read(buffer, capacity, left);
        if (n < 0)
            return n;
        size_t length = eventLength(buffer, static_cast<size_t>(n));
        if (length < 6 || buffer[0] != kHciEventPacket)
            continue;
        if (buffer[1] == kEventCommandComplete && le16(buffer + 4) == opcode)
            return static_cast<ssize_t>(length);
        if (buffer[1] == kEventCommandStatus && length >= 7 && le16(buffer + 5) == opcode && buffer[3] != 0)
            return static_cast<ssize_t>(length);
    }
}

void hexDump(FILE* out, const uint8_t* data, size_t size, const HexStyle& style) {
    const char* format = style.upper ? "%2.2X " : "%02x ";
    for (size_t i = 0; i < size; ++i) {
        if (i % style.perLine == 0) {
            if (i > 0)
                fputc('\n', out);
            if (style.prefix)
                fprintf(out, "%s ", style.prefix);
        }
        fprintf(out, format, data[i]);
    }
    if (size > 0 || style.newlineWhenEmpty)
        fputc('\n', out);
}

}  // namespace bttools
