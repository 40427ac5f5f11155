// What the Bluetooth tool tests share: temporary folders, packets written as
// hex text and whether the host has Bluetooth sockets.
#pragma once

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace bttest {

// A new empty folder under /tmp.
inline std::string tempFolder() {
    char name[] = "/tmp/btXXXXXX";
    return mkdtemp(name) ? name : "";
}

// "01 03 0C 00" and back.
inline std::vector<uint8_t> bytes(const std::string& hex) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < hex.size(); i += 2) {
        while (i < hex.size() && hex[i] == ' ') ++i;
        if (i < hex.size())
            out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return out;
}

inline std::string hex(const std::vector<uint8_t>& data) {
    std::string out;
    char byte[4];
    for (uint8_t b : data) {
        snprintf(byte, sizeof byte, "%02X", b);
        out += (out.empty() ? "" : " ") + std::string(byte);
    }
    return out;
}

// Whether this machine can make Bluetooth sockets at all.
inline bool hostHasBluetooth() {
    int fd = socket(31 /* AF_BLUETOOTH */, SOCK_RAW | SOCK_CLOEXEC, 1);
    if (fd >= 0)
        close(fd);
    return fd >= 0;
}

}  // namespace bttest
