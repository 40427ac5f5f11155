#include "target.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstring>
#include <new>

#include "bytes.h"
#include "console.h"

namespace xqv {

namespace {

using std::chrono::milliseconds;

constexpr size_t kChunkHeader = 12;
constexpr uint32_t kChunkFirst = 1;
constexpr uint32_t kChunkLast = 2;
constexpr uint32_t kChunkRemote = 4;
constexpr uint32_t kImageRemote = 8;

void print(Target* target, const char* format, ...) __attribute__((format(printf, 2, 3)));
void print(Target* target, const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (target && target->print)
        target->print(text);
    else
        printOut("%s", text);
}

void sleepMs(int ms) {
    std::this_thread::sleep_for(milliseconds(ms));
}

// The hint printed for a boot indication's nonzero result.
const char* bootHint(uint32_t result) {
    switch (result) {
        case 5:
            return "XQV has already connected!";
        case 6:
            return "Please turn off WIFI!";
        case 7:
            return "XQV not connect,please connect first!";
        case 8:
        case 9:
            return "Try to solve it by reboot!";
        case 10:
            return "Please upgrade xqv cli version!";
        default:
            return nullptr;
    }
}

// One message at the start of the buffer, `buffered` bytes received.
void handleMessage(Link* link, size_t buffered) {
    uint8_t* message = link->buffer;
    const uint16_t length = getU16(message);
    uint16_t id = getU16(message + 2);
    if (length < kMinMessage || length > kMaxMessage) {
        note("Invalid Message Length 0x%04x\n", length);
        return;
    }
    if (buffered < length) {
        print(link->owner, "Warning:Buffer overflow!\n");
        print(link->owner, "data length:%d \tbuffer length:%u MsgId = 0x%08x\n", length,
              static_cast<unsigned>(buffered), id);
        return;  // nothing may be read past the bytes received
    }
    const uint16_t id13 = id & kIdMask;
    if ((id13 & 0xC00) != kIndicationBit && (id13 & 0xC00) != kConfirmBit) {
        note("Wrong Message Id 0x%04x\n", id);
        return;
    }
    if (id13 == kIdBootInd) {
        if (length < 12) {
            if (!link->shortBootReported)
                printErr("receive thread: dropped a boot indication of %u bytes, too short for its state\n",
                         length);
            link->shortBootReported = true;
            return;
        }
        link->owner->bootIndicationSeen = true;
        link->bootSeen = true;
        const uint32_t state = getU32(message + 4);
        const uint32_t result = getU32(message + 8);
        if (state == 3 && result == 0) {
            link->firmwareReady = true;
            return;
        }
        if (state == 4)
            link->sddAccepted = result == 0;
        if (state == 0 && result == 0) {
            link->firmwareReady = false;
            putU16(message + 2, kIdDisconnected);
            link->callback(link->context, message);
            return;
        }
        if (result == 0)
            return;
        if (const char* hint = bootHint(result))
            print(link->owner, "%s\n", hint);
        else
            print(link->owner, "Driver Unkown error(%d)!\n", static_cast<int>(result));
        link->callback(link->context, message);
        return;
    }
    if (!link->callback)
        return;
    if (id13 == kIdStartupInd) {
        link->window = length >= 6 ? getU16(message + 4) : 0;
        link->sent = 0;
        link->confirmed = 0;
        link->received = 0;
        if (length >= 20 && (getU16(message + 18) >> 8) != 0x04)
            note("Wrong firmware API version %04x\n", getU16(message + 18));
    }
    if (link->window != 0 && id13 != kIdExceptionInd) {
        const unsigned sequence = id >> kSequenceShift;
        const unsigned expected = link->received & 7;
        if (sequence != expected)
            note("Wrong message sequence number %04x %04x\n", sequence, expected);
        ++link->received;
        if (id & kConfirmBit)
            ++link->confirmed;
    }
    putU16(message + 2, id13);
    link->callback(link->context, message);
}

void receiveThread(Link* link) {
    while (!link->stopRequest) {
        link->resetRequest = false;  // each receive starts with an empty buffer anyway
        int received = adapter_recvmsg_nb(link->adapter, link->buffer, sizeof link->buffer, kReceiveWaitMs);
        if (received < 0) {
            // The link failed: try again a little later, still honouring a stop.
            for (int waited = 0; waited < kReceiveWaitMs && !link->stopRequest; waited += 10) sleepMs(10);
            continue;
        }
        if (received > 3)
            handleMessage(link, static_cast<size_t>(received));
    }
}

int linkSend(Link* link, uint8_t* message, int retry) {
    // Waits while the window is full; a start-up indication may open or
    // close it meanwhile.
    for (;;) {
        const uint16_t window = link->window;
        const auto outstanding = static_cast<int32_t>(link->sent - link->confirmed);
        if (window == 0 || outstanding < window)
            break;
        if (link->stopRequest)
            return 2;
        sleepMs(1);
    }
    if (link->window != 0) {
        if (retry == 1 && link->sent > 0)
            --link->sent;  // the retried message keeps its sequence number
        const uint16_t id = getU16(message + 2) & kIdMask;
        putU16(message + 2, static_cast<uint16_t>(id | (link->sent << kSequenceShift)));
        ++link->sent;
    }
    if (adapter_sendmsg(link->adapter, message, getU16(message)) <= 0) {
        print(link->owner, "Driver exception!Please check!!\n");
        return 0;
    }
    return 1;
}

// Waits for a boot indication: 1 when one came.
int bootWait(Link* link) {
    for (int check = 0; check < 3; ++check) {
        for (int waited = 0; waited < link->bootWaitMs && !link->bootSeen; waited += 10)
            sleepMs(std::min(10, link->bootWaitMs - waited));
        if (link->bootSeen)
            return 1;
    }
    link->resetRequest = true;
    note("The UART boot loader is not running\n");
    return 0;
}

bool sendControl(Link* link, uint16_t id) {
    uint8_t message[4];
    putU16(message, sizeof message);
    putU16(message + 2, id);
    return linkSend(link, message, 0) != 0;
}

bool sendReboot(Link* link) {
    print(link->owner, "Requsting firmware to reboot board\n");
    return sendControl(link, kIdReboot);
}

// An image record: u32 flags, u32 size, then the bytes.
struct Image {
    uint32_t flags = 0;
    uint32_t size = 0;
    const uint8_t* bytes = nullptr;
};

bool readImage(const void* data, size_t length, Image* image) {
    if (!data || length < 8)
        return false;
    const auto* record = static_cast<const uint8_t*>(data);
    image->flags = getU32(record);
    image->size = getU32(record + 4);
    image->bytes = record + 8;
    return image->size <= length - 8;
}

// Reboots the target up to twice until it reports a boot.
bool rebootForDownload(Link* link) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt > 0)
            note("Trying again...\n");
        link->bootSeen = false;
        link->firmwareReady = false;
        link->sddAccepted = false;
        if (sendReboot(link) && bootWait(link))
            return true;
    }
    note("Kindly Reboot the versatile board!\n");
    return false;
}

