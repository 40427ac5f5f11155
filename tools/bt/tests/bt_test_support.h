// What the Bluetooth tool tests share: captured output streams, command lines
// and packets written as hex text.
#pragma once

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace bttest {

// An output stream whose text the test reads.
class Captured {
public:
    Captured() : file_(open_memstream(&data_, &size_)) {}
    ~Captured() {
        fclose(file_);
        free(data_);
    }
    Captured(const Captured&) = delete;
    Captured& operator=(const Captured&) = delete;
    FILE* file() const { return file_; }
    std::string text() const {
        fflush(file_);
        return std::string(data_, size_);
    }

private:
    char* data_ = nullptr;
    size_t size_ = 0;
    FILE* file_;
};

// A command line the run functions take (argv[0] the program).
class Args {
public:
    Args(std::initializer_list<std::string> words) : words_(words) {
        for (std::string& word : words_) pointers_.push_back(word.data());
        pointers_.push_back(nullptr);
    }
    explicit Args(const std::vector<std::string>& words) : words_(words) {
        for (std::string& word : words_) pointers_.push_back(word.data());
        pointers_.push_back(nullptr);
    }
    int argc() const { return static_cast<int>(words_.size()); }
    char** argv() { return pointers_.data(); }

private:
    std::vector<std::string> words_;
    std::vector<char*> pointers_;
};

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
