// The Bluetooth manager's readers of outside input: the input as bytes read
// from the world-writable request FIFO (in reads of the sizes its first
// bytes give), and as the output of each Bluetooth tool. Every request
// queued for a device carries an address, no request is longer than a read,
// every answer is one JSON object, every scan-list entry has an address and
// every text field ends within its width; when the input is valid UTF-8 the
// names, icons and classes taken from it are too.
#include <cjson/cJSON.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>

#include <string>
#include <vector>

#include "parsers.h"
#include "receiver.h"
#include "requests.h"
#include "support.h"

namespace {

bool validUtf8(const char* text, size_t n) {
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    for (size_t i = 0; i < n;) {
        unsigned char c = s[i];
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > n)
            return false;
        for (size_t k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
        }
        i += len;
    }
    return true;
}

template <size_t N>
void checkField(const char (&field)[N], bool utf8, const char* what) {
    size_t n = strnlen(field, N);
    FUZZ_CHECK(n < N, "%s not ended within %zu bytes", what, N);
    if (utf8)
        FUZZ_CHECK(validUtf8(field, n), "%s \"%s\" cut inside a character", what, field);
}

void checkDevice(const pairwell::device_info_t& d, bool utf8) {
    checkField(d.name, utf8, "name");
    checkField(d.icon, utf8, "icon");
    checkField(d.theclass, utf8, "class");
    checkField(d.rssi, utf8, "rssi");
    checkField(d.addr, false, "addr");
}

struct Answers final : pairwell::AnswerSink {
    void write(const std::string& text) override {
        const char* end = nullptr;
        cJSON* object = cJSON_ParseWithLengthOpts(text.data(), text.size(), &end, false);
        FUZZ_CHECK(cJSON_IsObject(object) && end == text.data() + text.size(), "answer %s", text.c_str());
        cJSON_Delete(object);
    }
};

struct Stops final : pairwell::ScanStopper {
    void stopScans(uint64_t) override {}
};

FILE* stream(const uint8_t* data, size_t size) {
    return fmemopen(const_cast<uint8_t*>(data), size, "r");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const bool utf8 = validUtf8(reinterpret_cast<const char*>(data), size);
    Answers answers;

    // Requests, in reads of 1 to 1024 bytes.
    pairwell::CommandQueue queue;
    Stops stops;
    pairwell::Receiver receiver(queue, stops, answers);
    for (size_t at = 0, k = 0; at < size; ++k) {
        size_t n = 1 + (data[k % size] * 7u + k) % pairwell::RequestSplitter::kReadSize;
        n = std::min(n, size - at);
        receiver.feed(reinterpret_cast<const char*>(data) + at, n);
        at += n;
    }
    for (const pairwell::ReqCmd& cmd : queue.waiting()) {
        FUZZ_CHECK(cmd.addr.size() < pairwell::RequestSplitter::kReadSize, "argument of %zu bytes",
                   cmd.addr.size());
        if (pairwell::takesAddress(cmd.cmd))
            FUZZ_CHECK(pairwell::isAddress(cmd.addr), "cmd %d queued with \"%s\"", cmd.cmd, cmd.addr.c_str());
    }

    // Tool outputs.
    pairwell::DeviceList known;
    FILE* f = stream(data, size);
    pairwell::parseBTNames(f, &known);
    fclose(f);
    for (const auto& d : known) {
        checkDevice(d, utf8);
        FUZZ_CHECK(pairwell::isAddress(d.addr), "listed \"%s\"", d.addr);
    }
    pairwell::DeviceList scan;
    f = stream(data, size);
    pairwell::parseBTScanResult(f, scan, answers, [&known] { return known; });
    fclose(f);
    for (const auto& d : scan) {
        checkDevice(d, utf8);
        FUZZ_CHECK(pairwell::isAddress(d.addr), "scanned \"%s\"", d.addr);
    }
    pairwell::device_info_t read;
    f = stream(data, size);
    pairwell::checkAddrConn(f, "AA:BB:CC:DD:EE:FF", read.icon, read.name);
    fclose(f);
    checkDevice(read, utf8);
    read.init();
    f = stream(data, size);
    pairwell::parseBTConnResult(f, "AA:BB:CC:DD:EE:FF", read.icon, read.name);
    fclose(f);
    checkDevice(read, utf8);
    f = stream(data, size);
    int ping = pairwell::parsePingResult(f);
    fclose(f);
    FUZZ_CHECK(ping == 0 || ping == 1, "ping %d", ping);
    return 0;
}
