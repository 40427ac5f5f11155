// What the store's tests share: the host's transfer program on PATH, a
// polling wait, and zip archives made byte by byte: stored entries with any
// name and Unix file type, so that archives no well-behaved tool would write
// (names with "..", absolute paths, symbolic links) can be served.
#pragma once

#include <stdint.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace storetest {

// Puts the host's "wget-ssl" (Debian's wget behind a script) first on PATH.
inline void useHostTransfer() {
    const char* path = getenv("PATH");
    setenv("PATH", (std::string(STORE_SIM_DIR) + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
}

// Polls check until it holds; false after the deadline.
template <typename Check>
bool waitFor(Check check, int seconds = 60) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!check()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace storetest

namespace storezip {

struct Entry {
    std::string name;
    std::string data;
    unsigned mode = S_IFREG | 0644;  // S_IFDIR for a folder, S_IFLNK for a link (data: its target)
};

inline uint32_t crc32(const std::string& data) {
    uint32_t crc = 0xffffffffu;
    for (unsigned char byte : data) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void put16(std::string& out, unsigned value) {
    out += static_cast<char>(value & 0xff);
    out += static_cast<char>((value >> 8) & 0xff);
}
inline void put32(std::string& out, uint32_t value) {
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

inline std::string make(const std::vector<Entry>& entries) {
    std::string out, directory;
    for (const Entry& entry : entries) {
        const uint32_t offset = static_cast<uint32_t>(out.size());
        const uint32_t crc = crc32(entry.data), size = static_cast<uint32_t>(entry.data.size());
        put32(out, 0x04034b50);
        put16(out, 20);  // version needed
        put16(out, 0);   // flags
        put16(out, 0);   // stored
        put32(out, 0);   // time and date
        put32(out, crc);
        put32(out, size);
        put32(out, size);
        put16(out, static_cast<unsigned>(entry.name.size()));
        put16(out, 0);
        out += entry.name;
        out += entry.data;

        put32(directory, 0x02014b50);
        put16(directory, 3 << 8 | 20);  // made on Unix
        put16(directory, 20);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, crc);
        put32(directory, size);
        put32(directory, size);
        put16(directory, static_cast<unsigned>(entry.name.size()));
        put16(directory, 0);  // extra
        put16(directory, 0);  // comment
        put16(directory, 0);  // disk
        put16(directory, 0);  // internal attributes
        put32(directory, static_cast<uint32_t>(entry.mode) << 16 | (S_ISDIR(entry.mode) ? 0x10 : 0));
        put32(directory, offset);
        directory += entry.name;
    }
    const uint32_t directoryOffset = static_cast<uint32_t>(out.size());
    out += directory;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<unsigned>(entries.size()));
    put16(out, static_cast<unsigned>(entries.size()));
    put32(out, static_cast<uint32_t>(directory.size()));
    put32(out, directoryOffset);
    put16(out, 0);
    return out;
}

// The archive of an installable package: its folder with a config.json
// naming it (or named, when given) and a launch script.
inline std::string package(const std::string& folder, const std::string& named = "") {
    const std::string config = "{\"label\":\"" + folder + "\",\"package\":\"" +
                               (named.empty() ? folder : named) + "\",\"launch\":\"launch.sh\"}";
    return make({{folder + "/", "", S_IFDIR | 0755},
                 {folder + "/config.json", config},
                 {folder + "/launch.sh", "#!/bin/sh\necho run\n", S_IFREG | 0755}});
}

}  // namespace storezip
