#include "settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console.h"

namespace xqv {

namespace {

constexpr size_t kLineMax = 99;  // characters kept of a line
constexpr size_t kKeyMax = 31;   // a longer key never matches

// Opens `path` for reading without waiting on it: a FIFO or a folder is not
// opened (`*notRegular` says so).
FILE* openRegular(const char* path, bool* notRegular) {
    *notRegular = false;
    int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *notRegular = true;
        ::close(fd);
        return nullptr;
    }
    FILE* file = ::fdopen(fd, "r");
    if (!file)
        ::close(fd);
    return file;
}

// The next line, at most its first 99 characters; the rest of a longer line
// is skipped. False at the end of the file.
bool readLine(FILE* file, char (&line)[kLineMax + 1]) {
    size_t kept = 0;
    int c;
    bool any = false;
    while ((c = fgetc(file)) != EOF) {
        any = true;
        if (c == '\n')
            break;
        if (kept < kLineMax)
            line[kept++] = static_cast<char>(c);
    }
    line[kept] = '\0';
    return any;
}

// The value text of `key` in `section`: false when the file, the section or
// the key is missing.
bool findValue(const char* path, const char* section, const char* key, std::string* value) {
    bool notRegular;
    FILE* file = openRegular(path, &notRegular);
    if (!file)
        return false;
    const std::string header = std::string("[") + section + "]";
    bool inSection = false;
    bool found = false;
    char raw[kLineMax + 1];
    char line[kLineMax + 1];
    while (readLine(file, raw)) {
        l_trim(line, raw);
        if (line[0] == '\0')
            continue;
        if (!inSection) {
            if (strncmp(line, header.c_str(), header.size()) == 0)
                inSection = true;
            continue;
        }
        if (line[0] == '#')
            continue;
        if (line[0] == '[')
            break;
        const char* equals = strchr(line, '=');
        if (!equals)
            continue;
        size_t keyLength = strcspn(line, "=|^ \t");
        if (keyLength > kKeyMax || keyLength != strlen(key) || strncmp(line, key, keyLength) != 0)
            continue;
        char trimmed[kLineMax + 1];
        a_trim(trimmed, equals + 1);
        *value = trimmed[0] != '\0' ? trimmed : equals + 1;
        found = true;
        break;
    }
    fclose(file);
    return found;
}

// Reads an unsigned number the way strtoul does on a 32-bit system: a
// magnitude beyond 32 bits saturates, a minus sign negates modulo 2^32.
uint32_t readUnsigned32(const char* text, int base) {
    while (isspace(static_cast<unsigned char>(*text))) ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    if (*text == '-' || *text == '+' || isspace(static_cast<unsigned char>(*text)))
        return 0;  // nothing but a sign

    errno = 0;
    unsigned long long magnitude = strtoull(text, nullptr, base);
    if (errno == ERANGE || magnitude > UINT32_MAX)
        return UINT32_MAX;
    uint32_t value = static_cast<uint32_t>(magnitude);
    return negative ? 0u - value : value;
}

void checkPointers(const char* helper, const void* out, const void* in) {
    if (!out || !in) {
        fprintf(stderr, "get_settings: %s: null pointer\n", helper);
        abort();
    }
}

}  // namespace

char* l_trim(char* out, const char* in) {
    checkPointers("l_trim", out, in);
    if (out == in) {
        fprintf(stderr, "get_settings: l_trim: output and input are the same\n");
        abort();
    }
    while (*in != '\0' && isspace(static_cast<unsigned char>(*in))) ++in;
    memmove(out, in, strlen(in) + 1);
    return out;
}

char* a_trim(char* out, const char* in) {
    checkPointers("a_trim", out, in);
    while (*in != '\0' && isspace(static_cast<unsigned char>(*in))) ++in;
    size_t length = strlen(in);
    while (length > 0 && isspace(static_cast<unsigned char>(in[length - 1]))) --length;
    memmove(out, in, length);
    out[length] = '\0';
    return out;
}

int lenientInt(const char* text) {
    if (!text)
        return 0;
    long long number = strtoll(text, nullptr, 10);
    if (number > INT_MAX)
        return INT_MAX;
    if (number < INT_MIN)
        return INT_MIN;
    return static_cast<int>(number);
}

float lenientFloat(const char* text) {
    if (!text)
        return 0.0f;
    double number = strtod(text, nullptr);
    if (number > FLT_MAX && number <= DBL_MAX)
        return FLT_MAX;
    if (number < -FLT_MAX && number >= -DBL_MAX)
        return -FLT_MAX;
    return static_cast<float>(number);
}

