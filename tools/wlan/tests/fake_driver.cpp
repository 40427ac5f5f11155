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

#include "testsupport/sandbox.h"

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

Bytes halfWords(const std::vector<uint16_t>& values) {
    Bytes out;
    for (uint16_t v : values) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    }
    return out;
}

Bytes sddElement(uint8_t id, const Bytes& data) {
    Bytes out = {id, static_cast<uint8_t>(data.size())};
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string asText(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

Bytes readBytes(const std::string& path) {
    const std::string content = sandbox::readFile(path);
    return Bytes(content.begin(), content.end());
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
    answer(request, static_cast<uint16_t>(request.id() | 0x400), words({status}) + results);
}

void FakeDriver::answer(const Request& request, uint16_t id, const Bytes& body) {
    ReplyScript how;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = scripts_.find(request.id());
        if (found != scripts_.end())
            how = found->second;
    }
    if (how.delayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(how.delayMs));
    if (how.silent)
        return;
    Bytes message = xqvMessage(id, body);
    if (how.status && message.size() >= 8)
        put32(message, 4, *how.status);
    if (how.length) {
        message.resize(*how.length, 0);
        put16(message, 0, static_cast<uint16_t>(*how.length));
    }
    std::lock_guard<std::mutex> lock(mutex_);
    const uint16_t id13 = id & 0x1FFF;
    if (numbering_ && id13 != 0xBFF && id13 != 0x800)
        put16(message, 2, static_cast<uint16_t>(id13 | (sequence_++ & 7) << 13));
    sendLocked(datagramFrom(0, netlinkFrame(message)));
}

void FakeDriver::sendBoot(uint32_t state, uint32_t result) {
    send(0xBFF, words({state, result}));
}

Bytes FakeDriver::startupBody(uint16_t window, const DriverModel& model) {
    Bytes body(156, 0);
    put16(body, 0, window);
    put16(body, 2, model.maxMessageSize);
    put16(body, 14, model.apiVersion);  // the firmware API version at offset 18
    const size_t label = std::min<size_t>(model.firmwareLabel.size(), 132);
    std::copy(model.firmwareLabel.begin(), model.firmwareLabel.begin() + label, body.begin() + 20);
    put32(body, 152, model.mibBase);  // at offset 156
    return body;
}

void FakeDriver::sendStartup(uint16_t window) {
    DriverModel current;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        numbering_ = window != 0;
        sequence_ = 0;
        current = model_;
    }
    send(0x801, startupBody(window, current));
}

void FakeDriver::sendDatagram(const Bytes& datagram) {
    std::lock_guard<std::mutex> lock(mutex_);
    sendLocked(datagram);
}

std::vector<Request> FakeDriver::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