bool sendChunks(Link* link, const Image& image, uint16_t id, const char* remainingNote) {
    uint8_t chunk[kChunkHeader + kChunkData];
    for (uint32_t offset = 0; offset < image.size;) {
        const uint32_t count = std::min<uint32_t>(kChunkData, image.size - offset);
        uint32_t flags = 0;
        if (offset + count == image.size)
            flags = kChunkLast;
        else if (offset == 0)
            flags = kChunkFirst;
        if (image.flags & kImageRemote)
            flags |= kChunkRemote;
        putU16(chunk, static_cast<uint16_t>(count + kChunkHeader));
        putU16(chunk + 2, id);
        putU32(chunk + 4, offset);
        putU32(chunk + 8, flags);
        memcpy(chunk + kChunkHeader, image.bytes + offset, count);
        if (!linkSend(link, chunk, 0))
            return false;
        offset += count;
        note(remainingNote, static_cast<int>(image.size - offset));
    }
    return true;
}

// A firmware or SDD download of an image record. The firmware's result is
// the last boot wait's; an SDD download succeeds once its chunks are sent.
int download(Link* link, const void* data, size_t length, bool sdd) {
    Image image;
    if (!readImage(data, length, &image))
        return 0;
    if (image.size == 0)
        return 1;
    const bool prepared = link->firmwareReady || link->sddAccepted || (sdd && link->bootSeen);
    if (!prepared && !rebootForDownload(link))
        return 0;
    link->bootSeen = false;
    if (!sendChunks(link, image, sdd ? kIdSddChunk : kIdFirmwareChunk,
                    sdd ? "\rSDD Download Remaining = %07d bytes" : "\rFW Download Remaining = %07d bytes\n"))
        return 0;
    const int booted = bootWait(link);
    if (!sdd)
        return booted;
    if (!link->sddAccepted)
        note("Target SDD Send Failed, Reporting success for FPGA compatibility! This is OK for FPGA only\n");
    return 1;
}

