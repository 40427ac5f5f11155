// The memory dump thread of read_reg -s against the fake driver's store.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "memory_dump.h"
#include "target_rig.h"
#include "testsupport/background.h"
#include "testsupport/sandbox.h"

namespace {

using namespace xqvtest;

constexpr uint32_t kStatus0 = 0x01817BF8;
constexpr uint32_t kStatus1 = 0x01817BFC;
constexpr uint32_t kBuffer0 = 0x01817C00;
constexpr uint32_t kBuffer1 = 0x01818600;
const char* const kDumpFile = "/tmp/xqv-ram.bin";

Bytes pattern(size_t size, uint8_t seed) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 3);
    return bytes;
}

// A dump against a driver whose buffers hold `first` and `second`, marked
// full with their sizes (an empty one is not full).
struct DumpRig {
    DumpRig(const Bytes& first, const Bytes& second) {
        rig.fake.emulateDriver();
        rig.fake.storeTypedWord(1, 0, 0x00000001);
        rig.fake.storeTypedWord(1, 1, 0x00000002);
        rig.fake.storeTyped(2, kBuffer0, first);
        rig.fake.storeTyped(2, kBuffer1, second);
        rig.fake.storeTypedWord(2, kStatus0, fullWith(first.size()));
        rig.fake.storeTypedWord(2, kStatus1, fullWith(second.size()));
        sandbox::writeFile(kDumpFile, "OLD");
        dump.ctx = rig.ctx;
        dump.path = kDumpFile;
    }

    ~DumpRig() { xqv::MemoryDump_Stop(&dump); }

    static uint32_t fullWith(size_t count) { return count ? 0x80000000u | static_cast<uint32_t>(count) : 0; }

    bool ended() const { return rig.capture.out().find("Reading mem thread end!\n") != std::string::npos; }

    size_t statusReads() const {
        size_t n = 0;
        for (const Request& request : rig.fake.requests())
            if (request.id() == 1014 && request.u32(8) == kStatus0)
                ++n;
        return n;
    }

    ApiRig rig;
    xqv::MemoryDump dump;
};

TEST(MemoryDump, AppendsEachFullBufferAndReleasesIt) {
    const Bytes first = pattern(1024, 1);
    const Bytes second = pattern(2560, 2);
    DumpRig dumping(first, second);
    ASSERT_TRUE(xqv::MemoryDump_Start(&dumping.dump));
    ASSERT_TRUE(sandbox::waitUntil([&] {
        return dumping.rig.fake.typedWord(2, kStatus0) == 0 && dumping.rig.fake.typedWord(2, kStatus1) == 0;
    }));
    ASSERT_TRUE(sandbox::waitUntil([&] { return dumping.statusReads() >= 3; })) << "it goes on polling";
    xqv::MemoryDump_Stop(&dumping.dump);
    EXPECT_EQ(dumping.dump.dumps, 2);
    const std::string file = sandbox::readFile(kDumpFile);
    EXPECT_EQ(file, "OLD" + asText(first) + asText(second));
    EXPECT_EQ(dumping.rig.fake.typedWord(1, 1), 0x00081002u);
    EXPECT_EQ(dumping.rig.fake.typedWord(1, 0), 0x00000401u);
    EXPECT_EQ(dumping.rig.capture.out().rfind("Reading mem thread begin!\nreg value: 0x00001002!\n"
                                              "reg value: 0x00000401!\nreg value: 0x00081002!\n",
                                              0),
              0u)
        << dumping.rig.capture.out();
    EXPECT_NE(dumping.rig.capture.out().find("read cnt: 2 \nReading mem thread end!\n"), std::string::npos);
    std::vector<uint32_t> pieces;
    for (const Request& request : dumping.rig.fake.requests())
        if (request.id() == 1014 && request.u32(8) >= kBuffer1)
            pieces.push_back(request.u32(12));
    EXPECT_EQ(pieces, (std::vector<uint32_t>{1024, 1024, 512}));
}