std::vector<Request> FakeDriver::requestsWithId(uint16_t id) const {
    std::vector<Request> kept;
    for (const Request& request : requests())
        if (request.id() == id)
            kept.push_back(request);
    return kept;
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

namespace {

// The result bytes of the firmware's requests, zero until a test sets them.
const std::pair<uint16_t, size_t> kResultSizes[] = {
    {52, 16},  {53, 40}, {63, 28}, {70, 20}, {75, 16},   {79, 12},  {100, 24}, {103, 448}, {122, 1196},
    {676, 40}, {693, 4}, {696, 8}, {715, 4}, {742, 260}, {756, 28}, {763, 28}, {765, 4},   {766, 8},
};

// Requests the emulated firmware confirms with their status (and results).
constexpr uint16_t kFirmwareRequests[] = {
    33,  34,  40,  41,  42,  52,  53,  63,  66,  67,  70,  72,  74,  75,  79,  100, 101, 102, 103,
    121, 122, 123, 124, 125, 126, 127, 676, 677, 684, 685, 690, 692, 693, 694, 695, 696, 697, 705,
    714, 715, 739, 742, 750, 751, 756, 757, 758, 760, 761, 762, 763, 764, 765, 766, 767,
};

}  // namespace

void FakeDriver::emulateDriver() {
    for (auto [id, size] : kResultSizes) {
        std::lock_guard<std::mutex> lock(mutex_);
        results_.emplace(id, Bytes(size, 0));
    }
    const auto asDriver = [](FakeDriver& driver, const Request& request) { driver.respondAsDriver(request); };
    for (uint16_t id : {0,   1,   7,   8,   38,   43,   44,   54,   55,   56,   58,   99,  686,
                        687, 993, 994, 995, 1014, 1015, 1016, 1017, 1018, 1019, 1020, 1023})
        on(id, asDriver);
    for (uint16_t id : kFirmwareRequests) on(id, asDriver);
}

void FakeDriver::setResults(uint16_t id, const Bytes& results) {
    std::lock_guard<std::mutex> lock(mutex_);
    results_[id] = results;
}

Bytes FakeDriver::results(uint16_t id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = results_.find(id);
    return found != results_.end() ? found->second : Bytes();
}

Bytes FakeDriver::transmitResults(uint32_t txed, uint32_t acked, uint32_t invalid) {
    return words({0, 0, txed, acked, invalid});
}

void FakeDriver::setSddElement(uint8_t id, const Bytes& data) {
    setSddElement(id, data, static_cast<uint32_t>(data.size()));
}

void FakeDriver::setSddElement(uint8_t id, const Bytes& data, uint32_t declaredLength) {
    std::lock_guard<std::mutex> lock(mutex_);
    sddElements_[id] = {data, declaredLength};
}

void FakeDriver::respondAsDriver(const Request& request) {
    const Bytes& m = request.message;
    auto field16 = [&](size_t at) -> uint32_t { return at + 2 <= m.size() ? get16(m.data() + at) : 0; };
    switch (request.id()) {
        case 0: {  // memory read: address at 4, count at 8
            confirm(request, 0, memory(request.u32(4), field16(8)));
            break;
        }
        case 1: {  // memory write: address at 4, count with the misalignment at 8, data from 12
            const uint32_t address = request.u32(4);
            const size_t misalignment = address & 3;
            const size_t end = std::min<size_t>(12 + field16(8), m.size());
            if (end > 12 + misalignment)
                storeMemory(address, Bytes(m.begin() + 12 + misalignment, m.begin() + end));
            confirm(request, 0);
            break;
        }
        case 38:  // MIB write: id at 4, value at 8
            storeMemoryWord(model().mibBase + request.u32(4), request.u32(8));
            if (request.u32(4) == 296)  // the frequency offset reaches its register
                storeMemory(kFreqOffsetRegister, {static_cast<uint8_t>(request.u32(8))});
            confirm(request, 0);
            break;
        case 7:  // hardware register read: address at 4
            confirm(request, 0, words({hwRegister(request.u32(4))}));
            break;
        case 8:  // hardware register write: address at 4, value at 8
            storeHwRegister(request.u32(4), request.u32(8));
            confirm(request, 0);
            break;
        case 43:
            answerEfuseRead(request);
            break;
        case 44:
            answerEfuseWrite(request);
            break;
        case 55:  // MAC address read: which at 8, the address from 12
            confirm(request, 0, Bytes(4, 0) + mac(request.u32(8)));
            break;
        case 56:  // MAC address write: which at 8, the address at 12
            if (m.size() >= 18)
                setMac(request.u32(8), Bytes(m.begin() + 12, m.begin() + 18));
            confirm(request, 0);
            break;
        case 995: {  // SDD path query: length at 8, the path from 12
            const DriverModel current = model();
            const Bytes path(current.sddPath.begin(), current.sddPath.end());
            confirm(request, 0,
                    words({current.sddPathLength.value_or(static_cast<uint32_t>(path.size()))}) + path);
            break;
        }
        case 58:  // register read over the RF bus: address at 8
            confirm(request, 0, words({memoryWord(request.u32(8))}));
            break;
        case 686:
            setBusMode(request.u32(8));
            confirm(request, 0);
            break;
        case 687:
            confirm(request, 0, words({busMode()}));
            break;
        case 993: {
            const DriverModel current = model();
            const auto record = cliState();
            confirm(request, 0, words({50, current.version}) + Bytes(record.begin(), record.end()));
            break;
        }
        case 994:
            if (m.size() >= 66) {
                std::array<uint8_t, 50> record{};
                std::copy(m.begin() + 16, m.begin() + 66, record.begin());
                setCliState(record);
            }
            confirm(request, 0);
            break;
        case 1014: {  // type at 4, address at 8, count at 12
            const uint32_t count = request.u32(12);
            confirm(request, 0, words({count}) + typed(request.u32(4), request.u32(8), count));
            break;
        }
        case 1015:  // 0xFFFFFFFF at 4, type at 8, address at 12, value at 16
            storeTypedWord(request.u32(8), request.u32(12), request.u32(16));
            confirm(request, 0);
            break;
        case 1016: {
            const DriverModel current = model();
            Bytes results(140, 0);
            results[0] = current.firmwareRunning ? 1 : 0;
            put32(results, 4, current.mibBase);
            put16(results, 136, current.apiVersion);
            confirm(request, 0, results);
            break;
        }
        case 1018: {
            DriverModel current;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                model_.firmwareRunning = true;
                current = model_;
                numbering_ = false;
                sequence_ = 0;
            }
            answer(request, 0x801, startupBody(current.startupWindow, current));
            {
                std::lock_guard<std::mutex> lock(mutex_);
                numbering_ = current.startupWindow != 0;
            }
            if (current.bootAfterConnect)
                sendBoot(3, 0);
            break;
        }
        case 1019:
            configure([](DriverModel& model) { model.firmwareRunning = false; });
            answer(request, 0xBFF, words({0, 0}));
            break;
        case 1020:  // reconnect and soft reset: the driver's result at 8
        case 1023:
            confirm(request, 0, words({0}));
            break;
        case 75:  // receive: the counters of any command but the start (1)
            confirm(request, 0, request.u32(8) == 1 ? Bytes() : results(75));
            break;
        case 763: {  // PA detector reading: as many values as the request has room for
            Bytes values = results(763);
            values.resize(m.size() > 8 ? m.size() - 8 : 0, 0);
            confirm(request, 0, values);
            break;
        }
        case 1017: {  // SDD element query: element id at 5
            std::pair<Bytes, uint32_t> element;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                auto found = sddElements_.find(m.size() > 5 ? m[5] : 0);
                if (found != sddElements_.end())
                    element = found->second;
            }
            confirm(request, 0, words({element.second}) + element.first);
            break;
        }
        default:  // 54 (SDD config), 99 (register table) and the firmware's requests
            confirm(request, 0, results(request.id()));
            break;
    }
}

