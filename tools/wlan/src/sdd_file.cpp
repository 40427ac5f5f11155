#include "sdd_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "bytes.h"
#include "console.h"
#include "loaders.h"

namespace xqv {

namespace {

constexpr size_t kElementHeader = 2;
constexpr uint32_t kOffsetLimit = 128;

void printDump(const uint8_t* data, size_t count) {
    printOut("sddLength = %d\n", static_cast<int>(count));
    for (size_t i = 0; i < count; ++i) {
        if (i % 16 == 0)
            printOut("%08xh:  ", static_cast<unsigned>(i / 16));
        printOut("%02x  ", data[i]);
        if (i % 16 == 15)
            printOut("\n");
    }
    printOut("\n");
}

// The file's path and its first bytes, after "sdd_path = PATH".
struct SddFile {
    char path[kSddPathBuffer] = {};
    uint8_t data[kSddReadLimit] = {};
    size_t count = 0;
};

// 0, or the failure of the path query or the read (-1).
int loadSddFile(XqvApiContext* ctx, SddFile* file) {
    const int query = XQV_GetSddPatch(ctx, file->path, sizeof file->path);
    if (!file->path[0])
        return query;
    apiPrint(ctx, "sdd_path = %s\n", file->path);
    const int count = read_sdd_file(false, file->path, file->data, sizeof file->data);
    if (count < 0)
        return -1;
    file->count = static_cast<size_t>(count);
    return kResultOk;
}

// The file and its power element `element` for the entries of
// `operation`: 0, or the failure reported under `operation` (-1 after
// "Power_ies not found!" when it is missing).
int loadPowerElement(XqvApiContext* ctx, const char* operation, uint8_t element, const uint16_t* entries,
                     SddFile* file, SddElement* found) {
    if (!ctx)
        return kResultNoContext;
    if (!entries)
        return refused(ctx, operation);
    int result = loadSddFile(ctx, file);
    if (result == kResultOk) {
        *found = find_sdd_element(file->data, file->count, element);
        if (!found->found) {
            apiPrint(ctx, "Power_ies not found!\n");
            result = -1;
        }
    }
    return reported(ctx, operation, result);
}

// The file, with something in it, and its offset element: 0, or the
// failure reported under `operation` (-1 after "Failed to read the SDD
// file!" for an empty file). An element missing or without its byte is
// not found, after "sdd freq offset not found!".
int loadOffsetElement(XqvApiContext* ctx, const char* operation, SddFile* file, SddElement* found) {
    if (!ctx)
        return kResultNoContext;
    int result = loadSddFile(ctx, file);
    if (result == kResultOk && file->count == 0) {
        apiPrint(ctx, "Failed to read the SDD file!\n");
        result = -1;
    }
    if (result != kResultOk)
        return reported(ctx, operation, result);
    *found = find_sdd_element(file->data, file->count, kSddElementFreqOffset);
    if (found->length == 0) {
        found->found = false;
        apiPrint(ctx, "sdd freq offset not found!\n");
    }
    return kResultOk;
}

}  // namespace

int XQV_GetSddPatch(XqvApiContext* ctx, char* buffer, size_t size) {
    static const char* const kName = "XQV_GetSddPatch";
    if (!ctx)
        return kResultNoContext;
    if (!buffer || size == 0)
        return refused(ctx, kName);
    buffer[0] = '\0';
    Message request(kIdSddPathQuery, 16);
    uint8_t reply[12 + kSddPathLimit];
    size_t got = 0;
    int result = Adapter_Call(ctx, kName, request, reply, sizeof reply, 12, &got);
    if (result != kResultOk)
        return result;
    // The driver's length counts in its low 8 bits; only what came and fits
    // is taken, up to the first zero byte.
    const size_t declared = getU32(reply + 8) & 0xFF;
    const size_t length = strnlen(reinterpret_cast<const char*>(reply + 12),
                                  std::min({declared, got - 12, kSddPathLimit, size - 1}));
    if (length == 0) {
        apiPrint(ctx, "get sdd path error!\n");
        return reported(ctx, kName, -1);
    }
    memcpy(buffer, reply + 12, length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

int read_sdd_file(bool dump, const char* path, uint8_t* buffer, size_t max) {
    const int fd = path && buffer ? open_regular(path, O_RDONLY) : -1;
    if (fd < 0) {
        printOut("open \"%s\" is failure!\n", path ? path : "");
        return -1;
    }
    const size_t count = read_up_to(fd, buffer, max);
    ::close(fd);
    if (dump && count > 0)
        printDump(buffer, count);
    return static_cast<int>(count);
}

SddElement find_sdd_element(const uint8_t* data, size_t length, uint8_t id) {
    SddElement element;
    size_t at = 0;
    while (data && length - at >= kElementHeader) {
        const size_t size = data[at + 1];
        if (size > length - at - kElementHeader)
            break;  // the element runs past the bytes read
        if (data[at] == id) {
            element.found = true;
            element.offset = at;
            element.data = data + at + kElementHeader;
            element.length = size;
            break;
        }
        at += kElementHeader + size;
    }
    return element;
}

int patch_sdd_file(const uint8_t* data, size_t length, size_t offset, const char* path) {
    const int fd = path && (data || length == 0) ? open_regular(path, O_RDWR) : -1;
    if (fd < 0) {
        printOut("open \"%s\" is failure!\n", path ? path : "");
        return -1;
    }
    size_t done = 0;
    int error = 0;
    while (done < length) {
        const ssize_t wrote =
            ::pwrite(fd, data + done, length - done, static_cast<off_t>(offset + kElementHeader + done));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            error = wrote < 0 ? errno : 0;
            break;
        }
        done += static_cast<size_t>(wrote);
    }
    bool written = done == length;
    if (!written)
        printErr("patch_sdd_file: %zu of %zu bytes written to \"%s\": %s\n", done, length, path,
                 error ? strerror(error) : "short write");
    if (written && fsync(fd) != 0) {
        printErr("patch_sdd_file: flushing \"%s\" failed: %s\n", path, strerror(errno));
        written = false;
    }
    if (::close(fd) != 0 && written) {
        printErr("patch_sdd_file: closing \"%s\" failed: %s\n", path, strerror(errno));
        written = false;
    }
    return written ? 0 : -1;
}

int XQV_GetSddPower(XqvApiContext* ctx, uint8_t element, uint16_t entries[kSddPowerEntries]) {
    static const char* const kName = "XQV_GetSddPower";
    SddFile file;
    SddElement found;
    int result = loadPowerElement(ctx, kName, element, entries, &file, &found);
    if (result != kResultOk)
        return result;
    uint8_t bytes[2 * kSddPowerEntries] = {};
    memcpy(bytes, found.data, std::min(found.length, sizeof bytes));
    for (int i = 0; i < kSddPowerEntries; ++i) entries[i] = getU16(bytes + 2 * i);
    return kResultOk;
}

int XQV_SetSddPower(XqvApiContext* ctx, uint8_t element, const uint16_t entries[kSddPowerEntries]) {
    static const char* const kName = "XQV_SetSddPower";
    SddFile file;
    SddElement found;
    int result = loadPowerElement(ctx, kName, element, entries, &file, &found);
    if (result != kResultOk)
        return result;
    // The element's own bytes with the new entries over them, as far as the
    // element reaches.
    uint8_t bytes[UINT8_MAX];
    memcpy(bytes, found.data, found.length);
    for (size_t i = 0; i < kSddPowerEntries; ++i) {
        if (entries[i] == 0)
            continue;
        uint8_t entry[2];
        putU16(entry, entries[i]);
        for (size_t b = 0; b < 2 && 2 * i + b < found.length; ++b) bytes[2 * i + b] = entry[b];
    }
    return reported(ctx, kName, patch_sdd_file(bytes, found.length, found.offset, file.path));
}

int XQV_GetSddFreqOffset(XqvApiContext* ctx) {
    static const char* const kName = "XQV_GetSddFreqOffset";
    SddFile file;
    SddElement found;
    int result = loadOffsetElement(ctx, kName, &file, &found);
    if (result != kResultOk)
        return result;
    apiPrint(ctx, "sdd_freq_offset = %d\n", found.found ? found.data[0] : 0);
    return kResultOk;
}

int XQV_SetSddFreqOffset(XqvApiContext* ctx, uint32_t value) {
    static const char* const kName = "XQV_SetSddFreqOffset";
    SddFile file;
    SddElement found;
    int result = loadOffsetElement(ctx, kName, &file, &found);
    if (result != kResultOk)
        return result;
    if (!found.found)
        return reported(ctx, kName, -1);
    apiPrint(ctx, "sdd_freq_offset = %d\n", found.data[0]);
    if (value >= kOffsetLimit)
        return kResultOk;
    const auto byte = static_cast<uint8_t>(value);
    return reported(ctx, kName, patch_sdd_file(&byte, 1, found.offset, file.path));
}

}  // namespace xqv
