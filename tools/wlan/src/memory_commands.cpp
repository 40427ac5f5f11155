// The commands on the chip's memory and registers: reads and writes of
// firmware memory, hardware registers and registers by access type, the
// register tables, and the memory dump of read_reg -s.
#include <getopt.h>

#include <cstring>

#include "bytes.h"
#include "cli.h"
#include "console.h"
#include "device_control.h"
#include "memory_commands.h"

namespace xqv {

namespace {

constexpr uint32_t kRegionBase[kMemoryRegionCount] = {0x89000000, 0x8ABB801C, 0};  // 2: the MIB base
constexpr uint32_t kRfAccessBus = 3;
constexpr int kWordsPerLine = 8;

// The access type a word names: 1 HIF, 2 AHB, 3 APB, or 0.
int accessType(const char* word) {
    static const char* const kNames[][2] = {{"HIF", "hif"}, {"AHB", "ahb"}, {"APB", "apb"}};
    for (int type = 1; type <= 3; ++type)
        if (isWord(word, kNames[type - 1][0]) || isWord(word, kNames[type - 1][1]))
            return type;
    return 0;
}

const char* const kParamsError = "Params set error!\n";

// A hexadecimal option ("0x..."): stored and shown, or false after
// `rejection`.
bool takeHexOption(const char* rejection, const char* shown, int32_t* field) {
    uint32_t word = 0;
    if (!hexArgument(optarg, &word)) {
        printOut("%s", rejection);
        return false;
    }
    *field = static_cast<int32_t>(word);
    printOut(shown, word);
    return true;
}

// One memory option into the test parameters, printing what it set; false
// after its rejection line.
bool takeMemoryOption(Run& run, int letter) {
    TestParams& s = run.settings;
    switch (letter) {
        case 'a':
            return takeHexOption("Address should be hex data, begin with '0x'!\n",
                                 "Memory start address set to 0x%08x!\n", &s.memAddr);
        case 'd':
        case 'p':
            if (!optarg[0]) {
                printOut("No file input!\n");
                return false;
            }
            (letter == 'd' ? s.destPath : s.srcPath) = optarg;
            printOut(letter == 'd' ? "Dest file path is: %s!\n" : "File path is: %s!\n", optarg);
            return true;
        case 'l': {
            const int length = lenientInt(optarg);
            if (length < 0 || length > static_cast<int>(kMemoryPiece)) {
                s.memLength = 4;
                printOut("Memory length should be 0 to 1024!\n");
                return false;
            }
            s.memLength = (length + 3) & ~3;
            printOut("Memory length set to:%d!\n", static_cast<int>(s.memLength));
            return true;
        }
        case 'r': {
            const int region = lenientInt(optarg);
            if (region < 0 || region >= kMemoryRegionCount) {
                s.memRegion = 0;
                printOut("Memory region should be 0 to 2!\n");
                return false;
            }
            s.memRegion = region;
            s.memAddr = static_cast<int32_t>(region == 2 ? run.api->mibBase : kRegionBase[region]);
            printOut("Memory region is:%d!\n", region);
            return true;
        }
        case 's':
            s.memRStart = 1;
            printOut("We will start reading thread!\n");
            return true;
        case 't':
            s.memType = accessType(optarg);
            if (s.memType == 0) {
                printOut("Memory type should be HIF/AHB/APB!\n");
                return false;
            }
            printOut("Memory type set to:%d!\n", static_cast<int>(s.memType));
            return true;
        case 'v':
            return takeHexOption("Value should be hex data, begin with '0x'!\n",
                                 "Memory value set to 0x%08x!\n", &s.memValue);
        case '?':
            // getopt_long said what was wrong; a path option without its
            // path says so too.
            if (optopt == 'd' || optopt == 'p')
                printOut("No file input!\n");
            return false;
        default:
            return false;
    }
}

// The memory options of a command line; false after "Params set error!".
bool parseMemoryOptions(Run& run, int argc, char** argv) {
    reset_options();
    int letter;
    while ((letter = getopt_long(argc - 1, argv + 1, kMemoryOptionLetters, kMemoryOptions, nullptr)) != -1) {
        if (!takeMemoryOption(run, letter)) {
            printOut("%s", kParamsError);
            return false;
        }
    }
    report_extra_arguments(argv[1], argc, argv, optind + 1);
    return true;
}

uint32_t memoryAddress(const Run& run) {
    return static_cast<uint32_t>(run.settings.memAddr);
}

// The address argument of write_mem, hw_write_reg and hw_read_reg, rounded
// down to a word; false after its rejection line.
bool registerAddress(const char* text, uint32_t* address) {
    if (!hexArgument(text, address)) {
        printOut("Address should be hex data, begin with '0x'!\n");
        return false;
    }
    if (*address % 4 != 0) {
        printOut("WARNING:Address should be multiple of 4 !\n");
        *address &= ~3u;
    }
    return true;
}

// write_mem and hw_write_reg: the memory write's result counts, the
// hardware register write's does not.
int writeWord(Run& run, int argc, char** argv, bool hardware) {
    if (argc != 4) {
        printOut("\nInvalid param!!\n");
        return -1;
    }
    uint32_t address = 0;
    uint32_t value = 0;
    if (!registerAddress(argv[2], &address))
        return -1;
    if (!hexArgument(argv[3], &value)) {
        printOut("Data should be hex data, begin with '0x'!\n");
        return -1;
    }
    printOut("Write address set to \t0x%08x!\nWrite data is \t\t0x%08x!\n", address, value);
    if (hardware) {
        XQV_HwWriteReg(run.api, address, value);
        return 0;
    }
    return commandResult(XQV_WriteMemory(run.api, address, value));
}

// load_reg and save_reg: the register table of -p.
int loadRegisters(Run& run, int argc, char** argv) {
    if (!parseMemoryOptions(run, argc, argv))
        return -1;
    const TestParams& s = run.settings;
    if (s.srcPath.empty()) {
        printOut("Please input \"-p [path]\"\n");
        return -1;
    }
    const int result = s.memRegion == 1 ? XQV_BlockRegInitRfAccess(run.api, s.srcPath.c_str())
                                        : XQV_BlockRegInit(run.api, s.srcPath.c_str());
    if (result != kResultOk)
        return -1;
    printOut("Load registers OK!\n");
    return 0;
}

// read_reg -s: the dump thread runs until a "q" or the end of the input.
int dumpUntilQuit(Run& run) {
    MemoryDump dump;
    dump.ctx = run.api;
    dump.path = run.dumpPath;
    if (!MemoryDump_Start(&dump)) {
        printOut("Create pthread error!\n");
        return 0;
    }
    for (int c; (c = fgetc(run.input)) != EOF && c != 'q';) printOut("read: %c\n", c);
    MemoryDump_Stop(&dump);
    return 0;
}

}  // namespace

bool hexArgument(const char* text, uint32_t* value) {
    if (!text || strncmp(text, "0x", 2) != 0)
        return false;
    *value = lenientHex(text + 2);
    return true;
}

void keepMemorySettingsInRange(TestParams* s) {
    const TestParams defaults;
    if (s->memLength < 0 || s->memLength > static_cast<int32_t>(kMemoryPiece)) {
        note("mem_length %d is outside 0 to 1024: %d used\n", static_cast<int>(s->memLength),
             static_cast<int>(defaults.memLength));
        s->memLength = defaults.memLength;
    }
    s->memLength = (s->memLength + 3) & ~3;
    if (s->memRegion < 0 || s->memRegion >= kMemoryRegionCount) {
        note("mem_region %d is no region: %d used\n", static_cast<int>(s->memRegion),
             static_cast<int>(defaults.memRegion));
        s->memRegion = defaults.memRegion;
    }
}

int cmd_read_mem(Run& run, int argc, char** argv) {
    if (!parseMemoryOptions(run, argc, argv))
        return -1;
    const TestParams& s = run.settings;
    const uint32_t address = memoryAddress(run);
    const auto length = static_cast<size_t>(s.memLength);
    uint8_t bytes[kMemoryPiece];
    const int result = s.memRegion == 1
                           ? XQV_ReadMemoryRfAccess(run.api, address, bytes, length, kRfAccessBus)
                           : XQV_ReadMemory(run.api, address, bytes, length);
    if (result != kResultOk)
        return -1;
    printOut("\nRead memory:\n");
    printOut("\n  Address\t  00\t     04 \t08\t   0C\t      10\t 14\t    18\t       1C\n");
    const size_t words = length / 4;
    for (size_t line = 0; line < words; line += kWordsPerLine) {
        printOut("0x%08x:", address + static_cast<uint32_t>(4 * line));
        for (size_t i = line; i < words && i < line + kWordsPerLine; ++i)
            printOut(" 0x%08x", getU32(bytes + 4 * i));
        printOut("\n");
    }
    printOut("\n");
    return 0;
}

int cmd_write_mem(Run& run, int argc, char** argv) {
    return writeWord(run, argc, argv, false);
}

int cmd_hw_write_reg(Run& run, int argc, char** argv) {
    return writeWord(run, argc, argv, true);
}

int cmd_hw_read_reg(Run& run, int argc, char** argv) {
    if (argc != 3) {
        printOut("\nInvalid param!!\n");
        return -1;
    }
    uint32_t address = 0;
    if (!registerAddress(argv[2], &address))
        return -1;
    printOut("Read address set to \t0x%08x!\n", address);
    uint32_t value = 0;
    XQV_HwReadReg(run.api, address, &value);
    printOut("Read data is \t0x%08x!\n", value);
    return 0;
}

int cmd_load_reg(Run& run, int argc, char** argv) {
    return loadRegisters(run, argc, argv);
}

int cmd_save_reg(Run& run, int argc, char** argv) {
    return loadRegisters(run, argc, argv);
}

int cmd_read_reg(Run& run, int argc, char** argv) {
    if (!parseMemoryOptions(run, argc, argv))
        return -1;
    const TestParams& s = run.settings;
    if (s.memRStart)
        return dumpUntilQuit(run);
    uint8_t buffer[kMemoryPiece];
    uint32_t copied = 0;
    if (XQV_ReadRegType(run.api, static_cast<uint32_t>(s.memType), memoryAddress(run),
                        static_cast<uint32_t>(s.memLength), buffer, &copied) != kResultOk)
        return -1;
    FILE* file = open_dump_file(run.dumpPath);
    if (!file)
        return 0;
    printOut("openfile [%s] success!\n", run.dumpPath.c_str());
    // One record of the bytes the driver returned.
    int records = copied > 0 && fwrite(buffer, copied, 1, file) == 1 ? 1 : 0;
    if (fclose(file) != 0)
        records = 0;
    printOut("write cnt: %d \n", records);
    return 0;
}

int cmd_write_reg(Run& run, int argc, char** argv) {
    if (!parseMemoryOptions(run, argc, argv))
        return -1;
    const TestParams& s = run.settings;
    const auto value = static_cast<uint32_t>(s.memValue);
    const int result = XQV_WriteRegType(run.api, static_cast<uint32_t>(s.memType), memoryAddress(run), value);
    printOut("Write data: 0x%08X\n", value);
    return commandResult(result);
}

}  // namespace xqv
