// A stand-in for the Wi-Fi driver behind the seqpacket link
// (KAVLON_XQV_LINK=seqpacket:PATH). It serves one tool at a time from its
// own thread, one run after the other: it parses the frames the tool sends,
// answers requests by id with what a test scripts, sends indications and
// hostile datagrams, and keeps the driver's CLI state record across runs.
// With emulateDriver() it answers as the driver and its firmware do (API
// context, CLI state, connect, disconnect, reconnect and soft reset, the SDD
// config, memory, MIB, bus-mode and register requests over a small store of
// bytes, the SDD element query from scripted elements, the SDD path query,
// the efuse regions, the MAC addresses, the hardware registers, and the
// PHY, power, calibration, tone, receive and transmit requests with
// scripted results).
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace xqvtest {

using Bytes = std::vector<uint8_t>;

// u32 words, little-endian.
Bytes words(std::initializer_list<uint32_t> values);
// u16 values, little-endian.
Bytes halfWords(const std::vector<uint16_t>& values);
// An element of an SDD file: its id, its length, its data.
Bytes sddElement(uint8_t id, const Bytes& data);
Bytes operator+(Bytes a, const Bytes& b);
// The bytes as a string (a file's content, a text compare).
std::string asText(const Bytes& bytes);
// A file's whole content as bytes.
Bytes readBytes(const std::string& path);
// An XQV message: its length (header included), its id, the body.
Bytes xqvMessage(uint16_t id, const Bytes& body = {});
// The same with any value in its length field.
Bytes xqvMessageClaiming(uint16_t length, uint16_t id, const Bytes& body = {});
// A netlink frame as the kernel sends it: nlmsg_len = 16 + payload, padded
// to a multiple of 4.
Bytes netlinkFrame(const Bytes& payload);
// A datagram of the seqpacket link: the sender's netlink address, then the
// frame.
Bytes datagramFrom(uint32_t port, const Bytes& frame, uint16_t family = 16);

// One datagram the tool sent.
struct Request {
    uint16_t family = 0;  // its destination address
    uint32_t port = 0;
    uint32_t frameLength = 0;  // bytes after the address
    uint32_t nlmsgLen = 0;
    uint16_t nlmsgType = 0;
    uint16_t nlmsgFlags = 0;
    uint32_t nlmsgSeq = 0;
    uint32_t nlmsgPid = 0;
    Bytes message;  // the XQV message, as long as its length field says

    uint16_t rawId() const;
    uint16_t id() const { return rawId() & 0x1FFF; }
    unsigned sequence() const { return rawId() >> 13; }
    uint32_t u32(size_t offset) const;
};

// What the emulated driver reports.
struct DriverModel {
    bool firmwareRunning = false;  // set by connect, cleared by disconnect
    uint32_t mibBase = 0x00800000;
    uint16_t apiVersion = 0x427;
    uint32_t version = 0x02000000;  // the driver's version word (2.0.0)
    std::string firmwareLabel = "XQV_FW_A09.2";
    bool bootAfterConnect = true;  // a boot indication follows the start-up
    uint16_t startupWindow = 0;
    uint16_t maxMessageSize = 1500;
    // The SDD file's path the path query (995) answers with, and the length
    // it claims (none: the path's).
    std::string sddPath;
    std::optional<uint32_t> sddPathLength;
};

// An efuse region as the emulated firmware keeps it.
struct EfuseRegion {
    Bytes data;  // empty: nothing written yet
    uint8_t writesLeft = 3;
};

// How the next answers to one request id differ from the driver's own.
struct ReplyScript {
    std::optional<uint32_t> status;  // the u32 at offset 4
    std::optional<size_t> length;    // the whole message, cut or padded with zeros
    bool silent = false;             // no answer at all
    int delayMs = 0;                 // before answering

    static ReplyScript withStatus(uint32_t status) {
        ReplyScript how;
        how.status = status;
        return how;
    }
    static ReplyScript cutTo(size_t length) {
        ReplyScript how;
        how.length = length;
        return how;
    }
};

class FakeDriver {
public:
    FakeDriver();
    ~FakeDriver();
    FakeDriver(const FakeDriver&) = delete;
    FakeDriver& operator=(const FakeDriver&) = delete;

    const std::string& path() const { return path_; }
    // The value of KAVLON_XQV_LINK that reaches this driver.
    std::string linkChoice() const { return "seqpacket:" + path_; }

    // Answers requests with this id (without sequence number); runs on the
    // driver's thread. Requests without a responder get no answer.
    using Responder = std::function<void(FakeDriver& driver, const Request& request)>;
    void on(uint16_t id, Responder responder);

    // Sends one XQV message to the tool. After a start-up indication with a
    // window, messages other than boot and exception indications carry the
    // driver's sequence number.
    void send(uint16_t id, const Bytes& body = {});
    // The confirm of `request`: status at 4, results from 8.
    void confirm(const Request& request, uint32_t status, const Bytes& results = {});
    // Any answer to `request`, as its script for the request's id says.
    void answer(const Request& request, uint16_t id, const Bytes& body);
    void sendBoot(uint32_t state, uint32_t result);
    void sendStartup(uint16_t window);
    // A datagram exactly as given.
    void sendDatagram(const Bytes& datagram);

    std::vector<Request> requests() const;
    std::vector<Request> requestsWithId(uint16_t id) const;
    bool waitForRequests(size_t count, int timeoutMs = 5000) const;
    // Connections accepted so far (one per run of the tool).
    int connections() const;
    bool waitForConnections(int count, int timeoutMs = 5000) const;
    // True while a tool is connected.
    bool connected() const;

    // The CLI state record the driver keeps between runs.
    std::array<uint8_t, 50> cliState() const;
    void setCliState(const std::array<uint8_t, 50>& record);

    // Answers as the driver from now on; on() still replaces the answer to
    // any one id, and respondAsDriver() gives the driver's own.
    void emulateDriver();
    void respondAsDriver(const Request& request);
    void configure(const std::function<void(DriverModel&)>& change);
    DriverModel model() const;
    void script(uint16_t id, const ReplyScript& how);
    void clearScript(uint16_t id);

    // The firmware's memory (requests 0, 1, 38, 58) and the spaces of the
    // register-type requests (1014, 1015): memory and type 2 by byte
    // address, types 1 and 3 by register number (a word each); unset bytes
    // are 0.
    void storeMemory(uint32_t address, const Bytes& bytes);
    Bytes memory(uint32_t address, size_t count) const;
    void storeMemoryWord(uint32_t address, uint32_t value);
    uint32_t memoryWord(uint32_t address) const;
    void storeTyped(uint32_t type, uint32_t address, const Bytes& bytes);
    Bytes typed(uint32_t type, uint32_t address, size_t count) const;
    void storeTypedWord(uint32_t type, uint32_t address, uint32_t value);
    uint32_t typedWord(uint32_t type, uint32_t address) const;
    void setBusMode(uint32_t mode);
    uint32_t busMode() const;

    // What the emulated firmware confirms a request with after its status:
    // zeros of the right size until set. The transmit request (70) answers
    // with its counters at 16 and 20 and the invalid-operation flag at 24
    // (transmitResults), the receive request (75) with its counters for any
    // command but the start, the PA detector reading (763) with five values, or
    // seven for the longer request of revision-10 firmware.
    void setResults(uint16_t id, const Bytes& results);
    Bytes results(uint16_t id) const;
    static Bytes transmitResults(uint32_t txed, uint32_t acked, uint32_t invalid = 0);
    // The SDD elements the driver holds for the element query (1017); the
    // length word it sends may claim more than the data it holds. A
    // missing element is confirmed with length 0.
    void setSddElement(uint8_t id, const Bytes& data);
    void setSddElement(uint8_t id, const Bytes& data, uint32_t declaredLength);
    // The efuse regions of the read (43) and write (44) requests. A read of
    // a region holding nothing is confirmed with status 6; a write without
    // the force flag to a region holding data with no writes left with
    // status 7 and the stored bytes at 13; any other write stores its 6
    // bytes and counts one write. The user area holds 83 bytes read by bit.
    void setEfuse(uint16_t region, const Bytes& data, uint8_t writesLeft = 3);
    EfuseRegion efuse(uint16_t region) const;
    // The MAC addresses of requests 55 and 56 (0 source, 1 destination, 2
    // BSSID), and the hardware registers of requests 7 and 8.
    void setMac(uint32_t which, const Bytes& address);
    Bytes mac(uint32_t which) const;
    void storeHwRegister(uint32_t address, uint32_t value);
    uint32_t hwRegister(uint32_t address) const;
    // The crystal frequency offset register (its low byte follows MIB 296).
    static constexpr uint32_t kFreqOffsetRegister = 0x0AC8015C;

    // The body of a start-up indication (the message from offset 4).
    static Bytes startupBody(uint16_t window, const DriverModel& model);

private:
    void serve();
    void receiveFrom(int client);
    void sendLocked(const Bytes& datagram);
    static std::pair<uint32_t, uint32_t> typedByte(uint32_t type, uint32_t address, size_t i);
    void answerEfuseRead(const Request& request);
    void answerEfuseWrite(const Request& request);

    std::string path_;
    int listener_ = -1;
    int wake_ = -1;
    int client_ = -1;
    bool stopping_ = false;
    bool numbering_ = false;
    unsigned sequence_ = 0;
    int connections_ = 0;
    std::vector<Request> requests_;
    std::map<uint16_t, Responder> responders_;
    std::array<uint8_t, 50> cliState_{};
    DriverModel model_;
    std::map<uint16_t, ReplyScript> scripts_;
    std::map<uint32_t, uint8_t> memory_;
    std::map<std::pair<uint32_t, uint32_t>, uint8_t> typed_;
    std::map<uint16_t, Bytes> results_;
    std::map<uint8_t, std::pair<Bytes, uint32_t>> sddElements_;
    std::map<uint16_t, EfuseRegion> efuse_;
    std::array<Bytes, 3> macs_{Bytes(6, 0), Bytes(6, 0), Bytes(6, 0)};
    std::map<uint32_t, uint32_t> hwRegisters_;
    uint32_t busMode_ = 0;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::thread thread_;
};

}  // namespace xqvtest
