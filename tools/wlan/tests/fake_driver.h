// A stand-in for the Wi-Fi driver behind the seqpacket link
// (KAVLON_XQV_LINK=seqpacket:PATH). It serves one tool at a time from its
// own thread, one run after the other: it parses the frames the tool sends,
// answers requests by id with what a test scripts, sends indications and
// hostile datagrams, and keeps the driver's CLI state record across runs.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace xqvtest {

using Bytes = std::vector<uint8_t>;

// u32 words, little-endian.
Bytes words(std::initializer_list<uint32_t> values);
Bytes operator+(Bytes a, const Bytes& b);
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
    void sendBoot(uint32_t state, uint32_t result);
    void sendStartup(uint16_t window);
    // A datagram exactly as given.
    void sendDatagram(const Bytes& datagram);

    std::vector<Request> requests() const;
    bool waitForRequests(size_t count, int timeoutMs = 5000) const;
    // Connections accepted so far (one per run of the tool).
    int connections() const;
    bool waitForConnections(int count, int timeoutMs = 5000) const;
    // True while a tool is connected.
    bool connected() const;

    // The CLI state record the driver keeps between runs.
    std::array<uint8_t, 50> cliState() const;
    void setCliState(const std::array<uint8_t, 50>& record);

private:
    void serve();
    void receiveFrom(int client);
    void sendLocked(const Bytes& datagram);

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
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::thread thread_;
};

}  // namespace xqvtest
