// The memory and register commands run whole against the fake driver: the
// memory options, the read_mem layout, the word writes and reads, the
// register tables, read_reg with its dump file and its dump thread.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "driver_rig.h"
#include "netlink.h"
#include "testsupport/background.h"
#include "testsupport/sandbox.h"

namespace {

using namespace xqvtest;

const std::string kOk = kCommandOk;
const std::string kParamsError = "Params set error!\n";
const std::string kReadHeader =
    "\nRead memory:\n\n  Address\t  00\t     04 \t08\t   0C\t      10\t 14\t    18\t       1C\n";
const char* const kDumpFile = "/tmp/xqv-memory/ram.bin";

// One line of read_mem: the address, then the words first.. of the
// pattern 0x11110000 + i.
std::string memoryLine(uint32_t address, uint32_t first, uint32_t count) {
    char text[16];
    snprintf(text, sizeof text, "0x%08x:", address);
    std::string line = text;
    for (uint32_t i = first; i < first + count; ++i) {
        snprintf(text, sizeof text, " 0x%08x", 0x11110000 + i);
        line += text;
    }
    return line + "\n";
}

Bytes memoryPattern(size_t words) {
    Bytes bytes;
    for (uint32_t i = 0; i < words; ++i) bytes = bytes + xqvtest::words({0x11110000 + i});
    return bytes;
}

TEST(MemoryCommands, ReadMemShowsEightWordsALine) {
    const std::string region0 = "Memory region is:0!\n";
    const CommandCase cases[] = {
        {{"read_mem", "-r", "0"},
         0,
         region0 + kReadHeader + memoryLine(0x89000000, 0, 1) + "\n",
         {"read@0x89000000"}},
        {{"read_mem", "-r", "0", "-l", "32"},
         0,
         region0 + "Memory length set to:32!\n" + kReadHeader + memoryLine(0x89000000, 0, 8) + "\n",
         {"read@0x89000000"}},
        {{"read_mem", "-r", "0", "-l", "36"},
         0,
         region0 + "Memory length set to:36!\n" + kReadHeader + memoryLine(0x89000000, 0, 8) +
             memoryLine(0x89000020, 8, 1) + "\n",
         {"read@0x89000000"}},
        {{"read_mem", "-a", "0x89000000", "-l", "40"},
         0,
         "Memory start address set to 0x89000000!\nMemory length set to:40!\n" + kReadHeader +
             memoryLine(0x89000000, 0, 8) + memoryLine(0x89000020, 8, 2) + "\n",
         {"read@0x89000000"}},
        {{"read_mem", "-r", "0", "-l", "5"},
         0,
         region0 + "Memory length set to:8!\n" + kReadHeader + memoryLine(0x89000000, 0, 2) + "\n",
         {"read@0x89000000"}},
        {{"read_mem", "-r", "2", "-l", "8"},
         0,
         "Memory region is:2!\nMemory length set to:8!\n" + kReadHeader + memoryLine(0x00800000, 0, 2) + "\n",
         {"read@0x800000"}},
        // Region 1 goes word by word over the RF bus, the bus mode switched
        // to 1 and back.
        {{"read_mem", "-r", "1", "-l", "8"},
         0,
         "Memory region is:1!\nMemory length set to:8!\n" + kReadHeader + memoryLine(0x8ABB801C, 0, 2) + "\n",
         {"687", "686:1", "58:0x8abb801c,3", "58:0x8abb8020,3", "686:0"}},
        {{"read_mem", "-r", "0", "-l", "0"},
         1,
         region0 + "Memory length set to:0!\nXQV_ReadMemory failed (9:" + xqv::kErrorTexts[9].name + "\t" +
             xqv::kErrorTexts[9].hint + ")\n",
         {}},
    };
    for (const CommandCase& c : cases) {
        DriverRig rig;
        rig.fake.storeMemory(0x89000000, memoryPattern(10));
        rig.fake.storeMemory(0x00800000, memoryPattern(2));
        rig.fake.storeMemory(0x8ABB801C, memoryPattern(2));
        expectRun(rig, c);
    }

    DriverRig rig;
    rig.fake.storeMemory(0x89000000, memoryPattern(256));
    RunOutcome run = rig.run({"read_mem", "-r", "0", "-l", "1024"});
    EXPECT_EQ(run.status, 0);
    std::string lines;
    for (uint32_t line = 0; line < 32; ++line) lines += memoryLine(0x89000000 + 32 * line, 8 * line, 8);
    EXPECT_EQ(run.out,
              "Memory region is:0!\nMemory length set to:1024!\n" + kReadHeader + lines + "\n" + kOk);
    EXPECT_EQ(rig.commandRequests(), Lines{"read@0x89000000"}) << "one piece of 1024 bytes";

    rig.fake.script(0, ReplyScript::withStatus(3));
    run = rig.run({"read_mem"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out.find("Read memory"), std::string::npos);
}

TEST(MemoryCommands, MemoryOptionsSetTheirValuesOrFail) {
    // write_reg shows the type, the address and the value it was given.
    const CommandCase cases[] = {
        {{"write_reg"}, 0, "Write data: 0x00000000\n", {"write0@0x4f090000=0"}},
        {{"write_reg", "-a", "0x10", "-t", "HIF", "-v", "0x5"},
         0,
         "Memory start address set to 0x00000010!\nMemory type set to:1!\nMemory value set to 0x00000005!\n"
         "Write data: 0x00000005\n",
         {"write1@16=5"}},
        {{"write_reg", "-t", "ahb"},
         0,
         "Memory type set to:2!\nWrite data: 0x00000000\n",
         {"write2@0x4f090000=0"}},
        {{"write_reg", "--type=APB", "--value", "0xFFFFFFFFF"},
         0,
         "Memory type set to:3!\nMemory value set to 0xffffffff!\nWrite data: 0xFFFFFFFF\n",
         {"write3@0x4f090000=0xffffffff"}},
        {{"write_reg", "-a", "0x20", "-r", "1"},
         0,
         "Memory start address set to 0x00000020!\nMemory region is:1!\nWrite data: 0x00000000\n",
         {"write0@0x8abb801c=0"}},
        {{"write_reg", "-r", "2", "-a", "0x20"},
         0,
         "Memory region is:2!\nMemory start address set to 0x00000020!\nWrite data: 0x00000000\n",
         {"write0@32=0"}},
        {{"write_reg", "-d", "/tmp/out", "-p", "/tmp/in", "-l", "1024", "-s"},
         0,
         "Dest file path is: /tmp/out!\nFile path is: /tmp/in!\nMemory length set to:1024!\n"
         "We will start reading thread!\nWrite data: 0x00000000\n",
         {"write0@0x4f090000=0"}},
        {{"write_reg", "-a", "10"}, 1, "Address should be hex data, begin with '0x'!\n" + kParamsError, {}},
        {{"write_reg", "-v", "5"}, 1, "Value should be hex data, begin with '0x'!\n" + kParamsError, {}},
        {{"write_reg", "-t", "SPI"}, 1, "Memory type should be HIF/AHB/APB!\n" + kParamsError, {}},
        {{"write_reg", "-t", "Hif"}, 1, "Memory type should be HIF/AHB/APB!\n" + kParamsError, {}},
        {{"write_reg", "-l", "2000"}, 1, "Memory length should be 0 to 1024!\n" + kParamsError, {}},
        {{"write_reg", "-l", "-4"}, 1, "Memory length should be 0 to 1024!\n" + kParamsError, {}},
        {{"write_reg", "-r", "3"}, 1, "Memory region should be 0 to 2!\n" + kParamsError, {}},
        {{"write_reg", "-d", ""}, 1, "No file input!\n" + kParamsError, {}},
        {{"write_reg", "-p"}, 1, "No file input!\n" + kParamsError, {}},
        {{"write_reg", "-x"}, 1, kParamsError, {}},
        {{"write_reg", "-t", "HIF", "-a", "nope", "-v", "0x1"},
         1,
         "Memory type set to:1!\nAddress should be hex data, begin with '0x'!\n" + kParamsError,
         {}},
    };
    for (const CommandCase& c : cases) {
        DriverRig rig;
        expectRun(rig, c);
    }
    DriverRig rig;
    const RunOutcome run = rig.run({"write_reg", "-v", "0x7", "left", "over"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err,
              "write_reg: ignoring extra argument -- left\nwrite_reg: ignoring extra argument -- over\n");
    rig.fake.script(1015, ReplyScript::withStatus(4));
    expectRun(rig, {{"write_reg", "-v", "0x7"},
                    1,
                    "Memory value set to 0x00000007!\nXQV_WriteRegType failed (4:" +
                        std::string(xqv::kErrorTexts[4].name) + "\t" + xqv::kErrorTexts[4].hint +
                        ")\nWrite data: 0x00000007\n",
                    {"write0@0x4f090000=7"}});
}

TEST(MemoryCommands, MemorySettingsOutsideTheirRangesCountAsTheirDefaults) {
    const std::string settings = "/tmp/xqv-memory-settings.ini";
    struct Case {
        const char* file;
        std::string out;
        Lines requests;
    };
    const Case cases[] = {
        {"[memory]\nmem_addr=0x89000000\nmem_length=8\nmem_region=0\n",
         kReadHeader + memoryLine(0x89000000, 0, 2) + "\n",
         {"read@0x89000000"}},
        {"[memory]\nmem_addr=0x89000000\nmem_length=5000\nmem_region=7\n",
         kReadHeader + memoryLine(0x89000000, 0, 1) + "\n",
         {"read@0x89000000"}},
        {"[memory]\nmem_addr=0x89000000\nmem_length=6\n",
         kReadHeader + memoryLine(0x89000000, 0, 2) + "\n",
         {"read@0x89000000"}},
        {"[memory]\nmem_addr=0x8ABB801C\nmem_length=4\nmem_region=1\n",
         kReadHeader + memoryLine(0x8ABB801C, 0, 1) + "\n",
         {"687", "686:1", "58:0x8abb801c,3", "686:0"}},
    };
    for (const Case& c : cases) {
        sandbox::writeFile(settings, c.file);
        DriverRig rig;
        rig.fake.storeMemory(0x89000000, memoryPattern(2));
        rig.fake.storeMemory(0x8ABB801C, memoryPattern(2));
        const RunOutcome run = rig.run({"read_mem"}, settings);
        EXPECT_EQ(run.status, 0) << c.file;
        EXPECT_EQ(run.out, c.out + kOk) << c.file;
        EXPECT_EQ(rig.commandRequests(), c.requests) << c.file;
    }
}

TEST(MemoryCommands, WordWritesAndReadsCheckTheirArguments) {
    const std::string invalid = "\nInvalid param!!\n";
    const std::string address = "Address should be hex data, begin with '0x'!\n";
    const std::string aligned = "WARNING:Address should be multiple of 4 !\n";
    const CommandCase cases[] = {
        {{"write_mem", "0x89000000", "0x1"},
         0,
         "Write address set to \t0x89000000!\nWrite data is \t\t0x00000001!\n",
         {"1:0xc00004,1"}},
        {{"write_mem", "0x89000002", "0x1"},
         0,
         aligned + "Write address set to \t0x89000000!\nWrite data is \t\t0x00000001!\n",
         {"1:0xc00004,1"}},
        {{"write_mem"}, 1, invalid, {}},
        {{"write_mem", "0x89000000"}, 1, invalid, {}},
        {{"write_mem", "0x89000000", "0x1", "0x2"}, 1, invalid, {}},
        {{"write_mem", "89000000", "0x1"}, 1, address, {}},
        {{"write_mem", "0x89000001", "1"}, 1, aligned + "Data should be hex data, begin with '0x'!\n", {}},
        {{"hw_write_reg", "0x20", "0xabc"},
         0,
         "Write address set to \t0x00000020!\nWrite data is \t\t0x00000abc!\n",
         {"hw@32=2748"}},
        {{"hw_write_reg", "0x23", "0x1"},
         0,
         aligned + "Write address set to \t0x00000020!\nWrite data is \t\t0x00000001!\n",
         {"hw@32=1"}},
        {{"hw_write_reg", "0x20"}, 1, invalid, {}},
        {{"hw_write_reg", "x20", "0x1"}, 1, address, {}},
        {{"hw_read_reg", "0x40"},
         0,
         "Read address set to \t0x00000040!\nRead data is \t0x00001234!\n",
         {"hw@64"}},
        {{"hw_read_reg", "0x41"},
         0,
         aligned + "Read address set to \t0x00000040!\nRead data is \t0x00001234!\n",
         {"hw@64"}},
        {{"hw_read_reg"}, 1, invalid, {}},
        {{"hw_read_reg", "0x40", "0x1"}, 1, invalid, {}},
        {{"hw_read_reg", "40"}, 1, address, {}},
    };
    for (const CommandCase& c : cases) {
        DriverRig rig;
        rig.fake.storeHwRegister(0x40, 0x1234);
        expectRun(rig, c);
    }
    DriverRig rig;
    expectRun(rig, {{"write_mem", "0x89000006", "0xCAFE"},
                    0,
                    aligned + "Write address set to \t0x89000004!\nWrite data is \t\t0x0000cafe!\n",
                    {"1:0xc00004,51966"}});
    EXPECT_EQ(rig.fake.memoryWord(0x89000004), 0xCAFEu);
    expectRun(rig, {{"hw_write_reg", "0x10", "0x99"},
                    0,
                    "Write address set to \t0x00000010!\nWrite data is \t\t0x00000099!\n",
                    {"hw@16=153"}});
    EXPECT_EQ(rig.fake.hwRegister(0x10), 0x99u);

    // The memory write's result counts; the hardware register's do not.
    rig.fake.script(1, ReplyScript::withStatus(3));
    rig.fake.script(7, ReplyScript::withStatus(3));
    rig.fake.script(8, ReplyScript::withStatus(3));
    EXPECT_EQ(rig.run({"write_mem", "0x0", "0x1"}).status, 1);
    EXPECT_EQ(rig.run({"hw_write_reg", "0x0", "0x1"}).status, 0);
    const RunOutcome run = rig.run({"hw_read_reg", "0x40"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("Read data is \t0x00000000!\n"), std::string::npos) << run.out;
}

TEST(MemoryCommands, LoadRegSendsTheRegisterTable) {
    const std::string table = "/tmp/xqv-registers.txt";
    std::string text = "// registers\n";
    for (int i = 0; i < 20; ++i) {
        char entry[32];
        snprintf(entry, sizeof entry, "0x%08x,0x%08x\n", 0x10000000 + 4 * i, i);
        text += entry;
    }
    sandbox::writeFile(table, text);
    for (const char* command : {"load_reg", "save_reg"}) {
        DriverRig rig;
        RunOutcome run = rig.run({command, "-p", table});
        EXPECT_EQ(run.status, 0) << command;
        EXPECT_EQ(run.out, "File path is: " + table + "!\nLoad registers OK!\n" + kOk) << command;
        const auto sent = rig.fake.requestsWithId(99);
        ASSERT_EQ(sent.size(), 2u) << command;
        EXPECT_EQ(sent[0].message.size(), 132u);
        EXPECT_EQ(sent[1].message.size(), 36u);
        EXPECT_EQ(sent[0].u32(4), __builtin_bswap32(0x10000000u)) << "big-endian pairs";
        EXPECT_EQ(sent[1].u32(32), __builtin_bswap32(19u));

        // Region 1 switches the bus mode around the table.
        run = rig.run({command, "-r", "1", "--src_path", table});
        EXPECT_EQ(run.status, 0) << command;
        const Lines requests = rig.commandRequests();
        ASSERT_EQ(requests.size(), 5u) << command;
        EXPECT_EQ(requests[1], "686:1");
        EXPECT_EQ(requests.back(), "686:0");

        expectRun(rig, {{command, "-r", "0"}, 1, "Memory region is:0!\nPlease input \"-p [path]\"\n", {}});
        sandbox::writeFile("/tmp/xqv-bad-registers.txt", "0x1,0x2\n");
        run = rig.run({command, "-p", "/tmp/xqv-bad-registers.txt"});
        EXPECT_EQ(run.status, 1) << command;
        EXPECT_EQ(rig.commandRequests(), Lines{}) << command;
    }
}

TEST(MemoryCommands, ReadRegAppendsTheBytesTheDriverReturned) {
    sandbox::removeAll("/tmp/xqv-memory");
    DriverRig rig;
    rig.dumpPath = kDumpFile;
    rig.fake.storeTyped(2, 0x100, {1, 2, 3, 4, 5, 6, 7, 8});
    const std::string success = "openfile [" + std::string(kDumpFile) + "] success!\n";
    const std::string options = "Memory type set to:2!\nMemory start address set to 0x00000100!\n";

    // The dump file's folder is missing: nothing is written, and that is no
    // failure.
    RunOutcome run = rig.run({"read_reg", "-t", "AHB", "-a", "0x100", "-l", "8"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              options + "Memory length set to:8!\nopenfile [" + std::string(kDumpFile) + "] error!\n" + kOk);
    EXPECT_EQ(rig.commandRequests(), Lines{"read2@256,8"});

    sandbox::makeDirs("/tmp/xqv-memory");
    sandbox::writeFile(kDumpFile, "OLD");
    run = rig.run({"read_reg", "-t", "AHB", "-a", "0x100", "-l", "8"});
    EXPECT_EQ(run.out, options + "Memory length set to:8!\n" + success + "write cnt: 1 \n" + kOk);
    run = rig.run({"read_reg", "-t", "AHB", "-a", "0x100", "-l", "4"});
    EXPECT_EQ(run.out, options + "Memory length set to:4!\n" + success + "write cnt: 1 \n" + kOk);
    EXPECT_EQ(sandbox::readFile(kDumpFile),
              std::string("OLD\x01\x02\x03\x04\x05\x06\x07\x08\x01\x02\x03\x04"));

    // The driver returns 3 of the 8 bytes asked for, then none.
    rig.fake.on(1014, [](FakeDriver& driver, const Request& request) {
        driver.confirm(request, 0, words({3}) + Bytes{9, 9, 9});
    });
    run = rig.run({"read_reg", "-t", "AHB", "-a", "0x100", "-l", "8"});
    EXPECT_EQ(run.out, options + "Memory length set to:8!\n" + success + "write cnt: 1 \n" + kOk);
    rig.fake.on(1014,
                [](FakeDriver& driver, const Request& request) { driver.confirm(request, 0, words({0})); });
    run = rig.run({"read_reg", "-t", "AHB", "-a", "0x100", "-l", "8"});
    EXPECT_EQ(run.out, options + "Memory length set to:8!\n" + success + "write cnt: 0 \n" + kOk);
    // A failed read appends nothing.
    rig.fake.on(1014, [](FakeDriver& driver, const Request& request) { driver.confirm(request, 5); });
    run = rig.run({"read_reg", "-t", "AHB", "-a", "0x100", "-l", "8"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out.find("openfile"), std::string::npos);
    EXPECT_EQ(sandbox::readFile(kDumpFile),
              std::string("OLD\x01\x02\x03\x04\x05\x06\x07\x08\x01\x02\x03\x04\x09\x09\x09"));
}

// read_reg -s against a driver whose two dump buffers are full; standard
// input is a pipe the test writes to.
TEST(MemoryCommands, ReadRegDumpsUntilAQOrTheEndOfItsInput) {
    constexpr uint32_t kStatus0 = 0x01817BF8;
    constexpr uint32_t kBuffer0 = 0x01817C00;
    constexpr uint32_t kBuffer1 = 0x01818600;
    const Bytes first(100, 0x41);
    const Bytes second(60, 0x42);
    for (const bool quit : {true, false}) {
        sandbox::makeDirs("/tmp/xqv-memory");
        sandbox::writeFile(kDumpFile, "");
        DriverRig rig;
        rig.dumpPath = kDumpFile;
        rig.fake.storeTyped(2, kBuffer0, first);
        rig.fake.storeTyped(2, kBuffer1, second);
        rig.fake.storeTypedWord(2, kStatus0, 0x80000000u | 100);
        rig.fake.storeTypedWord(2, kStatus0 + 4, 0x80000000u | 60);
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        rig.inputStream = fdopen(pipeEnds[0], "r");
        RunOutcome run;
        std::thread tool([&] { run = rig.run({"read_reg", "-s"}); });
        const std::string both = asText(first) + asText(second);
        EXPECT_TRUE(sandbox::waitUntil([&] { return sandbox::readFile(kDumpFile) == both; }, 10000))
            << "the thread dumps meanwhile";
        EXPECT_TRUE(write(pipeEnds[1], "ab", 2) == 2);
        if (quit) {
            EXPECT_TRUE(write(pipeEnds[1], "qz", 2) == 2);
        }
        close(pipeEnds[1]);
        tool.join();
        fclose(rig.inputStream);
        EXPECT_EQ(run.status, 0) << quit;
        EXPECT_EQ(run.out.rfind("We will start reading thread!\n", 0), 0u) << run.out;
        EXPECT_NE(run.out.find("Reading mem thread begin!\n"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("read: a\nread: b\n"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("read: q"), std::string::npos);
        EXPECT_EQ(run.out.find("read: z"), std::string::npos);
        const std::string end = "read cnt: 2 \nReading mem thread end!\n" + kOk;
        EXPECT_EQ(run.out.substr(run.out.size() - std::min(run.out.size(), end.size())), end) << run.out;
        EXPECT_EQ(rig.fake.typedWord(2, kStatus0), 0u) << "released";
        EXPECT_EQ(sandbox::readFile(kDumpFile), both);
    }
}

}  // namespace
