// The requests of the memory, register, MIB, GPIO, MAC and self-test
// operations, their pieces and their refusals.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "device_control.h"
#include "target_rig.h"
#include "testsupport/sandbox.h"

namespace {

using namespace xqvtest;

Bytes padded(Bytes bytes, size_t size) {
    bytes.resize(size, 0);
    return bytes;
}

// Answers every id the operations of a table use with a confirm holding
// `results` bytes of results, unless the driver's own answer is wanted.
void confirmAll(FakeDriver& fake, std::initializer_list<uint16_t> ids, size_t results) {
    for (uint16_t id : ids)
        fake.on(id, [results](FakeDriver& driver, const Request& request) {
            driver.confirm(request, 0, Bytes(results, 0));
        });
}

TEST(DeviceControl, RequestBytesOfEachOperation) {
    const uint8_t mac[6] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
    xqv::SelfTestBlocks blocks{};
    xqv::SelfTestBlocks written{};
    auto* writtenBytes = reinterpret_cast<uint8_t*>(&written);
    for (size_t i = 0; i < sizeof written; ++i) writtenBytes[i] = static_cast<uint8_t>(i);
    const Bytes blockBytes(writtenBytes, writtenBytes + sizeof written);
    uint8_t buffer[64];
    uint32_t word = 0;
    uint16_t half = 0;
    struct Case {
        const char* name;
        std::function<int(xqv::XqvApiContext*)> call;
        Bytes request;
    };
    const uint32_t addresses[2] = {4, 8};
    const uint32_t values[2] = {9, 10};
    const Case cases[] = {
        {"XQV_ReadMemory", [&](auto* c) { return xqv::XQV_ReadMemory(c, 0x89000000, buffer, 8); },
         xqvMessage(0, words({0x89000000}) + halfWords({8, 0xC0}))},
        {"XQV_WriteMemory", [](auto* c) { return xqv::XQV_WriteMemory(c, 0x1000, 0xDEADBEEF); },
         xqvMessage(1, words({0x1000}) + halfWords({4, 0xC0}) + words({0xDEADBEEF}))},
        {"XQV_WriteMemoryRange",
         [](auto* c) {
             const uint8_t data[3] = {1, 2, 3};
             return xqv::XQV_WriteMemoryRange(c, 0x1002, data, 3);
         },
         xqvMessage(1, words({0x1002}) + halfWords({5, 0}) + Bytes{0, 0, 1, 2, 3, 0, 0, 0})},
        {"XQV_WriteRegBlk",
         [](auto* c) {
             const uint32_t data[2] = {1, 2};
             return xqv::XQV_WriteRegBlk(c, 0x2000, data, 2);
         },
         xqvMessage(1, words({0x2000}) + halfWords({8, 0xC0}) + words({1, 2}))},
        {"XQV_ReadRegister", [&](auto* c) { return xqv::XQV_ReadRegister(c, 0x2004, &word); },
         xqvMessage(0, words({0x2004}) + halfWords({4, 0xC0}))},
        {"XQV_HwReadReg", [&](auto* c) { return xqv::XQV_HwReadReg(c, 0x3000, &word); },
         xqvMessage(7, words({0x3000, 0xFFFFFFFF}))},
        {"XQV_HwWriteReg", [](auto* c) { return xqv::XQV_HwWriteReg(c, 0x3000, 5); },
         xqvMessage(8, words({0x3000, 5}))},
        {"XQV_ReadRegsterEx",
         [&](auto* c) {
             uint32_t out[2];
             return xqv::XQV_ReadRegsterEx(c, addresses, out, 2);
         },
         xqvMessage(5, halfWords({2, 0xC0}) + words({4, 8}))},
        {"XQV_WriteRegsterEx", [&](auto* c) { return xqv::XQV_WriteRegsterEx(c, addresses, values, 2); },
         xqvMessage(6, padded(halfWords({2, 0xC0}) + words({4, 8}), 516) + padded(words({9, 10}), 512))},
        {"XQV_ReadRegType", [&](auto* c) { return xqv::XQV_ReadRegType(c, 2, 0x10, 8, buffer, &word); },
         xqvMessage(1014, words({2, 0x10, 8}))},
        {"XQV_WriteRegType", [](auto* c) { return xqv::XQV_WriteRegType(c, 1, 1, 0x1000); },
         xqvMessage(1015, words({0xFFFFFFFF, 1, 1, 0x1000}))},
        {"XQV_ReadRegisterRfAccess", [&](auto* c) { return xqv::XQV_ReadRegisterRfAccess(c, 0x40, &word, 3); },
         xqvMessage(58, words({0, 0x40, 3}))},
        {"XQV_SetMib", [](auto* c) { return xqv::XQV_SetMib(c, 16, 3); }, xqvMessage(38, words({16, 3, 0}))},
        {"XQV_GetMib", [&](auto* c) { return xqv::XQV_GetMib(c, 8, 4, buffer); },
         xqvMessage(0, words({0x00800008}) + halfWords({4, 0xC0}))},
        {"XQV_SetComBusMode", [](auto* c) { return xqv::XQV_SetComBusMode(c, 1); },
         xqvMessage(686, words({0, 1}))},
        {"XQV_GetComBusMode", [&](auto* c) { return xqv::XQV_GetComBusMode(c, &word); },
         xqvMessage(687, words({0}))},
        {"XQV_GetMacAddr", [&](auto* c) { return xqv::XQV_GetMacAddr(c, 2, buffer); },
         xqvMessage(55, words({0, 2, 0, 0}))},
        {"XQV_SetMacAddr", [&](auto* c) { return xqv::XQV_SetMacAddr(c, 1, mac); },
         xqvMessage(56, words({0, 1}) + Bytes{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0, 0})},
        {"XQV_GPIO_Setup", [](auto* c) { return xqv::XQV_GPIO_Setup(c, 5, 1); }, xqvMessage(59, Bytes{0, 5, 1, 0})},
        {"XQV_GPIO_Write", [](auto* c) { return xqv::XQV_GPIO_Write(c, 5, 1); }, xqvMessage(59, Bytes{2, 5, 1, 0})},
        {"XQV_GPIO_Read", [&](auto* c) { return xqv::XQV_GPIO_Read(c, &half); },
         xqvMessage(59, Bytes{1, 0xFF, 0, 0})},
        {"XQV_GPIO_Reset", [&](auto* c) { return xqv::XQV_GPIO_Reset(c, &half); },
         xqvMessage(59, Bytes{3, 0xFF, 0, 0})},
        {"XQV_GPIO_SetTestMode", xqv::XQV_GPIO_SetTestMode, xqvMessage(60, words({0}))},
        {"XQV_Get_HWId", [&](auto* c) { return xqv::XQV_Get_HWId(c, &word); }, xqvMessage(61, words({0}))},
        {"XQV_ConfigDebugPort", [](auto* c) { return xqv::XQV_ConfigDebugPort(c, 3, 1, 2, 7); },
         xqvMessage(57, words({0, 3, 1, 2, 7}))},
        {"XQV_SelfTest", [&](auto* c) { return xqv::XQV_SelfTest(c, 4, &word); }, xqvMessage(94, words({0, 4}))},
        {"XQV_SelfTest_ReadCtrlBlock", [&](auto* c) { return xqv::XQV_SelfTest_ReadCtrlBlock(c, &blocks); },
         xqvMessage(95, words({0}))},
        {"XQV_SelfTest_WriteCtrlBlock", [&](auto* c) { return xqv::XQV_SelfTest_WriteCtrlBlock(c, written); },
         xqvMessage(96, blockBytes)},
        {"XQV_HWT_HIF",
         [&](auto* c) {
             half = 8;
             return xqv::XQV_HWT_HIF(c, 2, 7, &half);
         },
         xqvMessage(4, padded(halfWords({2, 7, 8}), 28))},
        {"XQV_HWT_MIC",
         [&](auto* c) {
             half = 8;
             return xqv::XQV_HWT_MIC(c, 7, &half);
         },
         xqvMessage(4, padded(halfWords({4, 7, 8}), 28))},
        {"XQV_SleepControl", [](auto* c) { return xqv::XQV_SleepControl(c, 2, 3, 4); },
         xqvMessage(49, words({0, 2, 3, 4, 0}))},
        {"XQV_ConfigureClockGating", [](auto* c) { return xqv::XQV_ConfigureClockGating(c, 1); },
         xqvMessage(50, words({0, 1}))},
        {"XQV_SendRawMsgToTgtProxy",
         [](auto* c) {
             const uint8_t data[3] = {1, 2, 3};
             return xqv::XQV_SendRawMsgToTgtProxy(c, data, 3);
         },
         xqvMessage(62, words({0}) + Bytes{1, 2, 3})},
    };
    ApiRig rig;
    rig.ctx->mibBase = 0x00800000;
    // Each confirm long enough for the fields of the operation.
    confirmAll(rig.fake, {1, 4, 6, 7, 8, 38, 49, 50, 55, 56, 57, 58, 59, 60, 61, 62, 94, 96, 686, 687, 1015},
               10);
    confirmAll(rig.fake, {0, 5}, 12);
    confirmAll(rig.fake, {95}, sizeof(xqv::SelfTestBlocks));
    rig.fake.on(1014, [](FakeDriver& driver, const Request& request) {
        driver.confirm(request, 0, words({8}) + Bytes(8));
    });
    for (const Case& c : cases) {
        const size_t before = rig.fake.requests().size();
        EXPECT_EQ(c.call(rig.ctx), 0) << c.name << "\n" << rig.capture.out();
        std::vector<Request> sent = rig.fake.requests();
        ASSERT_EQ(sent.size(), before + 1) << c.name;
        EXPECT_EQ(sent.back().message, c.request) << c.name;
    }
}

TEST(DeviceControl, InvalidArgumentsSendNothing) {
    uint8_t buffer[16];
    uint32_t word = 0;
    uint16_t zero = 0;
    uint16_t one = 1;
    struct Case {
        const char* name;
        std::function<int(xqv::XqvApiContext*)> call;
    };
    const Case cases[] = {
        {"XQV_ReadMemory without a buffer", [](auto* c) { return xqv::XQV_ReadMemory(c, 0, nullptr, 4); }},
        {"XQV_ReadMemory of nothing", [&](auto* c) { return xqv::XQV_ReadMemory(c, 0, buffer, 0); }},
        {"XQV_SetMib(6)", [](auto* c) { return xqv::XQV_SetMib(c, 6, 1); }},
        {"XQV_GetMib(6)", [&](auto* c) { return xqv::XQV_GetMib(c, 6, 4, buffer); }},
        {"XQV_GetMacAddr(3)", [&](auto* c) { return xqv::XQV_GetMacAddr(c, 3, buffer); }},
        {"XQV_GetMacAddr without a buffer", [](auto* c) { return xqv::XQV_GetMacAddr(c, 0, nullptr); }},
        {"XQV_SetMacAddr(3)", [&](auto* c) { return xqv::XQV_SetMacAddr(c, 3, buffer); }},
        {"XQV_ReadRegisterRfAccess(0x41)",
         [&](auto* c) { return xqv::XQV_ReadRegisterRfAccess(c, 0x41, &word, 3); }},
        {"XQV_ReadMemoryRfAccess(0x42)",
         [&](auto* c) { return xqv::XQV_ReadMemoryRfAccess(c, 0x42, buffer, 4, 3); }},
        {"XQV_ConfigDebugPort port 32", [](auto* c) { return xqv::XQV_ConfigDebugPort(c, 32, 0, 0, 0); }},
        {"XQV_ConfigDebugPort enable 2", [](auto* c) { return xqv::XQV_ConfigDebugPort(c, 0, 2, 0, 0); }},
        {"XQV_ConfigDebugPort type 3", [](auto* c) { return xqv::XQV_ConfigDebugPort(c, 0, 0, 3, 0); }},
        {"XQV_SelfTest(5)", [&](auto* c) { return xqv::XQV_SelfTest(c, 5, &word); }},
        {"XQV_HWT_ENC first 0", [&](auto* c) { return xqv::XQV_HWT_ENC(c, 0, &one); }},
        {"XQV_HWT_ENC second 0", [&](auto* c) { return xqv::XQV_HWT_ENC(c, 1, &zero); }},
        {"XQV_HWT_HIF sub-test 3", [&](auto* c) { return xqv::XQV_HWT_HIF(c, 3, 1, &one); }},
        {"XQV_ConfigureClockGating(2)", [](auto* c) { return xqv::XQV_ConfigureClockGating(c, 2); }},
        {"XQV_WriteMemoryRange of nothing",
         [&](auto* c) { return xqv::XQV_WriteMemoryRange(c, 0, buffer, 0); }},
        {"XQV_SendRawMsgToTgtProxy beyond the firmware's size",
         [](auto* c) {
             c->maxMessageSize = 100;
             const Bytes data(101);
             return xqv::XQV_SendRawMsgToTgtProxy(c, data.data(), data.size());
         }},
        {"XQV_ReadRegType without a buffer",
         [&](auto* c) { return xqv::XQV_ReadRegType(c, 1, 0, 4, nullptr, &word); }},
    };
    ApiRig rig;
    rig.fake.emulateDriver();
    for (const Case& c : cases) {
        const size_t before = rig.capture.out().size();
        EXPECT_EQ(c.call(rig.ctx), 9) << c.name;
        EXPECT_NE(rig.capture.out().find("failed (9:XQV_ERR_DRIVER_HANG", before), std::string::npos)
            << c.name;
    }
    ASSERT_TRUE(rig.sync());
    EXPECT_TRUE(rig.fake.requests().empty());
    EXPECT_EQ(xqv::XQV_ConfigureEpta(rig.ctx), 0);
    EXPECT_EQ(xqv::XQV_ReadMemory(nullptr, 0, buffer, 4), 255);
}

TEST(DeviceControl, LongReadsAndWritesGoInPieces) {
    ApiRig rig;
    rig.fake.emulateDriver();
    Bytes stored(2500);
    for (size_t i = 0; i < stored.size(); ++i) stored[i] = static_cast<uint8_t>(i * 7);
    rig.fake.storeMemory(0x89000000, stored);
    Bytes read(2500);
    ASSERT_EQ(xqv::XQV_ReadMemory(rig.ctx, 0x89000000, read.data(), read.size()), 0);
    EXPECT_EQ(read, stored);
    std::vector<Request> pieces = rig.fake.requestsWithId(0);
    ASSERT_EQ(pieces.size(), 3u);
    const uint32_t offsets[3] = {0, 1024, 2048};
    const uint16_t counts[3] = {1024, 1024, 452};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pieces[i].u32(4), 0x89000000 + offsets[i]);
        EXPECT_EQ(pieces[i].u32(8) & 0xFFFF, counts[i]);
    }

    // A write of any alignment, in pieces that fit the firmware's messages.
    struct Case {
        uint16_t maxMessageSize;
        uint32_t address;
        size_t size;
        std::vector<size_t> lengths;  // of the messages
    };
    const Case cases[] = {
        {1500, 0x1001, 3000, {1500, 1500, 40}},
        {0, 0x2000, 3000, {1520, 1504}},
        {1500, 0x3003, 2, {20}},
    };
    for (const Case& c : cases) {
        ApiRig writer;
        writer.fake.emulateDriver();
        writer.ctx->maxMessageSize = c.maxMessageSize;
        writer.fake.storeMemory(c.address - 4, Bytes(c.size + 8, 0xEE));
        Bytes data(c.size);
        for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 13 + 1);
        ASSERT_EQ(xqv::XQV_WriteMemoryRange(writer.ctx, c.address, data.data(), data.size()), 0);
        std::vector<size_t> lengths;
        for (const Request& request : writer.fake.requests()) lengths.push_back(request.message.size());
        EXPECT_EQ(lengths, c.lengths) << c.address;
        EXPECT_EQ(writer.fake.memory(c.address, c.size), data) << c.address;
        EXPECT_EQ(writer.fake.memory(c.address - 4, 4), Bytes(4, 0xEE)) << "nothing written before";
        EXPECT_EQ(writer.fake.memory(c.address + c.size, 4), Bytes(4, 0xEE)) << "nothing written after";
    }
}

