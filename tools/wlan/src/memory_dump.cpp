#include "memory_dump.h"

#include <cstdio>
#include <vector>

#include "bytes.h"
#include "console.h"
#include "device_control.h"

namespace xqv {

namespace {

constexpr uint32_t kRegisterType = 1;

// Sets `bit` in the register (type 1) at `address`.
bool setRegisterBit(XqvApiContext* ctx, uint32_t address, uint32_t bit) {
    uint8_t bytes[4];
    uint32_t copied = 0;
    if (XQV_ReadRegType(ctx, kRegisterType, address, sizeof bytes, bytes, &copied) != kResultOk ||
        copied != sizeof bytes)
        return false;
    const uint32_t value = getU32(bytes) | bit;
    printOut("reg value: 0x%08X!\n", value);
    return XQV_WriteRegType(ctx, kRegisterType, address, value) == kResultOk;
}

// Reads `count` bytes from `address` in pieces; a piece shorter than asked
// fails the read.
bool readBuffer(XqvApiContext* ctx, uint32_t address, uint32_t count, uint8_t* out) {
    for (uint32_t done = 0; done < count;) {
        const auto piece = static_cast<uint32_t>(std::min<size_t>(kMemoryPiece, count - done));
        uint32_t copied = 0;
        if (XQV_ReadRegType(ctx, kDumpAccessType, address + done, piece, out + done, &copied) != kResultOk ||
            copied != piece)
            return false;
        done += piece;
    }
    return true;
}

bool appendRecord(const std::string& path, const uint8_t* data, size_t count) {
    FILE* file = open_dump_file(path);
    if (!file)
        return false;
    const bool written = fwrite(data, 1, count, file) == count;
    return fclose(file) == 0 && written;
}

// Dumps buffer `number` when its status word says it is full. False when
// the thread must end.
bool dumpIfFull(MemoryDump* dump, int number, uint32_t status, std::vector<uint8_t>& buffer) {
    if (!(status & kDumpFull))
        return true;
    const uint32_t count = status & ~kDumpFull;
    if (count > kDumpBufferSize)
        return false;
    if (!readBuffer(dump->ctx, kDumpBufferAddress[number], count, buffer.data()))
        return false;
    if (!appendRecord(dump->path, buffer.data(), count))
        return false;
    ++dump->dumps;
    return release_dump_buffer(dump->ctx, number) == kResultOk;
}

}  // namespace

FILE* open_dump_file(const std::string& path) {
    FILE* file = fopen(path.c_str(), "ab");
    if (!file)
        printOut("openfile [%s] error!\n", path.c_str());
    return file;
}

int release_dump_buffer(XqvApiContext* ctx, int number) {
    if (number != 0 && number != 1) {
        printOut("bad ram number: %d!\n", number);
        return kResultInvalidParameter;
    }
    return XQV_WriteRegType(ctx, kDumpAccessType, kDumpStatusAddress + 4 * static_cast<uint32_t>(number), 0);
}

void memory_dump_thread(MemoryDump* dump) {
    printOut("Reading mem thread begin!\n");
    XqvApiContext* ctx = dump->ctx;
    const bool prepared =
        setRegisterBit(ctx, 1, 0x1000) && setRegisterBit(ctx, 0, 0x400) && setRegisterBit(ctx, 1, 0x80000);
    if (prepared) {
        std::vector<uint8_t> buffer(kDumpBufferSize);
        bool going = true;
        while (going && dump->running) {
            uint8_t words[8];
            uint32_t copied = 0;
            if (XQV_ReadRegType(ctx, kDumpAccessType, kDumpStatusAddress, sizeof words, words, &copied) !=
                    kResultOk ||
                copied != sizeof words)
                break;
            going =
                dumpIfFull(dump, 0, getU32(words), buffer) && dumpIfFull(dump, 1, getU32(words + 4), buffer);
        }
    }
    printOut("read cnt: %d \n", dump->dumps.load());
    printOut("Reading mem thread end!\n");
}

bool MemoryDump_Start(MemoryDump* dump) {
    dump->running = true;
    dump->dumps = 0;
    try {
        dump->thread = std::thread(memory_dump_thread, dump);
    } catch (const std::exception&) {
        dump->running = false;
        return false;
    }
    return true;
}

void MemoryDump_Stop(MemoryDump* dump) {
    dump->running = false;
    if (dump->thread.joinable())
        dump->thread.join();
}

}  // namespace xqv