uint32_t lenientHex(const char* text) {
    return text ? readUnsigned32(text, 16) : 0;
}

int get_int(const char* path, const char* section, const char* key, int fallback) {
    std::string value;
    if (!findValue(path, section, key, &value))
        return fallback;
    return lenientInt(value.c_str());
}

float get_float(const char* path, const char* section, const char* key, float fallback) {
    std::string value;
    if (!findValue(path, section, key, &value))
        return fallback;
    return lenientFloat(value.c_str());
}

uint32_t get_hex(const char* path, const char* section, const char* key, uint32_t fallback) {
    std::string value;
    if (!findValue(path, section, key, &value))
        return fallback;
    return readUnsigned32(value.c_str() + std::min<size_t>(2, value.size()), 16);
}

void read_settings(const char* path, TestParams* record) {
    *record = TestParams{};
    bool notRegular;
    FILE* probe = openRegular(path, &notRegular);
    if (!probe) {
        if (notRegular)
            printErr("%s is not a regular file: built-in settings used\n", path);
        return;
    }
    fclose(probe);

    const auto i16 = [path](const char* section, const char* key, int fallback) {
        return static_cast<int16_t>(get_int(path, section, key, fallback));
    };
    const auto i32 = [path](const char* section, const char* key, int fallback) {
        return static_cast<int32_t>(get_int(path, section, key, fallback));
    };
    const auto f32 = [path](const char* section, const char* key, float fallback) {
        return get_float(path, section, key, fallback);
    };
    TestParams& r = *record;
    r.phyMode = i16("phy_control", "phy_mode", 2);
    r.channel = i16("phy_control", "channel", 7);
    r.regulatoryClass = i16("phy_control", "regulatory_class", 0);
    r.powerDbm = f32("phy_control", "power_dbm", 10.0f);
    r.toneMode = i16("phy_control", "tone_mode", 1);
    r.frequency1 = i32("phy_control", "frequency_1", 5000000);
    r.amplitude1 = f32("phy_control", "amplitude_1", 0.0f);
    r.pulseLength = i16("phy_control", "pulse_length", 0);
    r.frequency2 = i32("phy_control", "frequency_2", 5000000);
    r.amplitude2 = f32("phy_control", "amplitude_2", 0.0f);
    r.pulseDelay = i16("phy_control", "pulse_delay", 0);
    r.continuous = i16("Tx", "continuous", 1);
    r.number = i16("Tx", "number", 1);
    r.packetLength = i16("Tx", "packet_length", 500);
    r.rate = i16("Tx", "rate", 0);
    r.mode = i16("Tx", "mode", 1);
    r.backoff = i16("Tx", "backoff", 0);
    r.expectAck = i16("Tx", "expect_ack", 1);
    r.ifs = i16("Tx", "IFS", 0);
    r.txDelay = i16("Tx", "Tx_delay", 0);
    r.txNav = i16("Tx", "Tx_NAV", 0);
    r.prbs = i16("Tx", "PRBS", 0);
    r.prbsSeed = i16("Tx", "PRBS_seed", 0);
    r.prbsLength = i16("Tx", "PRBS_length", 0);
    r.frameBuf = i16("Tx", "frame_buf", 1);
    r.macHeader = i16("Tx", "MAC_header", 0);
    r.crc = i16("Tx", "CRC", 0);
    r.soundingFrame = i16("Tx", "sounding_frame", 0);
    r.txStop = i16("Tx", "Tx_stop", 0);
    r.rxBegin = i16("Rx", "Rx_begin", 0);
    r.rxStop = i16("Rx", "Rx_stop", 0);
    r.memAddr = static_cast<int32_t>(get_hex(path, "memory", "mem_addr", 0x4F090000));
    r.memLength = i32("memory", "mem_length", 4);
    r.memRegion = i32("memory", "mem_region", 0);
    r.memType = i32("memory", "mem_type", 0);
    r.memValue = i32("memory", "mem_value", 0);
    r.memRStart = i16("memory", "mem_r_start", 0);
    r.txBandwidth = i16("Tx", "Tx_bandwidth", 0);
    r.txSubchannel = i16("Tx", "Tx_subchannel", 1);
    r.txGuardInterval = i16("Tx", "Tx_guard_interval", 0);
}

}  // namespace xqv