namespace {

constexpr uint16_t kEfuseUserArea = 5;
constexpr size_t kEfuseUserAreaBytes = 83;

size_t efuseSize(uint16_t region) {
    return region == 1 ? 16 : region == kEfuseUserArea ? kEfuseUserAreaBytes : 6;
}

}  // namespace

void FakeDriver::answerEfuseRead(const Request& request) {
    const Bytes& m = request.message;
    const uint16_t region = m.size() >= 6 ? get16(m.data() + 4) : 0;
    const EfuseRegion stored = efuse(region);
    if (stored.data.empty()) {
        confirm(request, 6);
        return;
    }
    Bytes data = stored.data;
    if (region == kEfuseUserArea) {  // the bits from the start bit on
        const uint16_t start = m.size() >= 8 ? get16(m.data() + 6) : 0;
        const uint16_t bits = m.size() >= 10 ? get16(m.data() + 8) : 0;
        data.assign((bits + 7) / 8, 0);
        for (size_t i = 0; i < bits; ++i) {
            const size_t at = start + i;
            if (at / 8 < stored.data.size() && (stored.data[at / 8] >> (at % 8) & 1))
                data[i / 8] = static_cast<uint8_t>(data[i / 8] | 1 << (i % 8));
        }
    } else {
        data.resize(efuseSize(region), 0);
    }
    confirm(request, 0, Bytes{0, 0, stored.writesLeft, 0} + data);
}

void FakeDriver::answerEfuseWrite(const Request& request) {
    const Bytes& m = request.message;
    const uint16_t region = m.size() >= 6 ? get16(m.data() + 4) : 0;
    const bool force = m.size() > 10 && m[10] != 0;
    EfuseRegion stored = efuse(region);
    if (!stored.data.empty() && stored.writesLeft == 0 && !force) {
        Bytes first = stored.data;
        first.resize(6, 0);
        confirm(request, 7, Bytes(5, 0) + first);
        return;
    }
    Bytes data = m.size() >= 19 ? Bytes(m.begin() + 13, m.begin() + 19) : Bytes(6, 0);
    data.resize(efuseSize(region));
    setEfuse(region, data, stored.writesLeft > 0 ? stored.writesLeft - 1 : 0);
    confirm(request, 0);
}

