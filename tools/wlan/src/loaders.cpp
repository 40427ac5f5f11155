#include "loaders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "bytes.h"
#include "console.h"
#include "netlink.h"

namespace xqv {

namespace {

const char* const kFormatError = "ERROR: file is not in correct format\n";

bool isSeparator(char c) {
    return c == '\n' || c == '\r' || c == ' ' || c == ',' || c == '.' || c == '\t';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void skipSeparators(std::string_view text, size_t* at) {
    while (*at < text.size() && isSeparator(text[*at])) ++*at;
}

// "0x" and 8 hexadecimal digits at `*at`.
bool takeHexWord(std::string_view text, size_t* at, uint32_t* value) {
    if (text.size() - *at < 10 || text.substr(*at, 2) != "0x")
        return false;
    uint32_t word = 0;
    for (size_t i = *at + 2; i < *at + 10; ++i) {
        const int digit = hexValue(text[i]);
        if (digit < 0)
            return false;
        word = word << 4 | static_cast<uint32_t>(digit);
    }
    *at += 10;
    *value = word;
    return true;
}

bool writeAll(int fd, const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    while (size > 0) {
        ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

int open_regular(const char* path, int flags) {
    const int fd = ::open(path, flags | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

size_t read_up_to(int fd, uint8_t* out, size_t max) {
    size_t done = 0;
    while (done < max) {
        const ssize_t got = ::read(fd, out + done, max - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    return done;
}

bool load_file(const char* path, std::vector<uint8_t>* out, size_t extra) {
    out->clear();
    const int fd = open_regular(path, O_RDONLY);
    struct stat info {};
    if (fd < 0 || fstat(fd, &info) != 0) {
        note("Cannot open file %s\n", path);
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    const auto size = static_cast<size_t>(info.st_size);
    try {
        out->assign(extra + size, 0);
    } catch (const std::bad_alloc&) {
        note("cannot allocate memory for file contents\n");
        ::close(fd);
        return false;
    }
    const size_t done = read_up_to(fd, out->data() + extra, size);
    ::close(fd);
    if (done != size) {
        note("Image file error\n");
        out->clear();
        return false;
    }
    return true;
}

bool load_image(const char* path, std::vector<uint8_t>* out) {
    out->clear();
    if (path[0] == '^') {
        const size_t size = strlen(path + 1) + 1;
        out->assign(8 + size, 0);
        putU32(out->data(), kImageRemoteFile);
        putU32(out->data() + 4, static_cast<uint32_t>(size));
        memcpy(out->data() + 8, path + 1, size);
        return true;
    }
    if (!load_file(path, out, 8))
        return false;
    putU32(out->data(), 0);
    putU32(out->data() + 4, static_cast<uint32_t>(out->size() - 8));
    return true;
}

void strip_comments(std::string* text) {
    std::string& s = *text;
    const size_t size = s.size();
    size_t out = 0;
    size_t at = 0;
    while (at < size) {
        const char c = s[at];
        if (c == '/' && at + 1 < size && s[at + 1] == '/') {
            at += 2;
            while (at < size && s[at] != '\n' && s[at] != '\r') ++at;
            continue;
        }
        if (c == '/' && at + 1 < size && s[at + 1] == '*') {
            const size_t end = s.find("*/", at + 2);
            at = end == std::string::npos ? size : end + 2;
            continue;
        }
        if (c == '\n' || c == '\r') {
            while (out > 0 && (s[out - 1] == ' ' || s[out - 1] == '\t')) --out;
            const bool emptyLine = (c == '\n' && out >= 1 && s[out - 1] == '\n') ||
                                   (c == '\r' && out >= 2 && s[out - 2] == '\r' && s[out - 1] == '\n');
            if (!emptyLine)
                s[out++] = c;
            ++at;
            continue;
        }
        s[out++] = c;
        ++at;
    }
    s.resize(out);
}

bool parse_hex_bytes(std::string_view text, std::vector<uint8_t>* out) {
    out->clear();
    const size_t most = text.size() / 3 + 1;
    size_t at = 0;
    skipSeparators(text, &at);
    while (at < text.size()) {
        if (text.size() - at < 2 || out->size() == most) {
            note("%s", kFormatError);
            out->clear();
            return false;
        }
        const int high = hexValue(text[at]);
        const int low = hexValue(text[at + 1]);
        out->push_back(static_cast<uint8_t>((high < 0 ? 0 : high) << 4 | (low < 0 ? 0 : low)));
        at += 2;
        skipSeparators(text, &at);
    }
    return true;
}

bool parse_register_pairs(std::string_view text, std::vector<RegisterPair>* out) {
    out->clear();
    size_t at = 0;
    skipSeparators(text, &at);
    while (at < text.size()) {
        RegisterPair pair{};
        bool entry = takeHexWord(text, &at, &pair.address) && at < text.size() && text[at] == ',';
        if (entry) {
            ++at;
            entry = takeHexWord(text, &at, &pair.value) && (at == text.size() || isSeparator(text[at]));
        }
        if (!entry) {
            note("%s", kFormatError);
            out->clear();
            return false;
        }
        out->push_back(pair);
        skipSeparators(text, &at);
    }
    return true;
}

bool load_text(const char* path, std::string* out) {
    std::vector<uint8_t> bytes;
    if (!load_file(path, &bytes))
        return false;
    out->assign(bytes.begin(), bytes.end());
    strip_comments(out);
    return true;
}

bool replace_file(const char* path, const void* data, size_t size) {
    std::string temporary = std::string(path) + ".XXXXXX";
    int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat old {};
    fchmod(fd, ::stat(path, &old) == 0 ? (old.st_mode & 07777) : 0644);
    bool ok = writeAll(fd, data, size) && fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), path) == 0;
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}

int WriteBufferIntoBinaryFile(const void* buffer, size_t size, const char* path) {
    return replace_file(path, buffer, size) ? kResultOk : kResultFileIncomplete;
}

}  // namespace xqv
