// XQV operations on the PHY (mode, channel, bandwidth, operating state),
// the output power in raw units and in dBm, the calibration data the driver
// holds (SDD elements), the transmitter calibration, the tone generator and
// the crystal frequency offset. Each returns the confirm's status, the
// request's failure, 255 without context or 9 for an invalid argument
// (nothing sent), and reports a nonzero result under its name.
#pragma once

#include <cstddef>
#include <cstdint>

#include "api.h"
#include "rf_math.h"

namespace xqv {

int XQV_SetPhyMode(XqvApiContext* ctx, uint32_t mode);  // 0-3
// The channel parameter: channel in bits 0-7, class code in bits 8-15.
int XQV_SetChannel(XqvApiContext* ctx, uint16_t channel);
int XQV_SetChanBandwidth(XqvApiContext* ctx, uint32_t bandwidth);  // 0 20 MHz, 2 40 MHz
int XQV_SetSubChannel(XqvApiContext* ctx, uint32_t sub);           // 0 lower, 1 upper
int XQV_SetPhyOpState(XqvApiContext* ctx, uint32_t state);         // 1 disable, 2 enable (1-4)
int XQV_EnablePhy(XqvApiContext* ctx, uint32_t on);
int XQV_ResetPhy(XqvApiContext* ctx, uint32_t a, uint32_t b);
int XQV_EnableModem(XqvApiContext* ctx, uint32_t modem);  // 0-3
int XQV_ControlCal(XqvApiContext* ctx, uint32_t on);
int XQV_ResetRFIP(XqvApiContext* ctx);
// Not supported by the firmware: 26 (XQV_SetBand: 9 for values other than
// 0 and 1).
int XQV_SetBand(XqvApiContext* ctx, uint32_t band);
int XQV_SetModem(XqvApiContext* ctx, uint32_t modem);
int XQV_SetRFGain(XqvApiContext* ctx, uint32_t gain);

// The transmitter calibration: `*out` the u32 at 8, `block` (256 bytes) the
// calibration words. 0 when the exchange succeeded, whatever its status.
constexpr size_t kCalibrationBlockSize = 256;
int XQV_CalibrateTransmitter(XqvApiContext* ctx, uint32_t a, uint32_t b, uint32_t c, uint32_t d,
                             uint32_t* out, uint8_t* block);
int XQV_CalibrateReceiver(XqvApiContext* ctx, uint32_t a, uint32_t b);
int XQV_PHY_RX_SetIQImbTracking(XqvApiContext* ctx, uint32_t on);
int XQV_PHY_RF_SetRxIQOffTracking(XqvApiContext* ctx, uint32_t on);
int XQV_PHY_MOD_ResetNoiseLevelEstimator(XqvApiContext* ctx);
// The modem's RSSI in dB (`*out` untouched for a word of neither form).
int XQV_PHY_MOD_GetRSSI(XqvApiContext* ctx, double* out);
int XQV_GetPhyVersionInHex(XqvApiContext* ctx, uint32_t* out);
int XQV_GetPhyVersion(XqvApiContext* ctx, uint32_t* major, uint32_t* minor, uint32_t* build);

// Output power in raw units (values below 1024, indices below 16).
int XQV_SetOpPwr_Raw(XqvApiContext* ctx, uint32_t a, uint32_t b, uint32_t index);
int XQV_SetOpPwrAuto_Raw(XqvApiContext* ctx, uint32_t a, uint32_t b);
int XQV_GetOpPwr_Raw(XqvApiContext* ctx, uint32_t index, uint32_t* a, uint32_t* b);
// Output power in dBm (-100 to 30).
int XQV_SetOpPwr_Dbm(XqvApiContext* ctx, double dBm, uint32_t index);
int XQV_GetOpPwr_Dbm(XqvApiContext* ctx, uint32_t index, double* out);
int XQV_SetOpPwrAuto_Dbm(XqvApiContext* ctx, double dBm);
// The SDD power of modulation class `modulationClass` (0-11) from SDD
// element `element`, less 3 dB while the CLI state record's SDD version is
// below 2.5. `*out` is set only when the element holds all 12 entries.
int XQV_GetOpPwrAuto_Dbm(XqvApiContext* ctx, int modulationClass, double* out, uint8_t element);
// The SDD version the driver holds: major x 10 + minor.
int XQV_GetSddVeresion(XqvApiContext* ctx, uint16_t* out);
// The two version bytes kept from the SDD file at the API's own start.
int XQV_GetSddVersion(XqvApiContext* ctx, uint8_t* major, uint8_t* minor);

// The SDD element query (request 1017) of the two operations above: the
// element's data, as long as the driver says and the confirm delivered (at
// most `capacity` bytes; `*length` what was copied). Reported under
// `operation`.
int querySddElement(XqvApiContext* ctx, const char* operation, uint8_t element, uint8_t* data,
                    size_t capacity, size_t* length);

int XQV_SetTxPwrCtrlLoop(XqvApiContext* ctx, uint32_t a, uint32_t b);
int XQV_ArmPowerMeasurment(XqvApiContext* ctx, uint32_t n);  // below 15
// Seven values with the firmware-revision flag of the CLI state record set,
// else five (the last two 0).
int XQV_GetRawPADetReading(XqvApiContext* ctx, PaDetReading* out);
int XQV_GetTxAgcStatus(XqvApiContext* ctx, uint32_t values[7]);
int XQV_GetADCCorrectionParameters(XqvApiContext* ctx, double* a, uint32_t* b);

// Prints its arguments, then sends the tone generator's parameters
// (frequencies in Hz, amplitudes in dB).
int XQV_SetPulsedToneGen(XqvApiContext* ctx, int mode, double frequency1, double amplitude1,
                         double frequency2, double amplitude2, uint32_t frameLength, uint32_t delay);

constexpr size_t kAntiFuseSize = 40;
int XQV_GetAntiFuseBits(XqvApiContext* ctx, uint8_t* out);

// The crystal frequency offset: the low 8 bits of `reg`, or -1 when it
// cannot be read.
constexpr uint32_t kFreqOffsetRegister = 0xAC8015C;
int XQV_GetFreqOffset(XqvApiContext* ctx, uint32_t reg);
// Writes the offset's MIB (127 for values with bit 7 set, after a warning)
// and prints the offset read back.
int XQV_SetFreqOffset(XqvApiContext* ctx, uint32_t mib, uint32_t value);

// ---- Efuse

// The one-time-programmable regions: the chip id, the crystal trim, the
// output power calibration of Wi-Fi and of Bluetooth, the MAC address and a
// user area addressed by bit.
constexpr uint16_t kEfuseChipId = 1;
constexpr uint16_t kEfuseDcxoTrim = 2;
constexpr uint16_t kEfusePoutCal = 3;
constexpr uint16_t kEfuseMac = 4;
constexpr uint16_t kEfuseUserArea = 5;
constexpr uint16_t kEfusePoutCalBt = 6;
constexpr uint16_t kEfuseUserAreaBits = 658;
constexpr size_t kEfuseChipIdSize = 16;
constexpr size_t kEfuseRegionSize = 6;  // the other regions, and what a write carries
constexpr size_t kEfuseMaxReadSize = (kEfuseUserAreaBits + 7) / 8;

// The firmware's efuse status codes 0-10 and their names.
constexpr int kEfuseStatusNoData = 6;
constexpr int kEfuseStatusWrittenBefore = 7;
constexpr int kEfuseStatusCount = 11;
extern const char* const kEfuseStatusNames[kEfuseStatusCount];

// The bytes a read of `region` gives (the user area: `length` bits), 0 for
// an unknown region.
size_t efuseReadSize(uint16_t region, uint16_t length);

// Reads `region` into `out` (efuseReadSize bytes) and the writes it has
// left into `*writesLeft`; the user area from bit `start`, `length` bits
// (start + length at most 658), the other regions whole. The result is the
// firmware's efuse status, printed by report_efuse_status unless 0 or 6 (no
// data); a request that failed gives its code, reported as any other.
int XQV_ReadEfuse(XqvApiContext* ctx, uint16_t region, uint16_t start, uint16_t length, uint8_t* out,
                  uint8_t* writesLeft);
// Writes the 6 bytes of `data` into `region` (the user area at its bit
// range), over a region written before when `force`. The status is always
// printed; status 7 prints the bytes the region holds and how to force the
// write.
int XQV_WriteEfuse(XqvApiContext* ctx, uint16_t region, uint16_t start, uint16_t length, bool force,
                   const uint8_t* data);
// Prints an efuse status: nothing for 0, its name for 1-10.
void report_efuse_status(const XqvApiContext* ctx, int status);

}  // namespace xqv
