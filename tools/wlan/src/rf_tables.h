// The radio's tables the PHY, transmit, receive and tone commands work with:
// PHY and transmit modes, the rate table with its groups and modulation
// classes, the channels of each regulatory class, the tone generator's
// frequencies, amplitudes and modes, and the SDD power scales.
#pragma once

#include <cstddef>
#include <cstdint>

namespace xqv {

// PHY modes: 0 OFDM_2GHZ, 1 DSSS_2GHZ, 2 OFDM_DSSS_2GHZ, 3 OFDM_5GHZ, 4 INIT.
constexpr int kPhyModeCount = 5;
extern const char* const kPhyModeNames[kPhyModeCount];
constexpr int kPhyMode5GHz = 3;

// Transmit modes 0-5; mode 3 has a name but is not accepted.
constexpr int kTxModeCount = 6;
extern const char* const kTxModeNames[kTxModeCount];
constexpr int kTxModeRefused = 3;

struct Rate {
    float mbps;
    const char* name;
    int modulationClass;  // indexes the SDD power entries
};
constexpr int kRateCount = 20;
extern const Rate kRates[kRateCount];

constexpr int kModulationClassCount = 11;
extern const char* const kModulationClassNames[kModulationClassCount];

// The rate indices a transmit mode uses: modes 0 and 1 the DSSS and CCK
// rates (16-19, rate code = index - 16), mode 2 the 11g rates (8-15), modes
// 4 and 5 the 11n rates (0-7; rate code = index for both).
struct RateGroup {
    int first;
    int last;
    int codeBase;  // rate code = index - codeBase
};
// False for a mode without rates (3, or outside 0-5).
bool rateGroup(int mode, RateGroup* group);
// The first index whose rate equals `mbps` as a single-precision number,
// or -1.
int findRate(float mbps);

struct RegulatoryClass {
    int code;  // goes into bits 8-15 of the channel parameter
    const int* channels;
    int count;
};
constexpr int kRegulatoryClassCount = 13;  // classes 0-12
extern const RegulatoryClass kRegulatoryClasses[kRegulatoryClassCount];
bool classHasChannel(int regulatoryClass, int channel);
// The channel parameter of XQV_SetChannel: the channel in bits 0-7, the
// class's code in bits 8-15 (a class outside the table counts as class 0).
uint16_t channelParameter(int channel, int regulatoryClass);

// The tone generator: 32 frequencies k x 312500 Hz (k = 1..32), 16
// amplitudes -2.0 to 1.75 dB in quarter-dB steps, modes 0-4.
constexpr int kToneFrequencyCount = 32;
constexpr int kToneFrequencyStep = 312500;
constexpr int kToneAmplitudeCount = 16;
constexpr double kToneAmplitudeMin = -2.0;
constexpr double kToneAmplitudeMax = 1.75;
constexpr int kToneModeCount = 5;
extern const char* const kToneModeNames[kToneModeCount];
int toneFrequency(int k);     // k 0..31
double toneAmplitude(int k);  // k 0..15
bool isToneFrequency(int hz);
bool isToneAmplitude(double dB);

// The SDD power table: the element and the offset (in dB, added before
// storing) by the SDD version times ten of the CLI state record.
constexpr uint8_t kSddElementVersion = 192;
constexpr uint8_t kSddElementPowerOld = 227;  // versions below 2.5
constexpr uint8_t kSddElementPower = 176;     // from version 2.5
constexpr uint8_t kSddElementFreqOffset = 201;
constexpr int kSddPowerEntries = 12;
constexpr uint16_t kSddVersionWithoutOffset = 25;
uint8_t sddPowerElement(uint16_t sddVersion);
double sddPowerOffset(uint16_t sddVersion);

// The names the SDD power entries are shown with: one per modulation class
// and an unused last one.
extern const char* const kSddPowerNames[kSddPowerEntries];

// The command line's power level: 4 x dBm + 2 (2..120 covers 0 to 29.5 dBm).
int powerLevelFromDbm(double dBm);
double dbmFromPowerLevel(int level);

// An SDD power entry holds (dBm + offset) x 16 (offset by sddPowerOffset):
// from a power level, computed in floating point and truncated at the end;
// and back to dBm.
uint16_t sddEntryFromLevel(double level, double offset);
double dbmFromSddEntry(uint16_t entry, double offset);

}  // namespace xqv
