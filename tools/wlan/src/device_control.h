// XQV operations on the chip's memory, registers, MIB variables, register
// tables, test GPIOs, MAC addresses and self tests. Each returns the
// confirm's status, the request's failure, 255 without context or 9 for an
// invalid argument (nothing sent), and reports a nonzero result under its
// name.
#pragma once

#include <cstddef>
#include <cstdint>

#include "api.h"

namespace xqv {

constexpr uint16_t kMemoryAccessFlags = 0xC0;
constexpr size_t kMemoryPiece = 1024;  // bytes of one memory read

// MIB variables the tool uses (offsets from the MIB base).
constexpr uint32_t kMibGuardInterval = 0;
constexpr uint32_t kMibTxControl = 4;
constexpr uint32_t kMibRate = 8;
constexpr uint32_t kMibPacketLength = 12;
constexpr uint32_t kMibFrameFlags = 16;
constexpr uint32_t kMibTxArm = 20;
constexpr uint32_t kMibIfs = 84;
constexpr uint32_t kMibDuration = 264;
constexpr uint32_t kMibFreqOffset = 296;

// Memory and registers over the host interface.
int XQV_ReadMemory(XqvApiContext* ctx, uint32_t address, void* buffer, size_t count);
int XQV_WriteMemory(XqvApiContext* ctx, uint32_t address, uint32_t value);
// Any address and length, in pieces the firmware takes.
int XQV_WriteMemoryRange(XqvApiContext* ctx, uint32_t address, const void* data, size_t count);
// `count` words from `address` on, 256 a request; stops at a nonzero status.
int XQV_WriteRegBlk(XqvApiContext* ctx, uint32_t address, const uint32_t* words, size_t count);
int XQV_ReadRegister(XqvApiContext* ctx, uint32_t address, uint32_t* out);
int XQV_WriteRegister(XqvApiContext* ctx, uint32_t address, uint32_t value);
int XQV_HwReadReg(XqvApiContext* ctx, uint32_t address, uint32_t* out);
int XQV_HwWriteReg(XqvApiContext* ctx, uint32_t address, uint32_t value);
// Registers at a list of addresses.
int XQV_ReadRegsterEx(XqvApiContext* ctx, const uint32_t* addresses, uint32_t* values, size_t count);
int XQV_WriteRegsterEx(XqvApiContext* ctx, const uint32_t* addresses, const uint32_t* values, size_t count);

// By access type (1 HIF, 2 AHB, 3 APB). The read copies at most `count`,
// 1024 and the bytes the confirm delivered; `*copied` is that count.
int XQV_ReadRegType(XqvApiContext* ctx, uint32_t type, uint32_t address, uint32_t count, uint8_t* out,
                    uint32_t* copied);
int XQV_WriteRegType(XqvApiContext* ctx, uint32_t type, uint32_t address, uint32_t value);

// Through the RF bus: the bus mode is switched to 1 for the access and back.
int XQV_ReadRegisterRfAccess(XqvApiContext* ctx, uint32_t address, uint32_t* out, uint32_t bus);
int XQV_ReadMemoryRfAccess(XqvApiContext* ctx, uint32_t address, void* out, size_t count, uint32_t bus);
int XQV_WriteMemoryRfAccess(XqvApiContext* ctx, uint32_t address, uint32_t value);
int XQV_SetComBusMode(XqvApiContext* ctx, uint32_t mode);
int XQV_GetComBusMode(XqvApiContext* ctx, uint32_t* out);

// Register tables: the pairs of the file at `path` sent 16 a request. 37
// when the file cannot be read or an entry is malformed.
int XQV_BlockRegInit(XqvApiContext* ctx, const char* path);
int XQV_BlockRegInitRfAccess(XqvApiContext* ctx, const char* path);
// Reads the registers whose addresses the table `in` lists and writes
// "0x%08x,0x%08x" lines to `out`. 37 when a file fails.
int XQV_DumpRegistersToFile(XqvApiContext* ctx, const char* in, const char* out);
int XQV_DumpRegistersToFileRfAccess(XqvApiContext* ctx, const char* in, const char* out);

// MIB variables; `id` a multiple of 4.
int XQV_GetMib(XqvApiContext* ctx, uint32_t id, size_t count, void* out);
int XQV_SetMib(XqvApiContext* ctx, uint32_t id, uint32_t value);

constexpr uint32_t kMacSource = 0;
constexpr uint32_t kMacDestination = 1;
constexpr uint32_t kMacBssid = 2;
constexpr size_t kMacLength = 6;
int XQV_GetMacAddr(XqvApiContext* ctx, uint32_t which, uint8_t* out);
int XQV_SetMacAddr(XqvApiContext* ctx, uint32_t which, const uint8_t* address);

int XQV_GPIO_Setup(XqvApiContext* ctx, uint8_t pin, uint8_t mode);
int XQV_GPIO_Write(XqvApiContext* ctx, uint8_t pin, uint8_t value);
int XQV_GPIO_Read(XqvApiContext* ctx, uint16_t* out);
int XQV_GPIO_Reset(XqvApiContext* ctx, uint16_t* out);
int XQV_GPIO_SetTestMode(XqvApiContext* ctx);
// `*out`: the confirm's status word, which is the hardware id.
int XQV_Get_HWId(XqvApiContext* ctx, uint32_t* out);
int XQV_ConfigDebugPort(XqvApiContext* ctx, uint32_t port, uint32_t enable, uint32_t type, uint32_t value);

int XQV_SelfTest(XqvApiContext* ctx, uint32_t test, uint32_t* out);
// The five control blocks of the self tests: 12, 20, 20, 12 and 12 bytes.
struct SelfTestBlocks {
    uint8_t a[12];
    uint8_t b[20];
    uint8_t c[20];
    uint8_t d[12];
    uint8_t e[12];
};
int XQV_SelfTest_ReadCtrlBlock(XqvApiContext* ctx, SelfTestBlocks* out);
int XQV_SelfTest_WriteCtrlBlock(XqvApiContext* ctx, const SelfTestBlocks& blocks);
// Hardware tests of the host interface (sub-test 1 or 2), the encryption and
// the MIC engines; both parameters nonzero, the result replaces the second.
int XQV_HWT_HIF(XqvApiContext* ctx, uint16_t subTest, uint16_t first, uint16_t* second);
int XQV_HWT_ENC(XqvApiContext* ctx, uint16_t first, uint16_t* second);
int XQV_HWT_MIC(XqvApiContext* ctx, uint16_t first, uint16_t* second);

// Mode 1 puts the firmware to sleep: it counts as not running afterwards.
int XQV_SleepControl(XqvApiContext* ctx, uint32_t mode, uint32_t a, uint32_t b);
int XQV_ConfigureClockGating(XqvApiContext* ctx, uint32_t on);
int XQV_ConfigureEpta(XqvApiContext* ctx);
// `count` bytes to the target's proxy, in pieces while data remains.
int XQV_SendRawMsgToTgtProxy(XqvApiContext* ctx, const void* data, size_t count);

}  // namespace xqv
