// The connection operations and the CLI state record kept in the driver.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "api.h"
#include "api_internal.h"
#include "bytes.h"
#include "console.h"
#include "version.h"

namespace xqv {

namespace {

constexpr size_t kConnectCapacity = 184;
constexpr size_t kApiContextCapacity = 148;
constexpr size_t kCliReadCapacity = 68;
constexpr size_t kCliDataOffset = 16;
constexpr size_t kResultWordEnd = 12;  // a driver result: u32 at 8
constexpr uint32_t kCliRecordWord = 50;
constexpr int kConnectBootChecks = 3;
constexpr size_t kRevisionScan = 32;
constexpr long kRevisionWithFlag = 10;

// The revision the firmware label names after its first "A" (within its
// first 32 characters), or -1.
long firmwareRevision(const char* label) {
    const size_t scan = strnlen(label, kRevisionScan);
    const void* found = memchr(label, 'A', scan);
    if (!found)
        return -1;
    return strtol(static_cast<const char*>(found) + 1, nullptr, 10);
}

// Waits for the boot indication that follows a connect.
bool bootIndicationCame(XqvApiContext* ctx) {
    auto seen = [ctx] { return ctx->target && ctx->target->bootIndicationSeen; };
    for (int check = 0; check < kConnectBootChecks; ++check) {
        for (int waited = 0; waited < ctx->bootWaitMs && !seen(); waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(10, ctx->bootWaitMs - waited)));
        if (seen())
            return true;
    }
    return false;
}

// A request whose reply carries the driver's result at offset 8.
int driverResult(XqvApiContext* ctx, const char* operation, Message& request, size_t capacity) {
    uint8_t reply[64];
    size_t got = 0;
    int result = Adapter_Request(ctx, request.data(), reply, capacity, &got);
    if (result == kResultOk)
        result =
            replyHolds(operation, got, kResultWordEnd) ? static_cast<int>(getU32(reply + 8)) : kResultNoData;
    return reported(ctx, operation, result);
}

}  // namespace

namespace detail {

int takeStartup(XqvApiContext* ctx, const char* operation, const uint8_t* message, size_t size) {
    if (!replyHolds(operation, size, kStartupLength))
        return kResultNoData;
    ctx->maxMessageSize = getU16(message + 6);
    ctx->firmwareApiVersion = getU16(message + 18);
    ctx->mibBase = getU32(message + 156);
    constexpr size_t kLabelAt = 24;
    const size_t room = std::min(kFirmwareLabelSize - 1, size_t{156} - kLabelAt);
    memset(ctx->firmwareLabel, 0, kFirmwareLabelSize);
    memcpy(ctx->firmwareLabel, message + kLabelAt,
           strnlen(reinterpret_cast<const char*>(message) + kLabelAt, room));
    return kResultOk;
}

}  // namespace detail

int XQV_Connect(XqvApiContext* ctx) {
    static const char* const kName = "XQV_Connect";
    if (!ctx)
        return kResultNoContext;
    // The Bluetooth UART attach daemon shares the chip.
    if (system("pkill hciattach") == -1)
        apiPrint(ctx, "==========pkill hciattach err!==========\n");
    Message request(kIdConnect, 12);
    request.u32(4, kToolVersionWord).u32(8, kCliRecordWord);
    uint8_t reply[kConnectCapacity];
    size_t got = 0;
    int result = detail::exchange(ctx, request.data(), reply, sizeof reply, kIdStartupInd, kName,
                                  "Wait for cnf timed out!\nMaybe xqv has already connected!\n", &got);
    if (result != kResultOk)
        return reported(ctx, kName, result);
    if ((result = detail::takeStartup(ctx, kName, reply, got)) != kResultOk)
        return reported(ctx, kName, result);
    if (ctx->cliState && firmwareRevision(ctx->firmwareLabel) == kRevisionWithFlag)
        ctx->cliState->firmwareRevision = 1;
    if (bootIndicationCame(ctx))
        return kResultOk;
    apiPrint(ctx, "The boot loader is not running\n");
    return reported(ctx, kName, -1);
}

int XQV_Disconnect(XqvApiContext* ctx) {
    if (!ctx)
        return kResultNoContext;
    Message request(kIdDisconnect, 4);
    return driverResult(ctx, "XQV_Disconnect", request, kResultWordEnd);
}

