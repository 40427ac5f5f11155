#include "rf_tables.h"

#include <cmath>
#include <cstdint>

namespace xqv {

const char* const kPhyModeNames[kPhyModeCount] = {"OFDM_2GHZ", "DSSS_2GHZ", "OFDM_DSSS_2GHZ", "OFDM_5GHZ",
                                                  "INIT"};

const char* const kTxModeNames[kTxModeCount] = {
    "_802_11_B_DSSS_SHORT_PREAMBLE_",   "_802_11_B_DSSS_LONG_PREAMBLE_",
    "_802_11_A_OFDM_PREAMBLE_",         "ERROR_MODE",
    "_802_11_N_OFDM_SHORT_GREENFIELD_", "_802_11_N_OFDM_LONG_MIXED_",
};

const Rate kRates[kRateCount] = {
    {6.5f, "_6_5Mbps_BPSK_Code_1_2_", 2},
    {13.0f, "_13_Mbps_QPSK_Code_1_2_", 4},
    {19.5f, "_19_5Mbps_QPSK_Code_3_4_", 5},
    {26.0f, "_26_Mbps_16QAM_Code_1_2_", 6},
    {39.0f, "_39_Mbps_16QAM_Code_3_4_", 7},
    {52.0f, "_52_Mbps_64QAM_Code_2_3_", 8},
    {58.5f, "_58_5Mbps_64QAM_Code_3_4_", 9},
    {65.0f, "_65_Mbps_64QAM_Code_5_6_", 10},
    {48.0f, "_48Mbps_64QAM_Code2_3_", 8},
    {24.0f, "_24Mbps_16QAM_Code1_2_", 6},
    {12.0f, "_12Mbps_QPSK_Code1_2_", 4},
    {6.0f, "_6Mbps_BPSK_Code1_2_", 2},
    {54.0f, "_54Mbps_64QAM_Code3_4_", 9},
    {36.0f, "_36Mbps_16QAM_Code3_4_", 7},
    {18.0f, "_18Mbps_QPSK_Code3_4_", 5},
    {9.0f, "_9Mbps_BPSK_Code3_4_", 3},
    {1.0f, "_1Mbps_DSSS_", 0},
    {2.0f, "_2Mbps_DSSS_", 0},
    {5.5f, "_5_5Mbps_CCK_", 1},
    {11.0f, "_11Mbps_CCK_", 1},
};

const char* const kModulationClassNames[kModulationClassCount] = {
    "DSSS",      "CCK",       "BPSK_1_2",  "BPSK_3_4",  "QPSK_1_2",  "QPSK_3_4",
    "16QAM_1_2", "16QAM_3_4", "64QAM_2_3", "64QAM_3_4", "64QAM_5_6",
};

bool rateGroup(int mode, RateGroup* group) {
    switch (mode) {
        case 0:
        case 1:
            *group = {16, 19, 16};
            return true;
        case 2:
            *group = {8, 15, 0};
            return true;
        case 4:
        case 5:
            *group = {0, 7, 0};
            return true;
        default:
            return false;
    }
}

int findRate(float mbps) {
    for (int i = 0; i < kRateCount; ++i)
        if (kRates[i].mbps == mbps)
            return i;
    return -1;
}

namespace {

constexpr int kClass0[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
constexpr int kClass1[] = {36, 40, 44, 48, 52, 56, 64, 100, 104, 108, 112, 116, 120, 124, 128, 132, 136, 140};
constexpr int kClass2[] = {36,  40,  44,  48,  52,  56,  60,  64,  149, 153, 157, 161,
                           100, 104, 108, 112, 116, 120, 124, 128, 132, 136, 140};
constexpr int kClass3[] = {8, 12, 16, 34, 38, 42, 46};
constexpr int kClass4[] = {7, 8, 9, 11};
constexpr int kClass5[] = {184, 188, 192, 196};
constexpr int kClass6[] = {183, 184, 185, 187, 188, 189};
constexpr int kClass7[] = {11, 13, 15, 17, 19};
constexpr int kClass8[] = {21, 25};
constexpr int kClass9[] = {165};
constexpr int kClass10[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
constexpr int kClass11[] = {6, 7, 8, 9, 10, 11};
constexpr int kClass12[] = {182, 183, 184, 185, 186, 187, 188, 189};

template <size_t N>
constexpr RegulatoryClass entry(int code, const int (&channels)[N]) {
    return {code, channels, static_cast<int>(N)};
}

}  // namespace

const RegulatoryClass kRegulatoryClasses[kRegulatoryClassCount] = {
    entry(0, kClass0),  entry(0, kClass1),  entry(0, kClass2),  entry(0, kClass3), entry(1, kClass4),
    entry(2, kClass5),  entry(3, kClass6),  entry(5, kClass7),  entry(4, kClass8), entry(0, kClass9),
    entry(6, kClass10), entry(8, kClass11), entry(7, kClass12),
};

bool classHasChannel(int regulatoryClass, int channel) {
    if (regulatoryClass < 0 || regulatoryClass >= kRegulatoryClassCount)
        return false;
    const RegulatoryClass& entry = kRegulatoryClasses[regulatoryClass];
    for (int i = 0; i < entry.count; ++i)
        if (entry.channels[i] == channel)
            return true;
    return false;
}

uint16_t channelParameter(int channel, int regulatoryClass) {
    const int code = regulatoryClass >= 0 && regulatoryClass < kRegulatoryClassCount
                         ? kRegulatoryClasses[regulatoryClass].code
                         : 0;
    return static_cast<uint16_t>((channel & 0xFF) | code << 8);
}

const char* const kToneModeNames[kToneModeCount] = {"DISABLE_TONE", "SINGLE_TONE_QUAD", "SINGLE_TONE_REAL",
                                                    "SINGLE_TONE_IMAG", "DUAL_TONE_QUAD"};

int toneFrequency(int k) {
    return (k + 1) * kToneFrequencyStep;
}

double toneAmplitude(int k) {
    return kToneAmplitudeMin + 0.25 * k;
}

bool isToneFrequency(int hz) {
    for (int k = 0; k < kToneFrequencyCount; ++k)
        if (toneFrequency(k) == hz)
            return true;
    return false;
}

bool isToneAmplitude(double dB) {
    for (int k = 0; k < kToneAmplitudeCount; ++k)
        if (toneAmplitude(k) == dB)
            return true;
    return false;
}

uint8_t sddPowerElement(uint16_t sddVersion) {
    return sddVersion < kSddVersionWithoutOffset ? kSddElementPowerOld : kSddElementPower;
}

double sddPowerOffset(uint16_t sddVersion) {
    return sddVersion < kSddVersionWithoutOffset ? 3.0 : 0.0;
}

const char* const kSddPowerNames[kSddPowerEntries] = {
    "DSSS         1,2     ", "CCK          5.5,11  ", "BPSK_1_2     6,6.5   ", "BPSK_3_4     9       ",
    "QPSK_1_2     12, 13  ", "QPSK_3_4     18, 19.5", "16QAM_1_2    24,26   ", "16QAM_3_4    36,39   ",
    "64QAM_2_3    48,52   ", "64QAM_3_4    54, 58.5", "64QAM_5_6    65      ", "null         null    ",
};

int powerLevelFromDbm(double dBm) {
    const double level = 4 * dBm + 2;
    if (!(level > -2147483648.0 && level < 2147483648.0))
        return 0;
    return static_cast<int>(level);
}

double dbmFromPowerLevel(int level) {
    return (level - 2) / 4.0;
}

uint16_t sddEntryFromLevel(double level, double offset) {
    const double stored = ((level - 2) / 4 + offset) * 16;
    if (!(stored > 0))
        return 0;
    return stored >= UINT16_MAX ? UINT16_MAX : static_cast<uint16_t>(stored);
}

double dbmFromSddEntry(uint16_t entry, double offset) {
    return entry / 16.0 - offset;
}

}  // namespace xqv
