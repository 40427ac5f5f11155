// The arithmetic of the RF tests against values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "rf_math.h"

namespace {

using xqv::RxDetails;
using xqv::RxStatistics;

RxDetails frame(uint32_t type, uint32_t phyStats, uint32_t evm, uint32_t rssiRcpi) {
    RxDetails details;
    details.frameCount = 1;
    details.measured = 1;
    details.type = type;
    details.phyStats = phyStats;
    details.evm = evm;
    details.rssiRcpi = rssiRcpi;
    return details;
}

TEST(RxStatistics, DsssAndOfdmFramesFromKnownWords) {
    // CFO raw -4096 (0xF000) and 4096 (0x1000), SNR field (bits 16-25) 40;
    // bits 26-31 are not part of it. RSSI 0xC4 = -60 dBm, RCPI 0x6E / 2 - 110.
    // OFDM: CFO raw -8192, SNR raw 4096 (2^-4), EVM raw 2048 (2^-4).
    const double tenLogSixteenth = 10 * std::log10(1.0 / 16);
    struct Case {
        const char* name;
        RxDetails details;
        uint32_t rfControl;
        double cfo, snr, evm;
    };
    const Case cases[] = {
        {"DSSS short", frame(0, 0xFC28F000, 0xFFFFFF, 0x6E0000C4), 0, -687.5, 10.0, 0.0},
        {"DSSS long", frame(1, 0x00281000, 0, 0x6E0000C4), 1, 687.5, 10.0, 0.0},
        {"OFDM legacy", frame(2, 0x1000E000, 0x00080000, 0x6E0000C4), 0, -2500.0,
         -(tenLogSixteenth + 0.0514997831990609 - 1.2493873660829993), tenLogSixteenth},
        {"OFDM legacy, halved clock", frame(2 | 0x38, 0x1000E000, 0x7F080011, 0x6E0000C4), 1, -1250.0,
         13.239087409443187, -12.041199826559248},
        {"OFDM HT", frame(4, 0x1000E000, 0x00080000, 0x6E0000C4), 0, -2500.0, 12.891466346851068,
         -12.041199826559248},
        {"type 3 counts as OFDM", frame(3, 0x1000E000, 0x00080000, 0x6E0000C4), 0, -2500.0,
         12.891466346851068, -12.041199826559248},
    };
    for (const Case& c : cases) {
        RxStatistics stats;
        ASSERT_TRUE(xqv::rxStatisticsFrom(c.details, c.rfControl, &stats)) << c.name;
        EXPECT_NEAR(stats.cfo, c.cfo, 1e-9) << c.name;
        EXPECT_NEAR(stats.snr, c.snr, 1e-9) << c.name;
        EXPECT_NEAR(stats.evm, c.evm, 1e-9) << c.name;
        EXPECT_EQ(stats.rssi, -60.0) << c.name;
        EXPECT_EQ(stats.rcpi, -55.0) << c.name;
    }
    RxStatistics halfStep;
    ASSERT_TRUE(xqv::rxStatisticsFrom(frame(0, 0, 0, 0x6D00007F), 0, &halfStep));
    EXPECT_EQ(halfStep.rcpi, -55.5) << "RCPI in half-dB steps";
    EXPECT_EQ(halfStep.rssi, 127.0);
}

TEST(RxStatistics, NoneWithoutAFrameCountOrAMeasurement) {
    RxDetails noCount = frame(2, 0x1000E000, 0x00080000, 0x6E0000C4);
    noCount.frameCount = 0x10000;  // only its low 16 bits count
    RxDetails noMeasurement = frame(2, 0x1000E000, 0x00080000, 0x6E0000C4);
    noMeasurement.measured = 0;
    for (const RxDetails& details : {noCount, noMeasurement}) {
        RxStatistics stats;
        stats.cfo = 7;
        EXPECT_FALSE(xqv::rxStatisticsFrom(details, 0, &stats));
        EXPECT_EQ(stats.cfo, 7.0) << "untouched";
    }
}

TEST(RxStatistics, CountsAreSixteenBits) {
    const xqv::RxCounts counts = xqv::rxCountsFrom(70000, 300, 100);
    EXPECT_EQ(counts.total, 4464);
    EXPECT_EQ(counts.abortErrors, 200);
    EXPECT_EQ(counts.crcErrors, 100);
    EXPECT_EQ(xqv::rxCountsFrom(9, 5, 7).abortErrors, 65534) << "fewer errors than CRC errors wrap";
}

TEST(Calibration, QuotientsInSinglePrecision) {
    const uint32_t words[10] = {5, 0xFFFFFFFD, 7, 0xFFFFFFFF, 1000, 9, 99, 10, 999, 0};
    const xqv::CalibrationValues v = xqv::calibrationFrom(words);
    EXPECT_NEAR(v.loStart, -20.0, 1e-6);
    EXPECT_NEAR(v.imStart, -10.0, 1e-6);
    EXPECT_NEAR(v.loStop, 20.0, 1e-6);
    EXPECT_NEAR(v.imStop, -10.0, 1e-6);
    EXPECT_EQ(v.gain, 5);
    EXPECT_EQ(v.phase, -3);
    EXPECT_EQ(v.iOffset, 7);
    EXPECT_EQ(v.qOffset, -1);

    // The largest reference does not wrap to a division by zero.
    const uint32_t largest[10] = {0, 0, 0, 0, 1000, 0xFFFFFFFF, 0, 0, 0, 0};
    const xqv::CalibrationValues wide = xqv::calibrationFrom(largest);
    EXPECT_NEAR(wide.loStart, 66.3296, 1e-3);
    EXPECT_EQ(wide.imStart, -30.0);
    EXPECT_TRUE(std::isinf(wide.loStop)) << "no level: log of zero";
}

TEST(Gain, FromTheRegisterOrFromTheReading) {
    xqv::PaDetReading reading;
    reading.values[2] = 3;
    EXPECT_EQ(xqv::gainRegisterAddress(reading), 0x0ABB8028u);
    const uint32_t word = 0xFFF00000u | 77u << 10 | 513u;
    struct Case {
        uint32_t digital, analogue;  // the reading's extra values
        uint32_t expectedDigital, expectedAnalogue;
    };
    for (const Case& c :
         {Case{0, 0, 513, 77}, Case{12, 34, 12, 34}, Case{0, 34, 0, 34}, Case{12, 0, 12, 0}}) {
        reading.values[5] = c.digital;
        reading.values[6] = c.analogue;
        const xqv::GainValues gain = xqv::gainFrom(reading, word);
        EXPECT_EQ(gain.digital, c.expectedDigital) << c.digital << "," << c.analogue;
        EXPECT_EQ(gain.analogue, c.expectedAnalogue) << c.digital << "," << c.analogue;
        EXPECT_EQ(gain.index, 3u);
    }
}

TEST(Tone, BinsAmplitudeCodesAndParameters) {
    struct Bin {
        double hz;
        int32_t bin;
    };
    for (const Bin& c : {Bin{5000000, 15}, Bin{312500, 0}, Bin{10000000, 31}, Bin{0, -1}, Bin{-5000000, -17},
                         Bin{1e300, INT32_MAX}, Bin{std::nan(""), 0}})
        EXPECT_EQ(xqv::toneBin(c.hz), c.bin) << c.hz;
    struct Code {
        double dB;
        int32_t code;
    };
    for (const Code& c : {Code{3.0, 7}, Code{1.75, 7}, Code{-2.0, -8}, Code{-5.0, -8}, Code{0.25, 1},
                          Code{-0.25, -1}, Code{0.1, 0}, Code{0.2, 1}, Code{std::nan(""), 0}})
        EXPECT_EQ(xqv::toneAmplitudeCode(c.dB), c.code) << c.dB;

    const xqv::ToneParameters p = xqv::toneParameters(0x14, 5000000, 1.75, 312500, -2.0, 0x10000000, 9);
    EXPECT_EQ(p.p1, 0xFFFFFFF4u) << "frame length limited to 28 bits, mode to 4";
    EXPECT_EQ(p.p2, 15u);
    EXPECT_EQ(p.p3, 0x00F80007u);
    EXPECT_EQ(p.p4, 9u);
    const xqv::ToneParameters second = xqv::toneParameters(1, 312500, 0, 10000000, 0.5, 100, 0);
    EXPECT_EQ(second.p1, 100u << 4 | 1);
    EXPECT_EQ(second.p2, 31u << 16);
    EXPECT_EQ(second.p3, 2u << 16);
}

TEST(Power, DbmInSixteenthsWithinItsRange) {
    struct Case {
        double dBm;
        bool taken;
        uint16_t sent;
    };
    const Case cases[] = {
        {29.5, true, 472},    {30.0, true, 480},      {31.0, false, 0},
        {30.01, false, 0},    {-100.0, true, 0xF9C0}, {-100.5, false, 0},
        {-0.5, true, 0xFFF8}, {0.03, true, 0},        {std::numeric_limits<double>::quiet_NaN(), false, 0},
    };
    for (const Case& c : cases) {
        uint16_t sent = 0;
        EXPECT_EQ(xqv::dbmToSixteenths(c.dBm, &sent), c.taken) << c.dBm;
        EXPECT_EQ(sent, c.sent) << c.dBm;
    }
}

TEST(Rssi, LinearAndQuarterDbForms) {
    struct Case {
        uint32_t word;
        bool converted;
        double dB;
    };
    const Case cases[] = {
        {0x10100000, true, -6.020599913279624},  // 2^20 of 2^22
        {0x13FFFFFF, true, 10 * std::log10(4194303.0 / 4194304)},
        {0x0000003C, true, 15.0},
        {0x000003F0, true, -4.0},  // the signed 10 bits
        {0x0FFFFFFF, true, -0.25},
        {0x0FFFFC00, true, 0.0},
        {0x20000000, false, 0},
        {0xF0000001, false, 0},
    };
    for (const Case& c : cases) {
        double dB = 99;
        EXPECT_EQ(xqv::rssiFromWord(c.word, &dB), c.converted) << std::hex << c.word;
        if (c.converted) {
            EXPECT_NEAR(dB, c.dB, 1e-12) << std::hex << c.word;
        } else {
            EXPECT_EQ(dB, 99.0) << std::hex << c.word;
        }
    }
}

TEST(PoutCal, ThreeSevenBitValuesInTwentyOneBits) {
    struct Case {
        uint8_t low, mid, high;
        uint8_t bytes[3];
    };
    const Case cases[] = {
        {0x7F, 0, 0, {0x7F, 0x00, 0x00}},       {0, 0x7F, 0, {0x80, 0x3F, 0x00}},
        {0, 0, 0x7F, {0x00, 0xC0, 0x1F}},       {0x7F, 0x7F, 0x7F, {0xFF, 0xFF, 0x1F}},
        {0x11, 0x22, 0x33, {0x11, 0xD1, 0x0C}}, {0x01, 0x01, 0x01, {0x81, 0x40, 0x00}},
    };
    for (const Case& c : cases) {
        uint8_t packed[3] = {};
        xqv::packPoutCal({c.low, c.mid, c.high}, packed);
        EXPECT_EQ(std::vector<uint8_t>(packed, packed + 3), std::vector<uint8_t>(c.bytes, c.bytes + 3))
            << int(c.low) << "," << int(c.mid) << "," << int(c.high);
        const xqv::PoutCal values = xqv::unpackPoutCal(c.bytes);
        EXPECT_EQ(values.low, c.low);
        EXPECT_EQ(values.mid, c.mid);
        EXPECT_EQ(values.high, c.high);
    }
    // Values are masked to 7 bits, and bits above the 21 are not read.
    uint8_t packed[3] = {};
    xqv::packPoutCal({0xFF, 0x80, 0x81}, packed);
    EXPECT_EQ(std::vector<uint8_t>(packed, packed + 3), (std::vector<uint8_t>{0x7F, 0x40, 0x00}));
    const uint8_t high[3] = {0x00, 0x00, 0xE0};
    EXPECT_EQ(xqv::unpackPoutCal(high).high, 0);
}

}  // namespace
