// Small helpers programs share: hexadecimal digits, whole-file writes and
// reads, the wall clock.
#include <stdio.h>
#include <string.h>
#include <sys/time.h>

#include "panora/devstatus.h"

unsigned char CharToHex(unsigned char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return 255;
}

unsigned char HexToChar(unsigned char v) {
    if (v < 10)
        return '0' + v;
    if (v < 16)
        return 'A' + v - 10;
    return 255;
}

void dumpToFile(const char* path, const void* data, int size) {
    FILE* f = path ? fopen(path, "wb") : nullptr;
    if (!f) {
        printf("can not open %s\n", path ? path : "");
        return;
    }
    if (data && size > 0)
        fwrite(data, 1, static_cast<size_t>(size), f);
    fclose(f);
}

void fileWriteString(const char* path, const char* text) {
    if (!text)
        return;
    dumpToFile(path, text, static_cast<int>(strlen(text)));
}

void fileWriteInt(const char* path, int value) {
    char text[16];
    int n = snprintf(text, sizeof text, "%d", value);
    dumpToFile(path, text, n);
}

namespace {

// Reads up to limit bytes of path into buffer: the count, or -1 when the
// file cannot be opened.
long readInto(const char* path, void* buffer, size_t limit, bool bounded) {
    FILE* f = path ? fopen(path, "rb") : nullptr;
    if (!f)
        return -1;
    char* at = static_cast<char*>(buffer);
    size_t total = 0;
    for (;;) {
        size_t want = bounded ? limit - total : 4096;
        if (want == 0)
            break;
        size_t n = fread(at + total, 1, want, f);
        total += n;
        if (n < want)
            break;
    }
    fclose(f);
    return static_cast<long>(total);
}

}  // namespace

int fileToMem(const char* path, void* buffer) {
    if (!buffer)
        return 0;
    long n = readInto(path, buffer, 0, false);
    return n < 0 ? 0 : static_cast<int>(n);
}

int fileToMem(const char* path, void* buffer, int size) {
    if (!buffer || size <= 0)
        return 0;
    long n = readInto(path, buffer, static_cast<size_t>(size - 1), true);
    if (n < 0)
        n = 0;
    static_cast<char*>(buffer)[n] = '\0';
    return static_cast<int>(n);
}

int64_t systemms() {
    struct timeval now;
    gettimeofday(&now, nullptr);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_usec / 1000;
}
