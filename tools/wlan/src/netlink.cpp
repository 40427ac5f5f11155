#include "netlink.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bytes.h"
#include "console.h"

namespace xqv {

const ErrorText kErrorTexts[11] = {
    {"BOOT_SUCCESS", ""},
    {"BOOT_ERR_DECODE", "Firmware error!"},
    {"BOOT_ERR_CHECKSUM", "Firmware error!"},
    {"BOOT_ERR_FILE_SIZE", "Firmware error!"},
    {"BOOT_ERR_BAD_OP", "Invalid operation!"},
    {"BOOT_ERR_CONNECTED", "XQV has already connected!"},
    {"BOOT_ERR_WLAN_MODE", "Please turn off WIFI!"},
    {"XQV_ERR_NOT_CONNECT", "Please connect first!"},
    {"XQV_ERR_IO_FAILED", "Try to solve it by reboot!"},
    {"XQV_ERR_DRIVER_HANG", "Try to solve it by reboot!"},
    {"XQV_ERR_CHECK_VERSION", "Please upgrade xqv cli version!"},
};

size_t framedLength(size_t messageLength) {
    return (messageLength + kNetlinkHeader + 3) & ~static_cast<size_t>(3);
}

size_t frameMessage(const uint8_t* message, size_t length, uint32_t pid, uint8_t* frame) {
    size_t total = framedLength(length);
    if (total > kMaxFrame)
        return 0;
    memset(frame, 0, total);
    putU32(frame, static_cast<uint32_t>(total));
    putU32(frame + 12, pid);
    if (length > 0)
        memcpy(frame + kNetlinkHeader, message, length);
    return total;
}

FrameCheck checkFrame(const uint8_t* frame, size_t stored, size_t received, const LinkAddress& sender) {
    FrameCheck check;
    if (sender.family != 16 || sender.port != 0) {
        check.fault = FrameFault::kNotFromKernel;
        return check;
    }
    if (received < kNetlinkHeader || stored < kNetlinkHeader) {
        check.fault = FrameFault::kTooShort;
        return check;
    }
    check.declaredLength = getU32(frame);
    if (check.declaredLength < kNetlinkHeader || check.declaredLength > received ||
        received - check.declaredLength > 3) {
        check.fault = FrameFault::kLengthMismatch;
        return check;
    }
    if (check.declaredLength - kNetlinkHeader < kMinMessage) {
        check.fault = FrameFault::kTooShort;
        return check;
    }
    check.payload = std::min<size_t>(check.declaredLength, stored) - kNetlinkHeader;
    return check;
}

Adapter::~Adapter() {
    adapter_close(this);
}

int adapter_connect(Adapter* adapter) {
    static const char* const kName = "adapter_connect";
    adapter_close(adapter);
    std::string why;
    std::unique_ptr<DriverLink> link = statora::makeBackend(kLinkVariable, kDriverLinks, &why);
    if (!link) {
        printErr("%s %s\n", kName, why.c_str());
        return -1;
    }
    adapter->pid = static_cast<uint32_t>(getpid());
    const char* step = "socket";
    if (link->open(adapter->pid, &step) != 0) {
        printErr("%s %s error(%d)!\n", kName, step, errno);
        return -1;
    }
    adapter->buffer = static_cast<uint8_t*>(malloc(kReceiveBuffer));
    if (!adapter->buffer) {
        printErr("%s malloc failed!\n", kName);
        return -1;
    }
    adapter->link = std::move(link);
    std::fill(std::begin(adapter->dropReported), std::end(adapter->dropReported), false);
    return 0;
}

void adapter_close(Adapter* adapter) {
    if (adapter->link)
        adapter->link->close();
    adapter->link.reset();
    free(adapter->buffer);
    adapter->buffer = nullptr;
}

int adapter_sendmsg(Adapter* adapter, const uint8_t* message, size_t length) {
    static const char* const kName = "adapter_sendmsg";
    if (!adapter || !adapter->link) {
        printErr("%s socket is not ready!\n", kName);
        return -1;
    }
    size_t total = framedLength(length);
    if (total > kMaxFrame) {
        printErr("%s msg len is too big(%zu)!\n", kName, total);
        return -1;
    }
    uint8_t* frame = static_cast<uint8_t*>(malloc(total));
    if (!frame) {
        printErr("%s malloc failed!\n", kName);
        return -12;
    }
    frameMessage(message, length, adapter->pid, frame);
    ssize_t sent = adapter->link->send(frame, total);
    free(frame);
    if (sent < 0)
        return -1;
    return static_cast<int>(sent) - static_cast<int>(kNetlinkHeader);
}

namespace {

// One line on standard error for the first drop of each kind in a run.
void reportDrop(Adapter* adapter, const FrameCheck& check, ssize_t received, const LinkAddress& sender) {
    bool& reported = adapter->dropReported[static_cast<int>(check.fault)];
    if (reported)
        return;
    reported = true;
    switch (check.fault) {
        case FrameFault::kNotFromKernel:
            printErr("adapter_recvmsg_nb: dropped a frame from family %u port %u, not the kernel\n",
                     sender.family, sender.port);
            break;
        case FrameFault::kTooShort:
            printErr("adapter_recvmsg_nb: dropped a frame of %zd bytes, too short for a message\n", received);
            break;
        case FrameFault::kLengthMismatch:
            printErr("adapter_recvmsg_nb: dropped a frame of %zd bytes whose header says %u\n", received,
                     check.declaredLength);
            break;
        case FrameFault::kNone:
            break;
    }
}

}  // namespace

int adapter_recvmsg_nb(Adapter* adapter, uint8_t* buffer, size_t capacity, int waitMs) {
    if (!adapter || !adapter->link) {
        printErr("%s socket is not ready!\n", "adapter_recvmsg_nb");
        return -1;
    }
    LinkAddress sender;
    ssize_t received = adapter->link->receive(adapter->buffer, kReceiveBuffer, &sender, waitMs);
    if (received < 0)
        return errno == EAGAIN ? 0 : -1;
    size_t stored = std::min(static_cast<size_t>(received), kReceiveBuffer);
    FrameCheck check = checkFrame(adapter->buffer, stored, static_cast<size_t>(received), sender);
    if (check.fault != FrameFault::kNone) {
        reportDrop(adapter, check, received, sender);
        return 0;
    }
    size_t count = std::min({capacity, kMaxReceivedPayload, check.payload});
    memcpy(buffer, adapter->buffer + kNetlinkHeader, count);
    return static_cast<int>(count);
}

}  // namespace xqv
