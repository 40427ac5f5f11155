// The arithmetic of the RF tests, apart from any request: the receive
// statistics of a frame, the calibration values, the transmit gain, the tone
// generator's parameters, dBm in 1/16 dB and the RSSI readings.
#pragma once

#include <cstddef>
#include <cstdint>

namespace xqv {

// The extended frame record of a received frame (116 bytes).
constexpr size_t kRxDetailsSize = 116;
struct RxDetails {
    uint32_t word0 = 0;
    uint32_t frameCount = 0;  // its low 16 bits must be nonzero for statistics
    uint32_t type = 0;        // bits 0-2 frame type, then the flags below
    uint32_t phyStats = 0;    // CFO in bits 0-15, SNR in bits 16-31
    uint32_t evm = 0;         // EVM in bits 8-23
    uint32_t word20 = 0;
    uint32_t measured = 0;  // must be nonzero for statistics
    uint32_t rssiRcpi = 0;  // RSSI the signed low byte, RCPI the top byte
};
constexpr size_t kRxRssiRcpiOffset = 28;  // of the RSSI/RCPI word in the record
RxDetails rxDetailsFrom(const uint8_t* record);

// Type-word flags.
constexpr uint32_t kRxSmoothing = 1u << 3;
constexpr uint32_t kRxNotSounding = 1u << 4;
constexpr uint32_t kRxAmpdu = 1u << 5;
constexpr uint32_t kRxLdpc = 1u << 8;
constexpr uint32_t kRxShortGi = 1u << 9;
constexpr uint32_t kRx40MHz = 1u << 12;
constexpr uint32_t kRxUpper = 1u << 13;

inline int rxFrameType(uint32_t type) {
    return static_cast<int>(type & 7);
}
// Frame types 2 and above are OFDM.
inline bool rxIsOfdm(uint32_t type) {
    return rxFrameType(type) >= 2;
}

struct RxStatistics {
    double cfo = 0;  // kHz
    double snr = 0;  // dB
    double rssi = 0;
    double evm = 0;
    double rcpi = 0;
};
// The statistics of a frame; `rfControl` is the word at 0x8ABB8004 (bit 0:
// the OFDM clock is halved). False, and `*out` untouched, when the record
// holds none.
bool rxStatisticsFrom(const RxDetails& details, uint32_t rfControl, RxStatistics* out);

// The counters printed after a reception, 16 bits each.
struct RxCounts {
    uint16_t total;
    uint16_t abortErrors;  // errors that are not CRC errors
    uint16_t crcErrors;
};
RxCounts rxCountsFrom(uint32_t total, uint32_t errors, uint32_t crcErrors);

// The transmitter calibration: from the first ten words of its block.
struct CalibrationValues {
    double loStart;
    double imStart;
    double loStop;
    double imStop;
    int32_t gain;
    int32_t phase;
    int32_t iOffset;
    int32_t qOffset;
};
CalibrationValues calibrationFrom(const uint32_t* words);

// The PA detector reading: five values, and two more (the digital and
// analogue gains) from firmware with the revision flag.
struct PaDetReading {
    uint32_t values[7] = {};
};
// The register of the gain index a reading names.
constexpr uint32_t kGainRegisterBase = 0x0ABB801C;
uint32_t gainRegisterAddress(const PaDetReading& reading);
struct GainValues {
    uint32_t digital;
    uint32_t analogue;
    uint32_t index;
};
// The reading's own gains when either is nonzero, else the fields of the
// gain register word.
GainValues gainFrom(const PaDetReading& reading, uint32_t registerWord);

// The tone generator: the frequency bin of `hz` (40 MHz over 128 bins),
// the quarter-dB code of an amplitude clamped to -2.0..1.75 dB.
int32_t toneBin(double hz);
int32_t toneAmplitudeCode(double dB);
struct ToneParameters {
    uint32_t p1, p2, p3, p4;
};
ToneParameters toneParameters(int mode, double frequency1, double amplitude1, double frequency2,
                              double amplitude2, uint32_t frameLength, uint32_t delay);

// dBm as the firmware takes it: (short)(dBm x 16), for -100 to 30 dBm only.
constexpr double kMinDbm = -100.0;
constexpr double kMaxDbm = 30.0;
bool dbmToSixteenths(double dBm, uint16_t* out);

// The RSSI reading of the modem: a word with 1 in its top 4 bits holds a
// linear power (10 log10 of its low 22 bits x 2^-22), a word below
// 0x10000000 quarter-dB steps in its signed low 10 bits. False for others.
bool rssiFromWord(uint32_t word, double* out);

// The output power calibration an efuse region holds: three 7-bit values
// in 3 bytes, the 21-bit number high << 14 | mid << 7 | low, little-endian.
struct PoutCal {
    uint8_t low = 0;
    uint8_t mid = 0;
    uint8_t high = 0;
};
PoutCal unpackPoutCal(const uint8_t bytes[3]);
// Each value masked to 7 bits.
void packPoutCal(const PoutCal& values, uint8_t bytes[3]);

// x saturated to the int32 range; NaN is 0.
int32_t saturatedInt32(double x);

}  // namespace xqv
