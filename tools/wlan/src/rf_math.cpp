#include "rf_math.h"

#include <algorithm>
#include <cmath>

#include "bytes.h"

namespace xqv {

namespace {

constexpr double kTwoPow15 = 32768.0;
constexpr double kTwoPow16 = 65536.0;
constexpr double kTwoPow22 = 4194304.0;
constexpr double kDsssClockHz = 11000000.0;
constexpr double kOfdmClockHz = 20000000.0;
constexpr double kSnrCorrection = 0.0514997831990609;
constexpr double kSnrReferenceLegacy = 1.2493873660829993;  // frame types below 3
constexpr double kSnrReferenceHt = 0.9017663034908803;

}  // namespace

RxDetails rxDetailsFrom(const uint8_t* record) {
    RxDetails details;
    details.word0 = getU32(record);
    details.frameCount = getU32(record + 4);
    details.type = getU32(record + 8);
    details.phyStats = getU32(record + 12);
    details.evm = getU32(record + 16);
    details.word20 = getU32(record + 20);
    details.measured = getU32(record + 24);
    details.rssiRcpi = getU32(record + kRxRssiRcpiOffset);
    return details;
}

bool rxStatisticsFrom(const RxDetails& details, uint32_t rfControl, RxStatistics* out) {
    if ((details.frameCount & 0xFFFF) == 0 || details.measured == 0)
        return false;
    const uint32_t w = details.phyStats;
    const double cfoRaw = static_cast<int16_t>(w & 0xFFFF);
    const double snrRaw = w >> 16;
    const double evmRaw = (details.evm >> 8) & 0xFFFF;
    RxStatistics stats;
    stats.rssi = static_cast<int8_t>(details.rssiRcpi & 0xFF);
    stats.rcpi = (details.rssiRcpi >> 24) / 2.0 - 110;
    if (!rxIsOfdm(details.type)) {
        stats.cfo = cfoRaw / kTwoPow15 * kDsssClockHz / 2 / 1000;
        stats.snr = ((w >> 14) & 0xFFC) / 16.0;
        stats.evm = 0;
    } else {
        const double divider = (rfControl & 1) ? 4 : 2;
        stats.cfo = cfoRaw / kTwoPow15 * kOfdmClockHz / divider / 1000;
        stats.evm = 10 * std::log10(evmRaw / kTwoPow15);
        const double reference = rxFrameType(details.type) < 3 ? kSnrReferenceLegacy : kSnrReferenceHt;
        stats.snr = -(10 * std::log10(snrRaw / kTwoPow16) + kSnrCorrection - reference);
    }
    *out = stats;
    return true;
}

RxCounts rxCountsFrom(uint32_t total, uint32_t errors, uint32_t crcErrors) {
    return {static_cast<uint16_t>(total), static_cast<uint16_t>(errors - crcErrors),
            static_cast<uint16_t>(crcErrors)};
}

CalibrationValues calibrationFrom(const uint32_t* c) {
    // Single-precision quotients, as the firmware's own tools compute them.
    const auto ratio = [](uint32_t level, uint32_t reference) {
        const float quotient = static_cast<float>(level) / (static_cast<float>(reference) + 1.0f);
        return -10.0 * std::log10(static_cast<double>(quotient));
    };
    CalibrationValues values;
    values.loStart = ratio(c[4], c[5]);
    values.imStart = ratio(c[4], c[6]);
    values.loStop = ratio(c[7], c[8]);
    values.imStop = ratio(c[7], c[9]);
    values.gain = static_cast<int32_t>(c[0]);
    values.phase = static_cast<int32_t>(c[1]);
    values.iOffset = static_cast<int32_t>(c[2]);
    values.qOffset = static_cast<int32_t>(c[3]);
    return values;
}

uint32_t gainRegisterAddress(const PaDetReading& reading) {
    return kGainRegisterBase + 4 * reading.values[2];
}

GainValues gainFrom(const PaDetReading& reading, uint32_t registerWord) {
    GainValues gain;
    gain.index = reading.values[2];
    if (reading.values[5] != 0 || reading.values[6] != 0) {
        gain.digital = reading.values[5];
        gain.analogue = reading.values[6];
    } else {
        gain.digital = registerWord & 0x3FF;
        gain.analogue = (registerWord >> 10) & 0x3FF;
    }
    return gain;
}

int32_t saturatedInt32(double x) {
    if (std::isnan(x))
        return 0;
    if (x <= -2147483648.0)
        return INT32_MIN;
    if (x >= 2147483647.0)
        return INT32_MAX;
    return static_cast<int32_t>(x);
}

int32_t toneBin(double hz) {
    return saturatedInt32(std::floor(hz / 40000000.0 * 128 + 0.5) - 1);
}

int32_t toneAmplitudeCode(double dB) {
    if (std::isnan(dB))
        dB = 0;
    dB = std::clamp(dB, -2.0, 1.75);
    return saturatedInt32(std::floor(dB / 0.25 + 0.5));
}

ToneParameters toneParameters(int mode, double frequency1, double amplitude1, double frequency2,
                              double amplitude2, uint32_t frameLength, uint32_t delay) {
    frameLength = std::min<uint32_t>(frameLength, 0x0FFFFFFF);
    const auto bin1 = static_cast<uint32_t>(toneBin(frequency1));
    const auto bin2 = static_cast<uint32_t>(toneBin(frequency2));
    const auto code1 = static_cast<uint32_t>(toneAmplitudeCode(amplitude1));
    const auto code2 = static_cast<uint32_t>(toneAmplitudeCode(amplitude2));
    ToneParameters p;
    p.p1 = frameLength << 4 | (static_cast<uint32_t>(mode) & 0xF);
    p.p2 = (bin1 & 0x7F) | (bin2 & 0x7F) << 16;
    p.p3 = (code1 & 0xFF) | (code2 & 0xFF) << 16;
    p.p4 = delay;
    return p;
}

bool dbmToSixteenths(double dBm, uint16_t* out) {
    if (!(dBm >= kMinDbm && dBm <= kMaxDbm))
        return false;
    *out = static_cast<uint16_t>(static_cast<int16_t>(dBm * 16));
    return true;
}

bool rssiFromWord(uint32_t word, double* out) {
    if (word >> 28 == 1) {
        *out = 10 * std::log10((word & 0x3FFFFF) / kTwoPow22);
        return true;
    }
    if (word < 0x10000000) {
        int raw = static_cast<int>(word & 0x3FF);
        if (raw & 0x200)
            raw -= 0x400;
        *out = raw * 0.25;
        return true;
    }
    return false;
}

PoutCal unpackPoutCal(const uint8_t bytes[3]) {
    PoutCal values;
    values.low = bytes[0] & 0x7F;
    values.mid = ((bytes[1] << 1) | (bytes[0] >> 7)) & 0x7F;
    values.high = ((bytes[2] << 2) | (bytes[1] >> 6)) & 0x7F;
    return values;
}

void packPoutCal(const PoutCal& values, uint8_t bytes[3]) {
    const uint32_t packed = static_cast<uint32_t>(values.high & 0x7F) << 14 |
                            static_cast<uint32_t>(values.mid & 0x7F) << 7 | (values.low & 0x7Fu);
    for (int i = 0; i < 3; ++i) bytes[i] = static_cast<uint8_t>(packed >> (8 * i));
}

}  // namespace xqv
