// The test parameters of "./settings.ini": the defaults of the PHY,
// transmit, receive, tone and memory commands. Only read, never written.
#pragma once

#include <cstdint>
#include <string>

namespace xqv {

// One run's test parameters, holding the built-in values until read.
struct TestParams {
    // [phy_control]
    int16_t phyMode = 2;
    int16_t channel = 7;
    int16_t regulatoryClass = 0;
    float powerDbm = 10.0f;
    int16_t toneMode = 1;
    int32_t frequency1 = 5000000;
    float amplitude1 = 0.0f;
    int16_t pulseLength = 0;
    int32_t frequency2 = 5000000;
    float amplitude2 = 0.0f;
    int16_t pulseDelay = 0;
    // [Tx]
    int16_t continuous = 1;
    int16_t number = 1;
    int16_t packetLength = 500;
    int16_t rate = 0;
    int16_t mode = 1;
    int16_t backoff = 0;
    int16_t expectAck = 1;
    int16_t ifs = 0;
    int16_t txDelay = 0;
    int16_t txNav = 0;
    int16_t prbs = 0;
    int16_t prbsSeed = 0;
    int16_t prbsLength = 0;
    int16_t frameBuf = 1;
    int16_t macHeader = 0;
    int16_t crc = 0;
    int16_t soundingFrame = 0;
    int16_t txStop = 0;
    // [Rx]
    int16_t rxBegin = 0;
    int16_t rxStop = 0;
    // [memory]
    int32_t memAddr = 0x4F090000;
    int32_t memLength = 4;
    int32_t memRegion = 0;
    std::string srcPath;   // option -p of the memory commands
    std::string destPath;  // option -d of the memory commands
    int32_t memType = 0;
    int32_t memValue = 0;
    int16_t memRStart = 0;
    // [Tx], continued
    int16_t txBandwidth = 0;
    int16_t txSubchannel = 1;
    int16_t txGuardInterval = 0;
    // Working value of set_freq_offset.
    uint8_t freqOffset = 0;
};

// Resets the record to its built-in values and reads every keyed field from
// the file at `path`. A path that exists but is not a regular file (a FIFO,
// a folder) counts as missing, with one line on standard error.
void read_settings(const char* path, TestParams* record);

// A number read as leniently as atoi and atof ("7x" is 7, "abc" and none
// 0), saturated at the range of its type.
int lenientInt(const char* text);
float lenientFloat(const char* text);
// Hexadecimal digits read as leniently as strtoul ("1fz" is 0x1F, "zz" 0),
// saturated at 32 bits.
uint32_t lenientHex(const char* text);

// Lookups of one key of one section; the default when the key is not found.
// Numbers read as leniently as atoi, atof and strtoul ("7x" is 7, "abc" 0),
// saturated at the range of their type.
int get_int(const char* path, const char* section, const char* key, int fallback);
float get_float(const char* path, const char* section, const char* key, float fallback);
// Skips the value's first two characters (its "0x"), then reads hexadecimal.
uint32_t get_hex(const char* path, const char* section, const char* key, uint32_t fallback);

// `in` without its leading white space, copied to `out`; `out` may not be
// `in`. Returns `out`.
char* l_trim(char* out, const char* in);
// `in` without leading and trailing white space, copied to `out`.
char* a_trim(char* out, const char* in);

}  // namespace xqv