int XQV_Reconnect(XqvApiContext* ctx) {
    if (!ctx)
        return kResultNoContext;
    Message request(kIdReconnect, 12);
    request.u32(4, kToolVersionWord).u32(8, kCliRecordWord);
    return driverResult(ctx, "XQV_Reconnect", request, 64);
}

int XQV_SoftReset(XqvApiContext* ctx) {
    if (!ctx)
        return kResultNoContext;
    Message request(kIdReboot, 4);
    return driverResult(ctx, "XQV_SoftReset", request, 64);
}

int XQV_SddConfig(XqvApiContext* ctx, uint8_t value) {
    if (!ctx)
        return kResultNoContext;
    Message request(kIdSddConfig, 8);
    request.u8(4, value);
    // Reported under the soft reset's name, as the driver's tools know it.
    return Adapter_Send(ctx, "XQV_SoftReset", request);
}

int XQV_GetAPIContext(XqvApiContext* ctx) {
    static const char* const kName = "XQV_GetAPIContext";
    if (!ctx)
        return kResultNoContext;
    Message request(kIdApiContext, 8);
    uint8_t reply[kApiContextCapacity];
    ctx->firmwareRunning = true;  // for this request only; the driver knows better
    int result = Adapter_Call(ctx, kName, request, reply, sizeof reply, 146);
    ctx->firmwareRunning = result == kResultOk && reply[8] != 0;
    if (result == kResultOk) {
        ctx->mibBase = getU32(reply + 12);
        ctx->firmwareApiVersion = getU16(reply + 144);
    }
    return result;
}

int XQV_Get_Cli_Param(XqvApiContext* ctx, CliState* record, bool* valid, bool reportOld) {
    static const char* const kName = "XQV_Get_Cli_Param";
    if (!ctx)
        return kResultNoContext;
    if (!record || !valid)
        return reported(ctx, kName, kResultInvalidParameter);
    Message request(kIdReadCliState, 16);
    request.u32(12, kToolVersionWord);
    uint8_t reply[kCliReadCapacity];
    size_t got = 0;
    int result = Adapter_Request(ctx, request.data(), reply, sizeof reply, &got);
    if (result == kResultOk && !replyHolds(kName, got, kCliDataOffset))
        result = kResultNoData;
    if (result != kResultOk) {
        apiPrint(ctx, "%s-%d ErrCode = %d\n", kName, 1349, result);
        return reported(ctx, kName, result);
    }
    *valid = driverKeepsCliState(getU32(reply + 12));
    if (!*valid) {
        if (reportOld) {
            static const char* const kRule =
                "*************************************************************************";
            static const char* const kSide =
                "*                                                                       *";
            apiPrint(ctx, "%s\n%s\n", kRule, kSide);
            apiPrint(ctx, "*    Your Adapter version is too low, %d.%d.%d or above is recommended.    *\n", 1,
                     1, 2);
            apiPrint(ctx, "%s\n%s\n", kSide, kRule);
        }
        return reported(ctx, kName, -1);
    }
    const size_t declared = getU32(reply + 8);
    const size_t count = std::min({declared, kCliStateSize, got - kCliDataOffset});
    *record = CliState::fromBytes(reply + kCliDataOffset, count);
    return reported(ctx, kName, static_cast<int>(getU32(reply + 4)));
}

int XQV_Set_Cli_Param(XqvApiContext* ctx, const CliState& record) {
    static const char* const kName = "XQV_Set_Cli_Param";
    if (!ctx)
        return kResultNoContext;
    const auto bytes = record.toBytes();
    Message request(kIdWriteCliState, 68);
    request.u32(8, kCliRecordWord).u32(12, kToolVersionWord).bytes(16, bytes.data(), bytes.size());
    uint8_t reply[8];
    size_t got = 0;
    int result = Adapter_Request(ctx, request.data(), reply, sizeof reply, &got);
    if (result == kResultOk && !replyHolds(kName, got, 8))
        result = kResultNoData;
    if (result == kResultOk && getU32(reply + 4) != 0)
        apiPrint(ctx, "Error saving parameter!\n");
    return reported(ctx, kName, result);
}

}  // namespace xqv
