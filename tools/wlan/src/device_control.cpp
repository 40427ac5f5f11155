#include "device_control.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bytes.h"
#include "console.h"
#include "loaders.h"

namespace xqv {

namespace {

constexpr uint16_t kIdReadMemory = 0;
constexpr uint16_t kIdWriteMemory = 1;
constexpr uint16_t kIdHwSelfTest = 4;
constexpr uint16_t kIdReadRegisters = 5;
constexpr uint16_t kIdWriteRegisters = 6;
constexpr uint16_t kIdHwReadReg = 7;
constexpr uint16_t kIdHwWriteReg = 8;
constexpr uint16_t kIdSetMib = 38;
constexpr uint16_t kIdSleepControl = 49;
constexpr uint16_t kIdClockGating = 50;
constexpr uint16_t kIdGetMac = 55;
constexpr uint16_t kIdSetMac = 56;
constexpr uint16_t kIdDebugPort = 57;
constexpr uint16_t kIdReadRfRegister = 58;
constexpr uint16_t kIdGpio = 59;
constexpr uint16_t kIdGpioTestMode = 60;
constexpr uint16_t kIdHwId = 61;
constexpr uint16_t kIdTargetProxy = 62;
constexpr uint16_t kIdSelfTest = 94;
constexpr uint16_t kIdReadControlBlock = 95;
constexpr uint16_t kIdWriteControlBlock = 96;
constexpr uint16_t kIdBlockRegInit = 99;
constexpr uint16_t kIdSetBusMode = 686;
constexpr uint16_t kIdGetBusMode = 687;

constexpr size_t kRegistersPerRead = 256;
constexpr size_t kRegistersPerWrite = 128;
constexpr size_t kWordsPerBlock = 256;
constexpr size_t kPairsPerTable = 16;
constexpr uint32_t kRfBusMode = 1;
constexpr uint8_t kDriverRequestSleep = 7;

size_t roundUp4(size_t n) {
    return (n + 3) & ~size_t{3};
}

// Runs `access` with the bus mode switched to 1, then restores the mode.
int withRfBus(XqvApiContext* ctx, const std::function<int()>& access) {
    uint32_t mode = 0;
    int result = XQV_GetComBusMode(ctx, &mode);
    if (result != kResultOk)
        return result;
    if (mode != kRfBusMode && (result = XQV_SetComBusMode(ctx, kRfBusMode)) != kResultOk)
        return result;
    result = access();
    if (mode != kRfBusMode) {
        int restored = XQV_SetComBusMode(ctx, mode);
        if (result == kResultOk)
            result = restored;
    }
    return result;
}

// The pairs of a register table file, or 37.
int loadTable(const char* path, std::vector<RegisterPair>* pairs) {
    std::string text;
    if (!path || !load_text(path, &text) || !parse_register_pairs(text, pairs))
        return kResultFileIncomplete;
    return kResultOk;
}

int dumpRegisters(XqvApiContext* ctx, const char* operation, const char* in, const char* out) {
    if (!ctx)
        return kResultNoContext;
    std::vector<RegisterPair> pairs;
    if (!out || loadTable(in, &pairs) != kResultOk)
        return reported(ctx, operation, kResultFileIncomplete);
    std::string lines;
    for (const RegisterPair& pair : pairs) {
        uint32_t value = 0;
        int result = XQV_ReadRegister(ctx, pair.address, &value);
        if (result != kResultOk)
            return result;
        char line[32];
        snprintf(line, sizeof line, "0x%08x,0x%08x\n", pair.address, value);
        lines += line;
    }
    if (!replace_file(out, lines.data(), lines.size()))
        return reported(ctx, operation, kResultFileIncomplete);
    return kResultOk;
}

int gpio(XqvApiContext* ctx, const char* operation, uint8_t command, uint8_t pin, uint8_t value,
         uint16_t* out) {
    if (!ctx)
        return kResultNoContext;
    Message request(kIdGpio, 8);
    request.u8(4, command).u8(5, pin);
    if (!out)
        request.u8(6, value);
    uint8_t reply[64];
    int result = Adapter_Call(ctx, operation, request, reply, sizeof reply, out ? 10 : 8);
    if (result == kResultOk && out)
        *out = getU16(reply + 8);
    return result;
}

int hardwareTest(XqvApiContext* ctx, const char* operation, uint16_t subTest, uint16_t first,
                 uint16_t* second) {
    if (!ctx)
        return kResultNoContext;
    if (first == 0 || !second || *second == 0)
        return refused(ctx, operation);
    Message request(kIdHwSelfTest, 32);
    request.u16(4, subTest).u16(6, first).u16(8, *second);
    uint8_t reply[64];
    int result = Adapter_Call(ctx, operation, request, reply, sizeof reply, 10);
    if (result == kResultOk)
        *second = getU16(reply + 8);
    return result;
}

}  // namespace

int XQV_ReadMemory(XqvApiContext* ctx, uint32_t address, void* buffer, size_t count) {
    static const char* const kName = "XQV_ReadMemory";
    if (!ctx)
        return kResultNoContext;
    if (!buffer || count == 0)
        return refused(ctx, kName);
    auto* out = static_cast<uint8_t*>(buffer);
    for (size_t done = 0; done < count;) {
        const size_t piece = std::min(kMemoryPiece, count - done);
        Message request(kIdReadMemory, 12);
        request.u32(4, address + static_cast<uint32_t>(done))
            .u16(8, static_cast<uint16_t>(piece))
            .u16(10, kMemoryAccessFlags);
        uint8_t reply[8 + kMemoryPiece];
        int result = Adapter_Call(ctx, kName, request, reply, sizeof reply, 8 + piece);
        if (result != kResultOk)
            return result;
        memcpy(out + done, reply + 8, piece);
        done += piece;
    }
    return kResultOk;
}

int XQV_WriteMemory(XqvApiContext* ctx, uint32_t address, uint32_t value) {
    if (!ctx)
        return kResultNoContext;
    Message request(kIdWriteMemory, 16);
    request.u32(4, address).u16(8, 4).u16(10, kMemoryAccessFlags).u32(12, value);
    return Adapter_Send(ctx, "XQV_WriteMemory", request);
}

int XQV_WriteMemoryRange(XqvApiContext* ctx, uint32_t address, const void* data, size_t count) {
    static const char* const kName = "XQV_WriteMemoryRange";
    if (!ctx)
        return kResultNoContext;
    if (!data || count == 0)
        return refused(ctx, kName);
    const auto* bytes = static_cast<const uint8_t*>(data);
    // A piece and its misalignment, rounded up to words, fit one message.
    const size_t room = pieceLimit(ctx, 12) & ~size_t{3};
    return sendInPieces(ctx, kName, count, room, [&](size_t done, size_t* piece) {
        const uint32_t at = address + static_cast<uint32_t>(done);
        const size_t misalignment = at & 3;
        *piece = std::min(*piece, room - misalignment);
        const size_t covered = misalignment + *piece;
        Message request(kIdWriteMemory, roundUp4(covered) + 12);
        request.u32(4, at).u16(8, static_cast<uint16_t>(covered)).u16(10, 0);
        request.bytes(12 + misalignment, bytes + done, *piece);
        return request;
    });
}

int XQV_WriteRegBlk(XqvApiContext* ctx, uint32_t address, const uint32_t* words, size_t count) {
    static const char* const kName = "XQV_WriteRegBlk";
    if (!ctx)
        return kResultNoContext;
    if (!words || count == 0)
        return refused(ctx, kName);
    return sendInPieces(ctx, kName, count, kWordsPerBlock, [&](size_t done, size_t* piece) {
        Message request(kIdWriteMemory, 12 + 4 * *piece);
        request.u32(4, address + static_cast<uint32_t>(4 * done))
            .u16(8, static_cast<uint16_t>(4 * *piece))
            .u16(10, kMemoryAccessFlags);
        for (size_t i = 0; i < *piece; ++i) request.u32(12 + 4 * i, words[done + i]);
        return request;
    });
}

int XQV_ReadRegister(XqvApiContext* ctx, uint32_t address, uint32_t* out) {
    if (!ctx)
        return kResultNoContext;
    if (!out)
        return refused(ctx, "XQV_ReadRegister");
    uint8_t bytes[4];
    int result = XQV_ReadMemory(ctx, address, bytes, sizeof bytes);
    if (result == kResultOk)
        *out = getU32(bytes);
    return result;
}

int XQV_WriteRegister(XqvApiContext* ctx, uint32_t address, uint32_t value) {
    return XQV_WriteMemory(ctx, address, value);
}

int XQV_HwReadReg(XqvApiContext* ctx, uint32_t address, uint32_t* out) {
    static const char* const kName = "XQV_HwReadReg";
    if (!ctx)
        return kResultNoContext;
    if (!out)
        return refused(ctx, kName);
    Message request(kIdHwReadReg, 12);
    request.u32(4, address).u32(8, 0xFFFFFFFF);
    uint8_t reply[64];
    int result = Adapter_Call(ctx, kName, request, reply, sizeof reply, 12);
    if (result == kResultOk)
        *out = getU32(reply + 8);
    return result;
}

int XQV_HwWriteReg(XqvApiContext* ctx, uint32_t address, uint32_t value) {
    if (!ctx)
        return kResultNoContext;
    Message request(kIdHwWriteReg, 12);
    request.u32(4, address).u32(8, value);
    return Adapter_Send(ctx, "XQV_HwWriteReg", request);
}

int XQV_ReadRegsterEx(XqvApiContext* ctx, const uint32_t* addresses, uint32_t* values, size_t count) {
    static const char* const kName = "XQV_ReadRegsterEx";
    if (!ctx)
        return kResultNoContext;
    if (!addresses || !values || count == 0)
        return refused(ctx, kName);
    for (size_t done = 0; done < count;) {
        const size_t piece = std::min(kRegistersPerRead, count - done);
        Message request(kIdReadRegisters, 8 + 4 * piece);
        request.u16(4, static_cast<uint16_t>(piece)).u16(6, kMemoryAccessFlags);
        for (size_t i = 0; i < piece; ++i) request.u32(8 + 4 * i, addresses[done + i]);
        uint8_t reply[8 + 4 * kRegistersPerRead];
        int result = Adapter_Call(ctx, kName, request, reply, sizeof reply, 8 + 4 * piece);
        if (result != kResultOk)
            return result;
        for (size_t i = 0; i < piece; ++i) values[done + i] = getU32(reply + 8 + 4 * i);
        done += piece;
    }
    return kResultOk;
}

int XQV_WriteRegsterEx(XqvApiContext* ctx, const uint32_t* addresses, const uint32_t* values, size_t count) {
    static const char* const kName = "XQV_WriteRegsterEx";
    if (!ctx)
        return kResultNoContext;
    if (!addresses || !values || count == 0)
        return refused(ctx, kName);
    constexpr size_t kValuesAt = 8 + 4 * kRegistersPerWrite;
    return sendInPieces(ctx, kName, count, kRegistersPerWrite, [&](size_t done, size_t* piece) {
        Message request(kIdWriteRegisters, kValuesAt + 4 * kRegistersPerWrite);
        request.u16(4, static_cast<uint16_t>(*piece)).u16(6, kMemoryAccessFlags);
        for (size_t i = 0; i < *piece; ++i) {
            request.u32(8 + 4 * i, addresses[done + i]);
            request.u32(kValuesAt + 4 * i, values[done + i]);
        }
        return request;
    });
}

int XQV_ReadRegType(XqvApiContext* ctx, uint32_t type, uint32_t address, uint32_t count, uint8_t* out,
                    uint32_t* copied) {
    static const char* const kName = "XQV_ReadRegType";
    if (!ctx)
        return kResultNoContext;
    if (!out || !copied)
        return refused(ctx, kName);
    *copied = 0;
    Message request(kIdReadByType, 16);
    request.u32(4, type).u32(8, address).u32(12, count);
    uint8_t reply[12 + kMemoryPiece];
    size_t got = 0;
    int result = Adapter_Call(ctx, kName, request, reply, sizeof reply, 12, &got);
    if (result != kResultOk)
        return result;
    // The confirmed length is the driver's word: only what was asked for and
    // delivered is taken.
    const size_t taken = std::min(
        {static_cast<size_t>(getU32(reply + 8)), static_cast<size_t>(count), kMemoryPiece, got - 12});
    memcpy(out, reply + 12, taken);
    *copied = static_cast<uint32_t>(taken);
    return kResultOk;
}

int XQV_WriteRegType(XqvApiContext* ctx, uint32_t type, uint32_t address, uint32_t value) {
    if (!ctx)
        return kResultNoContext;
    Message request(kIdWriteByType, 20);
    request.u32(4, 0xFFFFFFFF).u32(8, type).u32(12, address).u32(16, value);
    return Adapter_Send(ctx, "XQV_WriteRegType", request);
}

int XQV_ReadRegisterRfAccess(XqvApiContext* ctx, uint32_t address, uint32_t* out, uint32_t bus) {
    static const char* const kName = "XQV_ReadRegisterRfAccess";
    if (!ctx)
        return kResultNoContext;
    if (!out || address % 4 != 0)
        return refused(ctx, kName);
    return XQV_SendReqToFw(ctx, kName, kIdReadRfRegister, {address, bus}, {out});
}

int XQV_ReadMemoryRfAccess(XqvApiContext* ctx, uint32_t address, void* out, size_t count, uint32_t bus) {
    if (!ctx)
        return kResultNoContext;
    if (!out || count == 0 || address % 4 != 0)
        return refused(ctx, "XQV_ReadMemoryRfAccess");
    auto* bytes = static_cast<uint8_t*>(out);
    return withRfBus(ctx, [&] {
        for (size_t done = 0; done < count; done += 4) {
            uint32_t word = 0;
            int result = XQV_ReadRegisterRfAccess(ctx, address + static_cast<uint32_t>(done), &word, bus);
            if (result != kResultOk)
                return result;
            uint8_t four[4];
            putU32(four, word);
            memcpy(bytes + done, four, std::min<size_t>(4, count - done));
        }
        return kResultOk;
    });
}

int XQV_WriteMemoryRfAccess(XqvApiContext* ctx, uint32_t address, uint32_t value) {
    if (!ctx)
        return kResultNoContext;
    return withRfBus(ctx, [&] { return XQV_WriteMemory(ctx, address, value); });
}

int XQV_SetComBusMode(XqvApiContext* ctx, uint32_t mode) {
    return XQV_SendReqToFw(ctx, "XQV_SetComBusMode", kIdSetBusMode, {mode});
}

int XQV_GetComBusMode(XqvApiContext* ctx, uint32_t* out) {
    static const char* const kName = "XQV_GetComBusMode";
    if (ctx && !out)
        return refused(ctx, kName);
    return XQV_SendReqToFw(ctx, kName, kIdGetBusMode, {}, {out});
}

int XQV_BlockRegInit(XqvApiContext* ctx, const char* path) {
    static const char* const kName = "XQV_BlockRegInit";
    if (!ctx)
        return kResultNoContext;
    std::vector<RegisterPair> pairs;
    if (loadTable(path, &pairs) != kResultOk)
        return reported(ctx, kName, kResultFileIncomplete);
    return sendInPieces(ctx, kName, pairs.size(), kPairsPerTable, [&](size_t done, size_t* piece) {
        Message request(kIdBlockRegInit, 8 * *piece + 4);
        for (size_t i = 0; i < *piece; ++i) {
            request.u32(4 + 8 * i, __builtin_bswap32(pairs[done + i].address));
            request.u32(8 + 8 * i, __builtin_bswap32(pairs[done + i].value));
        }
        return request;
    });
}

int XQV_BlockRegInitRfAccess(XqvApiContext* ctx, const char* path) {
    if (!ctx)
        return kResultNoContext;
    return withRfBus(ctx, [&] { return XQV_BlockRegInit(ctx, path); });
}

int XQV_DumpRegistersToFile(XqvApiContext* ctx, const char* in, const char* out) {
    return dumpRegisters(ctx, "XQV_DumpRegistersToFile", in, out);
}

int XQV_DumpRegistersToFileRfAccess(XqvApiContext* ctx, const char* in, const char* out) {
    if (!ctx)
        return kResultNoContext;
    return withRfBus(ctx, [&] { return dumpRegisters(ctx, "XQV_DumpRegistersToFileRfAccess", in, out); });
}

int XQV_GetMib(XqvApiContext* ctx, uint32_t id, size_t count, void* out) {
    if (!ctx)
        return kResultNoContext;
    if (id % 4 != 0)
        return refused(ctx, "XQV_GetMib");
    return XQV_ReadMemory(ctx, ctx->mibBase + id, out, count);
}

int XQV_SetMib(XqvApiContext* ctx, uint32_t id, uint32_t value) {
    static const char* const kName = "XQV_SetMib";
    if (!ctx)
        return kResultNoContext;
    if (id % 4 != 0)
        return refused(ctx, kName);
    Message request(kIdSetMib, 16);
    request.u32(4, id).u32(8, value);
    return Adapter_Send(ctx, kName, request);
}

int XQV_GetMacAddr(XqvApiContext* ctx, uint32_t which, uint8_t* out) {
    static const char* const kName = "XQV_GetMacAddr";
    if (!ctx)
        return kResultNoContext;
    if (which > kMacBssid || !out)
        return refused(ctx, kName);
    Message request(kIdGetMac, 20);
    request.u32(8, which);
    uint8_t reply[64];
    int result = Adapter_Call(ctx, kName, request, reply, sizeof reply, 12 + kMacLength);
    if (result == kResultOk)
        memcpy(out, reply + 12, kMacLength);
    return result;
}

int XQV_SetMacAddr(XqvApiContext* ctx, uint32_t which, const uint8_t* address) {
    static const char* const kName = "XQV_SetMacAddr";
    if (!ctx)
        return kResultNoContext;
    if (which > kMacBssid || !address)
        return refused(ctx, kName);
    Message request(kIdSetMac, 20);
    request.u32(8, which).bytes(12, address, kMacLength);
    return Adapter_Send(ctx, kName, request);
}

int XQV_GPIO_Setup(XqvApiContext* ctx, uint8_t pin, uint8_t mode) {
    return gpio(ctx, "XQV_GPIO_Setup", 0, pin, mode, nullptr);
}

int XQV_GPIO_Write(XqvApiContext* ctx, uint8_t pin, uint8_t value) {
    return gpio(ctx, "XQV_GPIO_Write", 2, pin, value, nullptr);
}

int XQV_GPIO_Read(XqvApiContext* ctx, uint16_t* out) {
    if (ctx && !out)
        return refused(ctx, "XQV_GPIO_Read");
    return gpio(ctx, "XQV_GPIO_Read", 1, 0xFF, 0, out);
}

int XQV_GPIO_Reset(XqvApiContext* ctx, uint16_t* out) {
    if (ctx && !out)
        return refused(ctx, "XQV_GPIO_Reset");
    return gpio(ctx, "XQV_GPIO_Reset", 3, 0xFF, 0, out);
}

int XQV_GPIO_SetTestMode(XqvApiContext* ctx) {
    return XQV_SendReqToFw(ctx, "XQV_GPIO_SetTestMode", kIdGpioTestMode);
}

int XQV_Get_HWId(XqvApiContext* ctx, uint32_t* out) {
    static const char* const kName = "XQV_Get_HWId";
    if (!ctx)
        return kResultNoContext;
    if (!out)
        return refused(ctx, kName);
    Message request(kIdHwId, 8);
    uint8_t reply[64];
    size_t got = 0;
    int result = Adapter_Request(ctx, request.data(), reply, sizeof reply, &got);
    if (result == kResultOk && !replyHolds(kName, got, 8))
        result = kResultNoData;
    if (result == kResultOk)
        *out = getU32(reply + 4);
    return reported(ctx, kName, result);
}

int XQV_ConfigDebugPort(XqvApiContext* ctx, uint32_t port, uint32_t enable, uint32_t type, uint32_t value) {
    static const char* const kName = "XQV_ConfigDebugPort";
    if (ctx && (port >= 32 || enable > 1 || type > 2))
        return refused(ctx, kName);
    return XQV_SendReqToFw(ctx, kName, kIdDebugPort, {port, enable, type, value});
}

int XQV_SelfTest(XqvApiContext* ctx, uint32_t test, uint32_t* out) {
    static const char* const kName = "XQV_SelfTest";
    if (ctx && test >= 5)
        return refused(ctx, kName);
    return XQV_SendReqToFw(ctx, kName, kIdSelfTest, {test}, {out});
}

int XQV_SelfTest_ReadCtrlBlock(XqvApiContext* ctx, SelfTestBlocks* out) {
    static const char* const kName = "XQV_SelfTest_ReadCtrlBlock";
    if (!ctx)
        return kResultNoContext;
    if (!out)
        return refused(ctx, kName);
    Message request(kIdReadControlBlock, 8);
    // The status and the 76 bytes of the blocks after it.
    uint8_t reply[8 + sizeof(SelfTestBlocks)];
    int result = Adapter_Call(ctx, kName, request, reply, sizeof reply, sizeof reply);
    if (result == kResultOk) {
        const uint8_t* at = reply + 8;
        for (auto [block, size] : {std::pair{out->a, sizeof out->a},
                                   {out->b, sizeof out->b},
                                   {out->c, sizeof out->c},
                                   {out->d, sizeof out->d},
                                   {out->e, sizeof out->e}}) {
            memcpy(block, at, size);
            at += size;
        }
    }
    return result;
}

int XQV_SelfTest_WriteCtrlBlock(XqvApiContext* ctx, const SelfTestBlocks& blocks) {
    if (!ctx)
        return kResultNoContext;
    Message request(kIdWriteControlBlock, 4 + sizeof(SelfTestBlocks));
    size_t at = 4;
    for (auto [block, size] : {std::pair{blocks.a, sizeof blocks.a},
                               {blocks.b, sizeof blocks.b},
                               {blocks.c, sizeof blocks.c},
                               {blocks.d, sizeof blocks.d},
                               {blocks.e, sizeof blocks.e}}) {
        request.bytes(at, block, size);
        at += size;
    }
    return Adapter_Send(ctx, "XQV_SelfTest_WriteCtrlBlock", request);
}

int XQV_HWT_HIF(XqvApiContext* ctx, uint16_t subTest, uint16_t first, uint16_t* second) {
    if (ctx && subTest != 1 && subTest != 2)
        return refused(ctx, "XQV_HWT_HIF");
    return hardwareTest(ctx, "XQV_HWT_HIF", subTest, first, second);
}

int XQV_HWT_ENC(XqvApiContext* ctx, uint16_t first, uint16_t* second) {
    return hardwareTest(ctx, "XQV_HWT_ENC", 3, first, second);
}

int XQV_HWT_MIC(XqvApiContext* ctx, uint16_t first, uint16_t* second) {
    return hardwareTest(ctx, "XQV_HWT_MIC", 4, first, second);
}

int XQV_SleepControl(XqvApiContext* ctx, uint32_t mode, uint32_t a, uint32_t b) {
    if (!ctx)
        return kResultNoContext;
    Target_Request(ctx->target, kDriverRequestSleep, nullptr, 0);
    Message request(kIdSleepControl, 24);
    request.u32(8, mode).u32(12, a).u32(16, b);
    int result = Adapter_Send(ctx, "XQV_SleepControl", request);
    if (result == kResultOk && mode == 1)
        ctx->firmwareRunning = false;
    return result;
}

int XQV_ConfigureClockGating(XqvApiContext* ctx, uint32_t on) {
    return XQV_SendBoundedReqToFw(ctx, "XQV_ConfigureClockGating", kIdClockGating, on, 1);
}

int XQV_ConfigureEpta(XqvApiContext*) {
    return kResultOk;
}

int XQV_SendRawMsgToTgtProxy(XqvApiContext* ctx, const void* data, size_t count) {
    static const char* const kName = "XQV_SendRawMsgToTgtProxy";
    if (!ctx)
        return kResultNoContext;
    if (!data || count == 0 || count > kMaxMessage || (ctx->maxMessageSize && count > ctx->maxMessageSize))
        return refused(ctx, kName);
    const auto* bytes = static_cast<const uint8_t*>(data);
    return sendInPieces(ctx, kName, count, pieceLimit(ctx, 8), [&](size_t done, size_t* piece) {
        Message request(kIdTargetProxy, 8 + *piece);
        request.bytes(8, bytes + done, *piece);
        return request;
    });
}

}  // namespace xqv
