// The target layer: the link to the driver with its receive thread, the send
// path with sequence numbers and a flow-control window, and the driver
// requests (reboot, reconnect, firmware and SDD downloads).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "netlink.h"

namespace xqv {

// Receives each message the receive thread passes on; its u16 length never
// exceeds the bytes behind `message`. Runs on the receive thread.
using ReceiveCallback = void (*)(void* context, const uint8_t* message);
using PrintFunction = std::function<void(const char* text)>;

struct TargetConfig {
    PrintFunction print;  // none: the text on standard output
    int connectionType = 0;
    std::string remoteName;
    uint16_t hiApiVersion = 0;  // its high byte must be 0x04
    uint16_t uartPort = 0;
    uint16_t tcpPort = 0;
    std::string uartConfig;
    Adapter* adapter = nullptr;  // the link to the driver
    int bootWaitMs = 1000;       // pause before each of the boot wait's 3 checks
};

// Driver requests (low 8 bits of the request id).
constexpr uint8_t kRequestDownloadFirmware = 1;
constexpr uint8_t kRequestReboot = 2;
constexpr uint8_t kRequestDownloadSdd = 8;
constexpr uint8_t kRequestReconnect = 18;

constexpr size_t kLinkBuffer = 3000;
constexpr int kReceiveWaitMs = 100;  // longest wait of one receive
constexpr size_t kChunkData = 1024;

struct Target;

struct Link {
    Target* owner = nullptr;
    Adapter* adapter = nullptr;
    std::atomic<bool> resetRequest{false};
    std::atomic<bool> stopRequest{false};
    std::atomic<bool> bootSeen{false};
    std::atomic<bool> firmwareReady{false};
    std::atomic<bool> sddAccepted{false};
    std::atomic<uint16_t> window{0};  // 0: no flow control
    std::atomic<uint32_t> sent{0};
    std::atomic<uint32_t> confirmed{0};
    std::atomic<uint32_t> received{0};
    ReceiveCallback callback = nullptr;
    void* context = nullptr;
    int bootWaitMs = 1000;
    bool shortBootReported = false;  // receive thread only
    uint8_t buffer[kLinkBuffer];
    std::thread thread;
};

struct Target {
    PrintFunction print;
    int connectionType = 0;
    int (*driver_request)(Link* link, uint8_t id, void* data, size_t length) = nullptr;
    int (*send)(Link* link, uint8_t* message, int retry) = nullptr;
    Link* link = nullptr;
    // Set by every boot indication, never cleared; the connect step waits
    // for it.
    std::atomic<bool> bootIndicationSeen{false};
};

// A new target, or none when out of memory.
Target* Target_Create();
// 1 on success (the receive thread runs), 0 on failure.
int Target_Init(Target* target, const TargetConfig* config, ReceiveCallback callback, void* context);
// Stops and joins the receive thread and frees the target.
void Target_Destroy(Target* target);
// Sends one message (its id gets the sequence number under flow control).
// Nonzero on success; 2 when a stop request freed a sender held by the
// window.
int Target_SendToAdapter(Target* target, uint8_t* message, int retry);
// A driver request with its data (for downloads the image record: u32
// flags, u32 size, then the bytes, `length` bytes in all).
int Target_Request(Target* target, uint32_t requestId, void* data, size_t length);

// The stop request of destroying a link: the receive thread ends and a
// sender held by the window returns 2.
void Link_RequestStop(Link* link);

}  // namespace xqv