TEST(DeviceControl, RegisterListsGoInPiecesAndStopAtAFailure) {
    ApiRig rig;
    rig.fake.emulateDriver();
    rig.fake.on(5, [](FakeDriver& driver, const Request& request) {
        Bytes values;
        for (uint32_t i = 0; i < (request.u32(4) & 0xFFFF); ++i)
            values = values + words({request.u32(8 + 4 * i) + 1});
        driver.confirm(request, 0, values);
    });
    rig.fake.on(6, [](FakeDriver& driver, const Request& request) {
        driver.confirm(request, driver.requestsWithId(6).size() == 1 ? 0 : 5);
    });
    std::vector<uint32_t> addresses(300), values(300);
    for (uint32_t i = 0; i < 300; ++i) addresses[i] = 4 * i;
    ASSERT_EQ(xqv::XQV_ReadRegsterEx(rig.ctx, addresses.data(), values.data(), 300), 0);
    for (uint32_t i = 0; i < 300; ++i) ASSERT_EQ(values[i], 4 * i + 1) << i;
    std::vector<Request> reads = rig.fake.requestsWithId(5);
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(reads[0].message.size(), 8u + 4 * 256);
    EXPECT_EQ(reads[1].message.size(), 8u + 4 * 44);

    EXPECT_EQ(xqv::XQV_WriteRegsterEx(rig.ctx, addresses.data(), values.data(), 300), 5);
    EXPECT_EQ(rig.fake.requestsWithId(6).size(), 2u) << "the second piece failed, the third was not sent";

    std::vector<uint32_t> block(300, 0xA5A5A5A5);
    ASSERT_EQ(xqv::XQV_WriteRegBlk(rig.ctx, 0x5000, block.data(), block.size()), 0);
    std::vector<Request> writes = rig.fake.requestsWithId(1);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].message.size(), 12u + 1024);
    EXPECT_EQ(writes[1].u32(4), 0x5000u + 1024);
    EXPECT_EQ(writes[1].message.size(), 12u + 4 * 44);
}

