#include "api.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>
#include <stdexcept>

#include "api_internal.h"
#include "bytes.h"
#include "console.h"

namespace xqv {

namespace {

void defaultPrint(void*, const char* text) {
    printOut("%s", text);
}

void ignoreIndication(void*, const uint8_t*) {}

void print(const XqvApiContext* ctx, const char* text) {
    ctx->print(ctx->userContext, text);
}

// Copies `text` into a field of `size` bytes, cut and terminated; none
// clears it.
void copyField(char* field, size_t size, const char* text) {
    memset(field, 0, size);
    if (text)
        strncpy(field, text, size - 1);
}

int setPath(XqvApiContext* ctx, char* field, size_t size, const char* path) {
    if (!ctx)
        return kResultNoContext;
    copyField(field, size, path);
    return kResultOk;
}

}  // namespace

// ---- Set-up

XqvApiContext* XQV_Create(void* userContext, PrintCallback printCallback) {
    auto* ctx = new (std::nothrow) XqvApiContext;
    if (!ctx)
        return nullptr;
    if (sem_init(&ctx->confirm, 0, 0) != 0) {
        delete ctx;
        return nullptr;
    }
    ctx->userContext = userContext;
    ctx->print = printCallback ? printCallback : defaultPrint;
    ctx->print2 = ctx->print;
    ctx->indication = ignoreIndication;
    return ctx;
}

int XQV_SetFirmwarePath(XqvApiContext* ctx, const char* path) {
    return setPath(ctx, ctx ? ctx->firmwarePath : nullptr, kPathSize, path);
}

int XQV_SetSDDPath(XqvApiContext* ctx, const char* path) {
    return setPath(ctx, ctx ? ctx->sddPath : nullptr, kFilePathSize, path);
}

int XQV_SetBootLoaderPath(XqvApiContext* ctx, const char* path) {
    return setPath(ctx, ctx ? ctx->bootLoaderPath : nullptr, kFilePathSize, path);
}

int XQV_SetUARTCfg(XqvApiContext* ctx, const char* text) {
    if (!ctx)
        return kResultNoContext;
    copyField(ctx->uartConfig, sizeof ctx->uartConfig, text);
    return text ? kResultOk : kResultInvalidParameter;
}

int XQV_SetConnectionType(XqvApiContext* ctx, int type) {
    if (!ctx)
        return kResultNoContext;
    if (type < 1 || type > 5) {
        ctx->print2(ctx->userContext, "XQV_SetConnectionType(): ERROR: Invalid connection type!\n");
        return kResultInvalidParameter;
    }
    ctx->connectionType = type;
    return kResultOk;
}

int XQV_SetUartPort(XqvApiContext* ctx, uint16_t port) {
    if (!ctx)
        return kResultNoContext;
    ctx->uartPort = port;
    return kResultOk;
}

int XQV_SetTcpPort(XqvApiContext* ctx, uint16_t port) {
    if (!ctx)
        return kResultNoContext;
    ctx->tcpPort = port;
    return kResultOk;
}

int XQV_SetRemoteMachineName(XqvApiContext* ctx, const char* name) {
    return setPath(ctx, ctx ? ctx->remoteName : nullptr, kPathSize, name);
}

int XQV_SetCallbackFunction(XqvApiContext* ctx, IndicationCallback callback) {
    if (!ctx)
        return kResultNoContext;
    ctx->indication = callback ? callback : ignoreIndication;
    return kResultOk;
}

void XQV_Stop(XqvApiContext* ctx) {
    if (!ctx)
        return;
    Target_Destroy(ctx->target);
    ctx->target = nullptr;
    if (ctx->ownAdapter)
        adapter_close(ctx->ownAdapter.get());
    XQV_Destroy(ctx);
}

void XQV_Destroy(XqvApiContext* ctx) {
    if (!ctx)
        return;
    sem_destroy(&ctx->confirm);
    delete ctx;
}

int XQV_GetApiVersion(XqvApiContext* ctx, uint16_t* out) {
    if (!ctx)
        return kResultNoContext;
    if (!out)
        return kResultInvalidParameter;
    *out = kApiVersion;
    return kResultOk;
}

int XQV_GetFwApiVersion(XqvApiContext* ctx, uint16_t* out) {
    if (!ctx)
        return kResultNoContext;
    if (!out)
        return kResultInvalidParameter;
    if (!ctx->firmwareRunning)
        return kResultFirmwareNotRunning;
    *out = ctx->firmwareApiVersion;
    return kResultOk;
}

int XQV_CheckFwDllCompatibility(XqvApiContext* ctx, bool* out) {
    uint16_t version = 0;
    int result = XQV_GetFwApiVersion(ctx, out ? &version : nullptr);
    if (result == kResultOk)
        *out = version == kApiVersion;
    return result;
}

int XQV_GetDllLabel(XqvApiContext* ctx, char* out) {
    if (!ctx)
        return kResultNoContext;
    if (!out)
        return kResultInvalidParameter;
    memcpy(out, kApiLabel, kApiLabelSize);
    return kResultOk;
}

int XQV_GetFirmwareLabel(XqvApiContext* ctx, char* out) {
    if (!ctx)
        return kResultNoContext;
    if (!out)
        return kResultInvalidParameter;
    memcpy(out, ctx->firmwareLabel, kFirmwareLabelSize);
    return kResultOk;
}

int XQV_SetRequestTiming(XqvApiContext* ctx, int retries, uint32_t timeoutMs) {
    if (!ctx)
        return kResultNoContext;
    if (retries < 0)
        return kResultInvalidParameter;
    ctx->attempts = retries + 1;
    ctx->timeoutMs = timeoutMs;
    return kResultOk;
}

int XQV_GetRequestTiming(XqvApiContext* ctx, int* retries, uint32_t* timeoutMs) {
    if (!ctx)
        return kResultNoContext;
    if (retries)
        *retries = ctx->attempts - 1;
    if (timeoutMs)
        *timeoutMs = ctx->timeoutMs;
    return kResultOk;
}

int Adapter_CreateTarget(XqvApiContext* ctx) {
    if (!ctx)
        return kResultNoContext;
    Target* target = Target_Create();
    if (!target)
        return kResultNoMemory;
    TargetConfig config;
    config.print = [ctx](const char* text) { print(ctx, text); };
    config.connectionType = ctx->connectionType;
    config.remoteName = ctx->remoteName;
    config.hiApiVersion = kApiVersion;
    config.uartPort = ctx->uartPort;
    config.tcpPort = ctx->tcpPort;
    config.uartConfig = ctx->uartConfig;
    config.adapter = ctx->adapter;
    config.bootWaitMs = ctx->bootWaitMs;
    if (!Target_Init(target, &config, Adapter_Receive, ctx)) {
        Target_Destroy(target);
        return kResultNoMemory;
    }
    ctx->target = target;
    return kResultOk;
}

// ---- Request core

Message::Message(uint16_t id, size_t length) : bytes_(std::max<size_t>(length, kMinMessage), 0) {
    putU16(bytes_.data(), static_cast<uint16_t>(bytes_.size()));
    putU16(bytes_.data() + 2, id);
}

uint8_t* Message::room(size_t at, size_t count) {
    if (at > bytes_.size() || count > bytes_.size() - at)
        throw std::out_of_range("xqv::Message field beyond the message");
    return bytes_.data() + at;
}

Message& Message::u8(size_t at, uint8_t value) {
    *room(at, 1) = value;
    return *this;
}

Message& Message::u16(size_t at, uint16_t value) {
    putU16(room(at, 2), value);
    return *this;
}

Message& Message::u32(size_t at, uint32_t value) {
    putU32(room(at, 4), value);
    return *this;
}

Message& Message::bytes(size_t at, const void* data, size_t count) {
    if (count > 0)
        memcpy(room(at, count), data, count);
    return *this;
}

uint16_t Message::id() const {
    return getU16(bytes_.data() + 2);
}

namespace detail {

void expect(XqvApiContext* ctx, uint16_t id, size_t capacity) {
    // A confirm that came after its request stopped waiting left a post.
    while (sem_trywait(&ctx->confirm) == 0) {
    }
    std::lock_guard<std::mutex> lock(ctx->replyLock);
    ctx->MsgReceivedSize = 0;
    ctx->expectedId = id;
    ctx->receiveCapacity = std::min(capacity, kMaxMessage);
}

bool waitForReply(XqvApiContext* ctx, uint32_t seconds) {
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += static_cast<time_t>(seconds);
    for (;;) {
        if (sem_clockwait(&ctx->confirm, CLOCK_MONOTONIC, &deadline) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

void stopExpecting(XqvApiContext* ctx) {
    std::lock_guard<std::mutex> lock(ctx->replyLock);
    ctx->receiveCapacity = 0;
}

size_t takeReply(XqvApiContext* ctx, uint8_t* reply) {
    std::lock_guard<std::mutex> lock(ctx->replyLock);
    ctx->receiveCapacity = 0;
    const size_t size = ctx->MsgReceivedSize;
    if (size > 0)
        memcpy(reply, ctx->receiveBuffer, size);
    return size;
}

int exchange(XqvApiContext* ctx, uint8_t* request, uint8_t* reply, size_t capacity, uint16_t expected,
             const char* name, const char* timeoutText, size_t* received) {
    std::lock_guard<std::mutex> serial(ctx->requestLock);
    if (received)
        *received = 0;
    expect(ctx, expected, capacity);
    for (int attempt = 0; attempt < std::max(ctx->attempts, 1); ++attempt) {
        if (!ctx->target || Target_SendToAdapter(ctx->target, request, attempt > 0 ? 1 : 0) != 1) {
            stopExpecting(ctx);
            ctx->firmwareRunning = false;
            Target_Destroy(ctx->target);
            ctx->target = nullptr;
            return kResultSendFailed;
        }
        // The time-out counts whole seconds.
        if (waitForReply(ctx, ctx->timeoutMs / 1000))
            break;
        apiPrint(ctx, "%s", timeoutText);
    }
    const size_t size = takeReply(ctx, reply);
    if (size == 0) {
        apiPrint(ctx, "%s pXqvApiContext->MsgReceivedSize == 0\n", name);
        return kResultNoData;
    }
    if (received)
        *received = size;
    if ((getU16(reply + 2) & kIdMask) == kIdBootInd)
        return size >= 12 ? static_cast<int>(getU32(reply + 8)) : kResultNoData;
    return kResultOk;
}

}  // namespace detail

int Adapter_Request(XqvApiContext* ctx, uint8_t* request, uint8_t* reply, size_t capacity, size_t* received) {
    if (!ctx)
        return kResultNoContext;
    if (!ctx->firmwareRunning) {
        apiPrint(ctx, "XQV_API_FW_NOT_RUNNING!\n");
        return kResultFirmwareNotRunning;
    }
    const uint16_t expected = (getU16(request + 2) & kIdMask) | kConfirmBit;
    return detail::exchange(ctx, request, reply, capacity, expected, "Adapter_Request",
                            "Wait for cnf timed out!\n", received);
}

void Adapter_Receive(void* context, const uint8_t* message) {
    auto* ctx = static_cast<XqvApiContext*>(context);
    const uint16_t length = getU16(message);
    if (length > kMaxMessage)
        return;
    const uint16_t id = getU16(message + 2) & kIdMask;
    bool taken = false;
    {
        std::lock_guard<std::mutex> lock(ctx->replyLock);
        if (ctx->receiveCapacity != 0 && (id == ctx->expectedId || id == kIdBootInd)) {
            if (length <= ctx->receiveCapacity) {
                memcpy(ctx->receiveBuffer, message, length);
                ctx->MsgReceivedSize = length;
            } else {
                note("Dropped a reply of %u bytes, %zu expected at most\n", length, ctx->receiveCapacity);
            }
            ctx->receiveCapacity = 0;
            taken = true;
        }
    }
    if (taken) {
        if (id == kIdStartupInd) {
            ctx->firmwareRunning = true;
            ctx->indication(ctx->userContext, message);
        }
        sem_post(&ctx->confirm);
        return;
    }
    if (id == kIdExceptionInd)
        note("Exception indication received\n");
    else if (id == kIdTraceInd)
        note("Trace indication received\n");
    ctx->indication(ctx->userContext, message);
}

bool replyHolds(const char* operation, size_t received, size_t needed) {
    if (received >= needed)
        return true;
    printErr("%s: reply of %zu bytes, %zu needed\n", operation, received, needed);
    return false;
}

int Adapter_Call(XqvApiContext* ctx, const char* operation, Message& request, uint8_t* reply, size_t capacity,
                 size_t needed, size_t* received) {
    size_t got = 0;
    int result = Adapter_Request(ctx, request.data(), reply, capacity, &got);
    if (received)
        *received = got;
    if (result == kResultOk) {
        if (!replyHolds(operation, got, 8))
            result = kResultNoData;
        else if ((result = static_cast<int>(getU32(reply + 4))) == kResultOk &&
                 !replyHolds(operation, got, needed))
            result = kResultNoData;
    }
    return reported(ctx, operation, result);
}

int Adapter_Send(XqvApiContext* ctx, const char* operation, Message& request) {
    uint8_t reply[64];
    return Adapter_Call(ctx, operation, request, reply, sizeof reply, 8);
}

void apiPrint(const XqvApiContext* ctx, const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    print(ctx, text);
}

void report_result(const XqvApiContext* ctx, int code, const char* operation) {
    if (code == 0)
        return;
    char text[512];
    if (code >= 11 || code < 0) {
        snprintf(text, sizeof text, "%s failed (%d:unknown error)\n", operation, code);
    } else if (ctx) {
        snprintf(text, sizeof text, "%s failed (%d:%s\t%s)\n", operation, code, kErrorTexts[code].name,
                 kErrorTexts[code].hint);
    } else {
        snprintf(text, sizeof text, "XQV_API: ERROR: %s(): ErrCode:%d, %s\t %s)\n", operation, code,
                 kErrorTexts[code].name, kErrorTexts[code].hint);
    }
    if (ctx)
        print(ctx, text);
    else
        printOut("%s", text);
}

int reported(const XqvApiContext* ctx, const char* operation, int code) {
    report_result(ctx, code, operation);
    return code;
}

int refused(const XqvApiContext* ctx, const char* operation) {
    return reported(ctx, operation, kResultInvalidParameter);
}

// ---- Generic builders

int XQV_SendReqToFw(XqvApiContext* ctx, const char* operation, uint16_t id,
                    std::initializer_list<uint32_t> params, std::initializer_list<uint32_t*> results) {
    return XQV_SendReqToFwOfLength(ctx, operation, id, 8 + 4 * params.size(), params, results);
}

int XQV_SendReqToFwOfLength(XqvApiContext* ctx, const char* operation, uint16_t id, size_t length,
                            std::initializer_list<uint32_t> params,
                            std::initializer_list<uint32_t*> results) {
    if (!ctx)
        return kResultNoContext;
    Message request(id, std::max(length, 8 + 4 * params.size()));
    size_t at = 8;
    for (uint32_t param : params) {
        request.u32(at, param);
        at += 4;
    }
    // The confirm must hold the results up to the last one asked for.
    size_t needed = 8;
    at = 8;
    for (uint32_t* out : results) {
        at += 4;
        if (out)
            needed = at;
    }
    uint8_t reply[64];
    int result = Adapter_Call(ctx, operation, request, reply, sizeof reply, needed);
    if (result != kResultOk)
        return result;
    at = 8;
    for (uint32_t* out : results) {
        if (out)
            *out = getU32(reply + at);
        at += 4;
    }
    return kResultOk;
}

int XQV_SendBoundedReqToFw(XqvApiContext* ctx, const char* operation, uint16_t id, uint32_t value,
                           uint32_t most) {
    if (ctx && value > most)
        return refused(ctx, operation);
    return XQV_SendReqToFw(ctx, operation, id, {value});
}

int readWords(XqvApiContext* ctx, const char* operation, uint16_t id, uint32_t* values, size_t count) {
    if (!ctx)
        return kResultNoContext;
    const size_t length = 8 + 4 * count;
    Message request(id, length);
    uint8_t reply[64];
    int result = Adapter_Call(ctx, operation, request, reply, sizeof reply, length);
    if (result == kResultOk && values)
        for (size_t i = 0; i < count; ++i) values[i] = getU32(reply + 8 + 4 * i);
    return result;
}

int XQV_SendReqToFw_Raw(XqvApiContext* ctx, uint16_t id, const void* data, size_t count) {
    static const char* const kName = "XQV_SendReqToFw_Raw";
    if (!ctx)
        return kResultNoContext;
    if (count > kMaxMessage - 8 || (count > 0 && !data))
        return reported(ctx, kName, kResultInvalidParameter);
    try {
        Message request(id, count + 8);
        request.bytes(8, data, count);
        return Adapter_Send(ctx, kName, request);
    } catch (const std::bad_alloc&) {
        return reported(ctx, kName, kResultNoMemory);
    }
}

int sendInPieces(XqvApiContext* ctx, const char* operation, size_t count, size_t most,
                 const std::function<Message(size_t done, size_t* piece)>& build) {
    for (size_t done = 0; done < count;) {
        size_t piece = std::min(most, count - done);
        Message request = build(done, &piece);
        int result = Adapter_Send(ctx, operation, request);
        if (result != kResultOk)
            return result;
        done += piece;
    }
    return kResultOk;
}

size_t pieceLimit(const XqvApiContext* ctx, size_t header) {
    constexpr size_t kLinkLimit = kMaxFrame - kNetlinkHeader;
    size_t limit = kLinkLimit;
    if (ctx && ctx->maxMessageSize > header)
        limit = std::min<size_t>(ctx->maxMessageSize, kLinkLimit);
    return limit - header;
}

}  // namespace xqv