int linkDriverRequest(Link* link, uint8_t id, void* data, size_t length) {
    print(link->owner, "target_driver_request:  MsgId: 0x%x\n", id);
    switch (id) {
        case kRequestDownloadFirmware:
            return download(link, data, length, false);
        case kRequestDownloadSdd:
            return download(link, data, length, true);
        case kRequestReboot:
            return sendReboot(link) ? bootWait(link) : 0;
        case kRequestReconnect:
            print(link->owner, "Sending BOOT Indication to indicate Reconnect\n");
            return sendControl(link, kIdReconnect) ? bootWait(link) : 0;
        default:
            note("Ignoring all the driver requests...except start\n");
            if (data)
                memset(data, 0, length);
            return 1;
    }
}

void destroyLink(Link* link) {
    Link_RequestStop(link);
    if (link->thread.joinable())
        link->thread.join();
    link->callback = nullptr;
    delete link;
}

}  // namespace

void Link_RequestStop(Link* link) {
    link->stopRequest = true;
}

Target* Target_Create() {
    return new (std::nothrow) Target;
}

int Target_Init(Target* target, const TargetConfig* config, ReceiveCallback callback, void* context) {
    if (!target)
        return 0;
    if (!callback) {
        note("Target_Init(), no receive callback.\n");
        return 0;
    }
    if (!config) {
        note("Target_Init(), null pCfg.\n");
        return 0;
    }
    if ((config->hiApiVersion >> 8) != 0x04) {
        note("Target_Init(), incompatible HI API version.\n");
        return 0;
    }
    Link* link = new (std::nothrow) Link;
    if (!link) {
        note("Target_Init(): Error Insufficient memory for TargetUart_Create()\n");
        return 0;
    }
    target->print = config->print;
    target->connectionType = config->connectionType;
    link->owner = target;
    link->adapter = config->adapter;
    link->callback = callback;
    link->context = context;
    link->bootWaitMs = config->bootWaitMs;
    link->stopRequest = false;
    target->link = link;
    target->driver_request = linkDriverRequest;
    target->send = linkSend;
    try {
        link->thread = std::thread(receiveThread, link);
    } catch (const std::exception&) {
        print(target, "Create pthread error!\n");
    }
    return 1;
}

void Target_Destroy(Target* target) {
    if (!target)
        return;
    if (target->link)
        destroyLink(target->link);
    target->link = nullptr;
    target->driver_request = nullptr;
    target->send = nullptr;
    delete target;
}

int Target_SendToAdapter(Target* target, uint8_t* message, int retry) {
    if (!target || !target->send || !target->link) {
        note("Target_SendToAdapter(): not initialised\n");
        return 0;
    }
    return target->send(target->link, message, retry);
}

int Target_Request(Target* target, uint32_t requestId, void* data, size_t length) {
    print(target, "Target_Request\n");
    if (!target || !target->driver_request || !target->link) {
        note("Target_Request(): not initialised\n");
        return 0;
    }
    return target->driver_request(target->link, static_cast<uint8_t>(requestId), data, length);
}

}  // namespace xqv