TEST(DeviceControl, RfAccessSwitchesTheBusModeAndBack) {
    for (uint32_t mode : {0u, 1u}) {
        ApiRig rig;
        rig.fake.emulateDriver();
        rig.fake.setBusMode(mode);
        rig.fake.storeMemory(0x8ABB801C, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        Bytes read(10);
        ASSERT_EQ(xqv::XQV_ReadMemoryRfAccess(rig.ctx, 0x8ABB801C, read.data(), read.size(), 3), 0);
        EXPECT_EQ(read, (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        std::vector<uint16_t> ids;
        for (const Request& request : rig.fake.requests()) ids.push_back(request.id());
        if (mode == 1)
            EXPECT_EQ(ids, (std::vector<uint16_t>{687, 58, 58, 58}));
        else
            EXPECT_EQ(ids, (std::vector<uint16_t>{687, 686, 58, 58, 58, 686}));
        EXPECT_EQ(rig.fake.busMode(), mode);
        EXPECT_EQ(rig.fake.requestsWithId(58).back().u32(12), 3u) << "the bus of the word reads";
    }
}

const char* const kTwentyEntries =
    "/* register table\n"
    " * of twenty entries */\n"
    "0x00000001,0x10000001 // first\n"
    "0x00000002,0x10000002\t0x00000003,0x10000003\r\n"
    "\n"
    "/* a block */ 0x00000004,0x10000004\n"
    "0x00000005,0x10000005, 0x00000006,0x10000006. 0x00000007,0x10000007\n"
    "0x00000008,0x10000008\n0x00000009,0x10000009\n0x0000000a,0x1000000A\n"
    "0x0000000b,0x1000000b\n0x0000000c,0x1000000c\n0x0000000d,0x1000000d\n0x0000000e,0x1000000e\n"
    "0x0000000f,0x1000000f\n0x00000010,0x10000010\n0x00000011,0x10000011\n0x00000012,0x10000012\n"
    "0x00000013,0x10000013\n0x00000014,0x10000014   \n";

TEST(RegisterTables, TwentyEntriesGoAsSixteenPairsAndFour) {
    sandbox::writeFile("/tmp/xqv-regs.txt", kTwentyEntries);
    ApiRig rig;
    rig.fake.emulateDriver();
    EXPECT_EQ(xqv::XQV_BlockRegInit(rig.ctx, "/tmp/xqv-regs.txt"), 0);
    std::vector<Request> sent = rig.fake.requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].message.size(), 132u);
    EXPECT_EQ(sent[1].message.size(), 36u);
    uint32_t entry = 1;
    for (const Request& request : sent)
        for (size_t at = 4; at < request.message.size(); at += 8, ++entry) {
            EXPECT_EQ(request.u32(at), __builtin_bswap32(entry)) << entry;
            EXPECT_EQ(request.u32(at + 4), __builtin_bswap32(0x10000000 + entry)) << entry;
        }
    EXPECT_EQ(entry, 21u);
}

TEST(RegisterTables, AFileThatCannotBeUsedSendsNothing) {
    struct Case {
        const char* name;
        const char* content;  // none: no file
    };
    const Case cases[] = {
        {"a missing file", nullptr},
        {"a short address", "0x0000001,0x10000001\n"},
        {"a space inside the entry", "0x00000001, 0x10000001\n"},
        {"a digit too many", "0x00000001,0x100000012\n"},
        {"no 0x", "00000001,0x10000001\n"},
        {"a word that is no number", "0x0000000g,0x10000001\n"},
        {"a good entry, then a bad one", "0x00000001,0x10000001\n0x00000002\n"},
    };
    for (const Case& c : cases) {
        ApiRig rig;
        rig.fake.emulateDriver();
        ::unlink("/tmp/xqv-bad-regs.txt");
        if (c.content)
            sandbox::writeFile("/tmp/xqv-bad-regs.txt", c.content);
        EXPECT_EQ(xqv::XQV_BlockRegInit(rig.ctx, "/tmp/xqv-bad-regs.txt"), 37) << c.name;
        ASSERT_TRUE(rig.sync());
        EXPECT_TRUE(rig.fake.requests().empty()) << c.name;
        EXPECT_EQ(rig.capture.hasNote("ERROR: file is not in correct format\n"), c.content != nullptr)
            << c.name;
    }
}

TEST(RegisterTables, AFailedMessageEndsTheTable) {
    sandbox::writeFile("/tmp/xqv-regs.txt", kTwentyEntries);
    ApiRig rig;
    rig.fake.emulateDriver();
    ReplyScript refused;
    refused.status = 4;
    rig.fake.script(99, refused);
    EXPECT_EQ(xqv::XQV_BlockRegInit(rig.ctx, "/tmp/xqv-regs.txt"), 4);
    EXPECT_EQ(rig.fake.requestsWithId(99).size(), 1u);

    ApiRig rf;
    rf.fake.emulateDriver();
    EXPECT_EQ(xqv::XQV_BlockRegInitRfAccess(rf.ctx, "/tmp/xqv-regs.txt"), 0);
    std::vector<uint16_t> ids;
    for (const Request& request : rf.fake.requests()) ids.push_back(request.id());
    EXPECT_EQ(ids, (std::vector<uint16_t>{687, 686, 99, 99, 686}));
}

TEST(RegisterTables, DumpWritesTheValuesOfTheListedRegisters) {
    sandbox::writeFile("/tmp/xqv-dump-in.txt", "0x00000010,0x00000000\n0x00000020,0xffffffff // x\n");
    sandbox::writeFile("/tmp/xqv-dump-out.txt", "old content");
    ApiRig rig;
    rig.fake.emulateDriver();
    rig.fake.storeMemoryWord(0x10, 0xCAFE0001);
    rig.fake.storeMemoryWord(0x20, 0x12345678);
    EXPECT_EQ(xqv::XQV_DumpRegistersToFile(rig.ctx, "/tmp/xqv-dump-in.txt", "/tmp/xqv-dump-out.txt"), 0);
    EXPECT_EQ(sandbox::readFile("/tmp/xqv-dump-out.txt"), "0x00000010,0xcafe0001\n0x00000020,0x12345678\n");

    EXPECT_EQ(xqv::XQV_DumpRegistersToFile(rig.ctx, "/tmp/xqv-missing.txt", "/tmp/xqv-dump-out.txt"), 37);
    EXPECT_EQ(xqv::XQV_DumpRegistersToFile(rig.ctx, "/tmp/xqv-dump-in.txt", "/tmp/no-such-folder/out.txt"),
              37);
    ReplyScript refused;
    refused.status = 2;
    rig.fake.script(0, refused);
    EXPECT_EQ(xqv::XQV_DumpRegistersToFile(rig.ctx, "/tmp/xqv-dump-in.txt", "/tmp/xqv-dump-out.txt"), 2);
    EXPECT_EQ(sandbox::readFile("/tmp/xqv-dump-out.txt"), "0x00000010,0xcafe0001\n0x00000020,0x12345678\n")
        << "a failed dump leaves the file as it was";
}

}  // namespace