void FakeDriver::setEfuse(uint16_t region, const Bytes& data, uint8_t writesLeft) {
    std::lock_guard<std::mutex> lock(mutex_);
    efuse_[region] = {data, writesLeft};
}

EfuseRegion FakeDriver::efuse(uint16_t region) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = efuse_.find(region);
    return found != efuse_.end() ? found->second : EfuseRegion{};
}

void FakeDriver::setMac(uint32_t which, const Bytes& address) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (which < macs_.size())
        macs_[which] = address;
}

Bytes FakeDriver::mac(uint32_t which) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return which < macs_.size() ? macs_[which] : Bytes(6, 0);
}

void FakeDriver::storeHwRegister(uint32_t address, uint32_t value) {
    std::lock_guard<std::mutex> lock(mutex_);
    hwRegisters_[address] = value;
}

uint32_t FakeDriver::hwRegister(uint32_t address) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = hwRegisters_.find(address);
    return found != hwRegisters_.end() ? found->second : 0;
}

void FakeDriver::configure(const std::function<void(DriverModel&)>& change) {
    std::lock_guard<std::mutex> lock(mutex_);
    change(model_);
}

DriverModel FakeDriver::model() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return model_;
}

void FakeDriver::script(uint16_t id, const ReplyScript& how) {
    std::lock_guard<std::mutex> lock(mutex_);
    scripts_[id] = how;
}

void FakeDriver::clearScript(uint16_t id) {
    std::lock_guard<std::mutex> lock(mutex_);
    scripts_.erase(id);
}

void FakeDriver::storeMemory(uint32_t address, const Bytes& bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (size_t i = 0; i < bytes.size(); ++i) memory_[address + static_cast<uint32_t>(i)] = bytes[i];
}

Bytes FakeDriver::memory(uint32_t address, size_t count) const {
    std::lock_guard<std::mutex> lock(mutex_);
    Bytes out(count, 0);
    for (size_t i = 0; i < count; ++i) {
        auto found = memory_.find(address + static_cast<uint32_t>(i));
        if (found != memory_.end())
            out[i] = found->second;
    }
    return out;
}

void FakeDriver::storeMemoryWord(uint32_t address, uint32_t value) {
    storeMemory(address, words({value}));
}

uint32_t FakeDriver::memoryWord(uint32_t address) const {
    return get32(memory(address, 4).data());
}

// Type 2 addresses bytes; types 1 and 3 number registers of one word each.
std::pair<uint32_t, uint32_t> FakeDriver::typedByte(uint32_t type, uint32_t address, size_t i) {
    const uint32_t offset = static_cast<uint32_t>(i);
    return {type, type == 2 ? address + offset : address * 4 + offset};
}

void FakeDriver::storeTyped(uint32_t type, uint32_t address, const Bytes& bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (size_t i = 0; i < bytes.size(); ++i) typed_[typedByte(type, address, i)] = bytes[i];
}

Bytes FakeDriver::typed(uint32_t type, uint32_t address, size_t count) const {
    std::lock_guard<std::mutex> lock(mutex_);
    Bytes out(count, 0);
    for (size_t i = 0; i < count; ++i) {
        auto found = typed_.find(typedByte(type, address, i));
        if (found != typed_.end())
            out[i] = found->second;
    }
    return out;
}

void FakeDriver::storeTypedWord(uint32_t type, uint32_t address, uint32_t value) {
    storeTyped(type, address, words({value}));
}

uint32_t FakeDriver::typedWord(uint32_t type, uint32_t address) const {
    return get32(typed(type, address, 4).data());
}

void FakeDriver::setBusMode(uint32_t mode) {
    std::lock_guard<std::mutex> lock(mutex_);
    busMode_ = mode;
}

uint32_t FakeDriver::busMode() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return busMode_;
}

}  // namespace xqvtest