TEST(MemoryDump, EndsOnACountAboveTheBufferOrAFailedPiece) {
    {
        DumpRig dumping({}, {});
        dumping.rig.fake.storeTypedWord(2, kStatus0, 0x80000000u | 2816);
        ASSERT_TRUE(xqv::MemoryDump_Start(&dumping.dump));
        ASSERT_TRUE(sandbox::waitUntil([&] { return dumping.ended(); })) << "it ends without being told";
        EXPECT_EQ(dumping.rig.fake.typedWord(2, kStatus0), 0x80000000u | 2816);
        EXPECT_EQ(sandbox::readFile(kDumpFile), "OLD");
        EXPECT_NE(dumping.rig.capture.out().find("read cnt: 0 \n"), std::string::npos);
    }
    {
        DumpRig dumping(pattern(2048, 3), {});
        dumping.rig.fake.on(1014, [](FakeDriver& driver, const Request& request) {
            if (request.u32(8) == kBuffer0 + 1024)
                driver.confirm(request, 0, words({request.u32(12)}) + Bytes(100));
            else
                driver.respondAsDriver(request);
        });
        ASSERT_TRUE(xqv::MemoryDump_Start(&dumping.dump));
        ASSERT_TRUE(sandbox::waitUntil([&] { return dumping.ended(); }));
        EXPECT_EQ(sandbox::readFile(kDumpFile), "OLD") << "only whole buffers are written";
        EXPECT_EQ(dumping.rig.fake.typedWord(2, kStatus0), 0x80000000u | 2048) << "not released";
    }
    {
        DumpRig dumping(pattern(16, 4), {});
        dumping.dump.path = "/tmp/xqv-no-folder/ram.bin";
        ASSERT_TRUE(xqv::MemoryDump_Start(&dumping.dump));
        ASSERT_TRUE(sandbox::waitUntil([&] { return dumping.ended(); }));
        EXPECT_NE(dumping.rig.capture.out().find("openfile [/tmp/xqv-no-folder/ram.bin] error!\n"),
                  std::string::npos);
        EXPECT_EQ(dumping.rig.fake.typedWord(2, kStatus0), 0x80000010u);
    }
    {
        DumpRig dumping(pattern(16, 4), {});
        ReplyScript refused;
        refused.status = 3;
        dumping.rig.fake.script(1014, refused);
        ASSERT_TRUE(xqv::MemoryDump_Start(&dumping.dump));
        ASSERT_TRUE(sandbox::waitUntil([&] { return dumping.ended(); }));
        EXPECT_EQ(dumping.rig.fake.requests().size(), 1u) << "the first register read failed";
        EXPECT_EQ(dumping.rig.capture.out().find("reg value"), std::string::npos);
    }
}

TEST(MemoryDump, TheFlagIsCheckedBeforeEachReadOfTheStatusWords) {
    const Bytes first = pattern(64, 5);
    const Bytes second = pattern(32, 6);
    DumpRig dumping(first, second);
    xqv::MemoryDump* dump = &dumping.dump;
    dumping.rig.fake.on(1015, [dump](FakeDriver& driver, const Request& request) {
        driver.respondAsDriver(request);
        if (request.u32(12) == kStatus0)
            dump->running = false;  // cleared while buffer 0 is released
    });
    ASSERT_TRUE(xqv::MemoryDump_Start(&dumping.dump));
    ASSERT_TRUE(sandbox::waitUntil([&] { return dumping.ended(); }));
    EXPECT_EQ(dumping.dump.dumps, 2) << "buffer 1 of the same reading still goes";
    EXPECT_EQ(dumping.statusReads(), 1u);
    EXPECT_EQ(sandbox::readFile(kDumpFile), "OLD" + asText(first) + asText(second));
}

TEST(MemoryDump, OnlyBuffersZeroAndOneAreReleased) {
    ApiRig rig;
    rig.fake.emulateDriver();
    EXPECT_EQ(xqv::release_dump_buffer(rig.ctx, 2), 9);
    EXPECT_EQ(rig.capture.out(), "bad ram number: 2!\n");
    rig.fake.storeTypedWord(2, kStatus1, 0x80000010);
    EXPECT_EQ(xqv::release_dump_buffer(rig.ctx, 1), 0);
    EXPECT_EQ(rig.fake.typedWord(2, kStatus1), 0u);
}

}  // namespace
