#include "phy_api.h"

#include <algorithm>
#include <cstring>

#include "bytes.h"
#include "console.h"
#include "device_control.h"
#include "rf_tables.h"

namespace xqv {

namespace {

constexpr uint16_t kIdReadEfuse = 43;
constexpr uint16_t kIdWriteEfuse = 44;
constexpr uint16_t kIdEnablePhy = 102;
constexpr uint16_t kIdSetChanBandwidth = 677;
constexpr uint16_t kIdAntiFuseBits = 676;
constexpr uint16_t kIdCalibrateReceiver = 684;
constexpr uint16_t kIdResetRfip = 685;
constexpr uint16_t kIdSetPhyOpState = 690;
constexpr uint16_t kIdResetPhy = 692;
constexpr uint16_t kIdPhyVersion = 693;
constexpr uint16_t kIdSetPhyMode = 694;
constexpr uint16_t kIdControlCal = 695;
constexpr uint16_t kIdAdcCorrection = 696;
constexpr uint16_t kIdSetSubChannel = 697;
constexpr uint16_t kIdEnableModem = 705;
constexpr uint16_t kIdResetNoiseLevel = 714;
constexpr uint16_t kIdGetRssi = 715;
constexpr uint16_t kIdPulsedToneGen = 739;
constexpr uint16_t kIdCalibrateTransmitter = 742;
constexpr uint16_t kIdIqImbTracking = 750;
constexpr uint16_t kIdIqOffTracking = 751;
constexpr uint16_t kIdTxAgcStatus = 756;
constexpr uint16_t kIdSetChannel = 757;
constexpr uint16_t kIdSetOpPwrAutoRaw = 758;
constexpr uint16_t kIdSetOpPwrRaw = 760;
constexpr uint16_t kIdSetOpPwrDbm = 761;
constexpr uint16_t kIdSetTxPwrCtrlLoop = 762;
constexpr uint16_t kIdRawPaDetReading = 763;
constexpr uint16_t kIdArmPowerMeasurement = 764;
constexpr uint16_t kIdGetOpPwrDbm = 765;
constexpr uint16_t kIdGetOpPwrRaw = 766;
constexpr uint16_t kIdSetOpPwrAutoDbm = 767;

constexpr uint32_t kRawPowerLimit = 1024;
constexpr uint32_t kPowerIndexCount = 16;
constexpr size_t kSddElementData = 1024;  // the query's confirm holds 1036 bytes

// Two u32 flags, each 0 or 1.
int sendFlags(XqvApiContext* ctx, const char* operation, uint16_t id, uint32_t a, uint32_t b) {
    if (ctx && (a > 1 || b > 1))
        return refused(ctx, operation);
    return XQV_SendReqToFw(ctx, operation, id, {a, b});
}

int notSupported(XqvApiContext* ctx, const char* operation) {
    if (!ctx)
        return kResultNoContext;
    return reported(ctx, operation, kResultNotSupported);
}

bool revisionFirmware(const XqvApiContext* ctx) {
    return ctx->cliState && ctx->cliState->firmwareRevision != 0;
}

constexpr const char* kEfuseOperation = "XQV_RW_Efuse_Data";
constexpr size_t kEfuseWriteLength = 96;
constexpr size_t kEfuseWriteDataAt = 13;  // also where a confirm of status 7 holds the stored bytes

bool knownEfuseRegion(uint16_t region) {
    return region >= kEfuseChipId && region <= kEfusePoutCalBt;
}

bool validUserArea(uint16_t start, uint16_t length) {
    return start < kEfuseUserAreaBits && length >= 1 && length <= kEfuseUserAreaBits &&
           start + length <= kEfuseUserAreaBits;
}

// The fields both efuse requests share: the region at 4 and, for the user
// area, its bit range at 6 and 8.
Message efuseRequest(uint16_t id, size_t length, uint16_t region, uint16_t start, uint16_t bits) {
    Message request(id, length);
    request.u16(4, region);
    if (region == kEfuseUserArea)
        request.u16(6, start).u16(8, bits);
    return request;
}

// The exchange of an efuse request. False when the request failed (reported
// as any other, `*result` its code); otherwise `*result` is the confirm's
// efuse status.
bool efuseExchange(XqvApiContext* ctx, Message& request, uint8_t* reply, size_t capacity, size_t* got,
                   int* result) {
    *result = Adapter_Request(ctx, request.data(), reply, capacity, got);
    if (*result == kResultOk && !replyHolds(kEfuseOperation, *got, 8))
        *result = kResultNoData;
    if (*result != kResultOk) {
        report_result(ctx, *result, kEfuseOperation);
        return false;
    }
    *result = static_cast<int>(getU32(reply + 4));
    return true;
}

}  // namespace

int XQV_SetPhyMode(XqvApiContext* ctx, uint32_t mode) {
    return XQV_SendBoundedReqToFw(ctx, "XQV_SetPhyMode", kIdSetPhyMode, mode, 3);
}

int XQV_SetChannel(XqvApiContext* ctx, uint16_t channel) {
    return XQV_SendReqToFw(ctx, "XQV_SetChannel", kIdSetChannel, {channel});
}

int XQV_SetChanBandwidth(XqvApiContext* ctx, uint32_t bandwidth) {
    return XQV_SendBoundedReqToFw(ctx, "XQV_SetChanBandwidth", kIdSetChanBandwidth, bandwidth, 2);
}

int XQV_SetSubChannel(XqvApiContext* ctx, uint32_t sub) {
    return XQV_SendBoundedReqToFw(ctx, "XQV_SetSubChannel", kIdSetSubChannel, sub, 1);
}

int XQV_SetPhyOpState(XqvApiContext* ctx, uint32_t state) {
    static const char* const kName = "XQV_SetPhyOpState";
    if (ctx && state == 0)
        return refused(ctx, kName);
    return XQV_SendBoundedReqToFw(ctx, kName, kIdSetPhyOpState, state, 4);
}

int XQV_EnablePhy(XqvApiContext* ctx, uint32_t on) {
    if (!ctx)
        return kResultNoContext;
    apiPrint(ctx, "XQV_EnablePhy!\n");
    return XQV_SendBoundedReqToFw(ctx, "XQV_EnablePhy", kIdEnablePhy, on, 1);
}

int XQV_ResetPhy(XqvApiContext* ctx, uint32_t a, uint32_t b) {
    return sendFlags(ctx, "XQV_ResetPhy", kIdResetPhy, a, b);
}

int XQV_EnableModem(XqvApiContext* ctx, uint32_t modem) {
    return XQV_SendBoundedReqToFw(ctx, "XQV_EnableModem", kIdEnableModem, modem, 3);
}

int XQV_ControlCal(XqvApiContext* ctx, uint32_t on) {
    return XQV_SendBoundedReqToFw(ctx, "XQV_ControlCal", kIdControlCal, on, 1);
}

int XQV_ResetRFIP(XqvApiContext* ctx) {
    return XQV_SendReqToFw(ctx, "XQV_ResetRFIP", kIdResetRfip);
}

int XQV_SetBand(XqvApiContext* ctx, uint32_t band) {
    if (ctx && band > 1)
        return refused(ctx, "XQV_SetBand");
    return notSupported(ctx, "XQV_SetBand");
}

int XQV_SetModem(XqvApiContext* ctx, uint32_t) {
    return notSupported(ctx, "XQV_SetModem");
}

int XQV_SetRFGain(XqvApiContext* ctx, uint32_t) {
    return notSupported(ctx, "XQV_SetRFGain");
}

int XQV_CalibrateTransmitter(XqvApiContext* ctx, uint32_t a, uint32_t b, uint32_t c, uint32_t d,
                             uint32_t* out, uint8_t* block) {
    static const char* const kName = "XQV_CalibrateTransmitter";
    if (!ctx)
        return kResultNoContext;
    Message request(kIdCalibrateTransmitter, 24);
    request.u32(8, a).u32(12, b).u32(16, c).u32(20, d);
    uint8_t reply[12 + kCalibrationBlockSize];
    size_t got = 0;
    int result = Adapter_Request(ctx, request.data(), reply, sizeof reply, &got);
    // The exchange is what counts; the confirm's status is not read.
    if (result == kResultOk && !replyHolds(kName, got, sizeof reply))
        result = kResultNoData;
    if (result == kResultOk) {
        if (out)
            *out = getU32(reply + 8);
        if (block)
            memcpy(block, reply + 12, kCalibrationBlockSize);
    }
    return reported(ctx, kName, result);
}

int XQV_CalibrateReceiver(XqvApiContext* ctx, uint32_t a, uint32_t b) {
    return sendFlags(ctx, "XQV_CalibrateReceiver", kIdCalibrateReceiver, a, b);
}

int XQV_PHY_RX_SetIQImbTracking(XqvApiContext* ctx, uint32_t on) {
    return XQV_SendReqToFw(ctx, "XQV_PHY_RX_SetIQImbTracking", kIdIqImbTracking, {on & 0xFF});
}

int XQV_PHY_RF_SetRxIQOffTracking(XqvApiContext* ctx, uint32_t on) {
    return XQV_SendReqToFw(ctx, "XQV_PHY_RF_SetRxIQOffTracking", kIdIqOffTracking, {on & 0xFF});
}

int XQV_PHY_MOD_ResetNoiseLevelEstimator(XqvApiContext* ctx) {
    return XQV_SendReqToFw(ctx, "XQV_PHY_MOD_ResetNoiseLevelEstimator", kIdResetNoiseLevel);
}

int XQV_PHY_MOD_GetRSSI(XqvApiContext* ctx, double* out) {
    uint32_t word = 0;
    int result = XQV_SendReqToFw(ctx, "XQV_PHY_MOD_GetRSSI", kIdGetRssi, {}, {&word});
    if (result == kResultOk && out) {
        double rssi = 0;
        if (rssiFromWord(word, &rssi))
            *out = rssi;
    }
    return result;
}

int XQV_GetPhyVersionInHex(XqvApiContext* ctx, uint32_t* out) {
    return XQV_SendReqToFw(ctx, "XQV_GetPhyVersionInHex", kIdPhyVersion, {0}, {out});
}

int XQV_GetPhyVersion(XqvApiContext* ctx, uint32_t* major, uint32_t* minor, uint32_t* build) {
    uint32_t version = 0;
    int result = XQV_GetPhyVersionInHex(ctx, &version);
    if (result != kResultOk)
        return result;
    if (major)
        *major = version >> 24;
    if (minor)
        *minor = version >> 16 & 0xFF;
    if (build)
        *build = version & 0xFFFF;
    return kResultOk;
}

int XQV_SetOpPwr_Raw(XqvApiContext* ctx, uint32_t a, uint32_t b, uint32_t index) {
    static const char* const kName = "XQV_SetOpPwr_Raw";
    if (ctx && (a >= kRawPowerLimit || b >= kRawPowerLimit || index >= kPowerIndexCount))
        return refused(ctx, kName);
    return XQV_SendReqToFw(ctx, kName, kIdSetOpPwrRaw, {a, b, index});
}

int XQV_SetOpPwrAuto_Raw(XqvApiContext* ctx, uint32_t a, uint32_t b) {
    static const char* const kName = "XQV_SetOpPwrAuto_Raw";
    if (ctx && (a >= kRawPowerLimit || b >= kRawPowerLimit))
        return refused(ctx, kName);
    return XQV_SendReqToFw(ctx, kName, kIdSetOpPwrAutoRaw, {a, b});
}

int XQV_GetOpPwr_Raw(XqvApiContext* ctx, uint32_t index, uint32_t* a, uint32_t* b) {
    static const char* const kName = "XQV_GetOpPwr_Raw";
    if (ctx && index >= kPowerIndexCount)
        return refused(ctx, kName);
    return XQV_SendReqToFw(ctx, kName, kIdGetOpPwrRaw, {index}, {a, b});
}

int XQV_SetOpPwr_Dbm(XqvApiContext* ctx, double dBm, uint32_t index) {
    static const char* const kName = "XQV_SetOpPwr_Dbm";
    uint16_t sixteenths = 0;
    if (ctx && (!dbmToSixteenths(dBm, &sixteenths) || index >= kPowerIndexCount))
        return refused(ctx, kName);
    return XQV_SendReqToFw(ctx, kName, kIdSetOpPwrDbm, {sixteenths, index});
}

int XQV_GetOpPwr_Dbm(XqvApiContext* ctx, uint32_t index, double* out) {
    static const char* const kName = "XQV_GetOpPwr_Dbm";
    if (ctx && index >= kPowerIndexCount)
        return refused(ctx, kName);
    uint32_t value = 0;
    int result = XQV_SendReqToFw(ctx, kName, kIdGetOpPwrDbm, {index}, {&value});
    if (result == kResultOk && out)
        *out = static_cast<int16_t>(value & 0xFFFF) / 16.0;
    return result;
}

int XQV_SetOpPwrAuto_Dbm(XqvApiContext* ctx, double dBm) {
    static const char* const kName = "XQV_SetOpPwrAuto_Dbm";
    uint16_t sixteenths = 0;
    if (ctx && !dbmToSixteenths(dBm, &sixteenths))
        return refused(ctx, kName);
    return XQV_SendReqToFw(ctx, kName, kIdSetOpPwrAutoDbm, {sixteenths});
}

int querySddElement(XqvApiContext* ctx, const char* operation, uint8_t element, uint8_t* data,
                    size_t capacity, size_t* length) {
    if (!ctx)
        return kResultNoContext;
    *length = 0;
    Message request(kIdSddVersionQuery, 6);
    request.u8(4, 0).u8(5, element);
    uint8_t reply[12 + kSddElementData];
    size_t got = 0;
    int result = Adapter_Call(ctx, operation, request, reply, sizeof reply, 12, &got);
    if (result != kResultOk)
        return result;
    // The driver's length word is believed as far as the bytes delivered.
    const size_t taken = std::min({static_cast<size_t>(getU32(reply + 8)), got - 12, capacity});
    memcpy(data, reply + 12, taken);
    *length = taken;
    return kResultOk;
}

int XQV_GetOpPwrAuto_Dbm(XqvApiContext* ctx, int modulationClass, double* out, uint8_t element) {
    static const char* const kName = "XQV_GetOpPwrAuto_Dbm";
    if (ctx && (modulationClass < 0 || modulationClass >= kSddPowerEntries))
        return refused(ctx, kName);
    uint8_t data[2 * kSddPowerEntries];
    size_t length = 0;
    int result = querySddElement(ctx, kName, element, data, sizeof data, &length);
    if (result != kResultOk || length < sizeof data || !out)
        return result;
    const uint16_t version = ctx->cliState ? ctx->cliState->sddVersion : 0;
    *out = dbmFromSddEntry(getU16(data + 2 * modulationClass), sddPowerOffset(version));
    return kResultOk;
}

int XQV_GetSddVeresion(XqvApiContext* ctx, uint16_t* out) {
    static const char* const kName = "XQV_GetSddVeresion";
    uint8_t data[2];
    size_t length = 0;
    int result = querySddElement(ctx, kName, kSddElementVersion, data, sizeof data, &length);
    if (result != kResultOk)
        return result;
    if (!replyHolds(kName, 12 + length, 12 + sizeof data))
        return reported(ctx, kName, kResultNoData);
    if (out)
        *out = static_cast<uint16_t>(data[0] * 10 + data[1]);
    return kResultOk;
}

int XQV_GetSddVersion(XqvApiContext* ctx, uint8_t* major, uint8_t* minor) {
    if (!ctx)
        return kResultNoContext;
    if (major)
        *major = ctx->sddVersion[0];
    if (minor)
        *minor = ctx->sddVersion[1];
    return kResultOk;
}

int XQV_SetTxPwrCtrlLoop(XqvApiContext* ctx, uint32_t a, uint32_t b) {
    return sendFlags(ctx, "XQV_SetTxPwrCtrlLoop", kIdSetTxPwrCtrlLoop, a, b);
}

int XQV_ArmPowerMeasurment(XqvApiContext* ctx, uint32_t n) {
    return XQV_SendBoundedReqToFw(ctx, "XQV_ArmPowerMeasurment", kIdArmPowerMeasurement, n, 14);
}

int XQV_GetRawPADetReading(XqvApiContext* ctx, PaDetReading* out) {
    static const char* const kName = "XQV_GetRawPADetReading";
    if (!ctx)
        return kResultNoContext;
    // Firmware with the revision flag adds the digital and analogue gains.
    const size_t count = revisionFirmware(ctx) ? 7 : 5;
    const size_t length = 8 + 4 * count;
    Message request(kIdRawPaDetReading, length);
    uint8_t reply[64];
    int result = Adapter_Call(ctx, kName, request, reply, sizeof reply, length);
    if (result == kResultOk && out) {
        *out = PaDetReading{};
        for (size_t i = 0; i < count; ++i) out->values[i] = getU32(reply + 8 + 4 * i);
    }
    return result;
}

int XQV_GetTxAgcStatus(XqvApiContext* ctx, uint32_t values[7]) {
    return readWords(ctx, "XQV_GetTxAgcStatus", kIdTxAgcStatus, values, 7);
}

int XQV_GetADCCorrectionParameters(XqvApiContext* ctx, double* a, uint32_t* b) {
    uint32_t first = 0;
    int result =
        XQV_SendReqToFwOfLength(ctx, "XQV_GetADCCorrectionParameters", kIdAdcCorrection, 16, {}, {&first, b});
    if (result == kResultOk && a)
        *a = first / 1000.0;
    return result;
}

int XQV_SetPulsedToneGen(XqvApiContext* ctx, int mode, double frequency1, double amplitude1,
                         double frequency2, double amplitude2, uint32_t frameLength, uint32_t delay) {
    if (!ctx)
        return kResultNoContext;
    apiPrint(ctx,
             "XQV_SetPulsedToneGen:eTMode=%d\ndFreq_hz=%lf\ndAmp_db=%lf\ndFreq2_hz=%lf\ndAmp2_db=%lf\n"
             "frameLen=%d\ndelay=%d\n",
             mode, frequency1, amplitude1, frequency2, amplitude2, static_cast<int>(frameLength),
             static_cast<int>(delay));
    const ToneParameters p =
        toneParameters(mode, frequency1, amplitude1, frequency2, amplitude2, frameLength, delay);
    return XQV_SendReqToFw(ctx, "XQV_SetPulsedToneGen", kIdPulsedToneGen, {p.p1, p.p2, p.p3, p.p4});
}

int XQV_GetAntiFuseBits(XqvApiContext* ctx, uint8_t* out) {
    static const char* const kName = "XQV_GetAntiFuseBits";
    if (!ctx)
        return kResultNoContext;
    if (!out)
        return refused(ctx, kName);
    Message request(kIdAntiFuseBits, 8);
    uint8_t reply[8 + kAntiFuseSize];
    int result = Adapter_Call(ctx, kName, request, reply, sizeof reply, sizeof reply);
    if (result == kResultOk)
        memcpy(out, reply + 8, kAntiFuseSize);
    return result;
}

const char* const kEfuseStatusNames[kEfuseStatusCount] = {
    "EFUSE_STATUS_CODE__SUCCESS",        "EFUSE_STATUS_CODE__DEFAULT",
    "EFUSE_STATUS_CODE__CS_ERR",         "EFUSE_STATUS_CODE__PARSE_ERR",
    "EFUSE_STATUS_CODE__RW_ERR",         "EFUSE_STATUS_CODE__DI_ERR",
    "EFUSE_STATUS_CODE__NODATA_ERR",     "EFUSE_STATUS_CODE__HAVEWRITE_ERR",
    "EFUSE_STATUS_CODE__NOTMATCH_ERR",   "EFUSE_STATUS_CODE__NOTSUPPORTNOW",
    "EFUSE_STATUS_CODE__INVALID_PARAMS",
};

size_t efuseReadSize(uint16_t region, uint16_t length) {
    if (region == kEfuseChipId)
        return kEfuseChipIdSize;
    if (region == kEfuseUserArea)
        return (std::min(length, kEfuseUserAreaBits) + 7u) / 8u;
    return knownEfuseRegion(region) ? kEfuseRegionSize : 0;
}

void report_efuse_status(const XqvApiContext* ctx, int status) {
    if (status == 0)
        return;
    if (status < 0 || status >= kEfuseStatusCount) {
        if (ctx)
            apiPrint(ctx, "XQV_RW_Efuse_Data failed! (%d:unknown error)\n", status);
        else
            printOut("XQV_RW_Efuse_Data failed! (%d:unknown error)\n", status);
    } else if (ctx) {
        apiPrint(ctx, "XQV_RW_Efuse_Data failed! (ErrCode %d:%s)\n", status, kEfuseStatusNames[status]);
    } else {
        printOut("XQV_API ERROR! XQV_RW_Efuse_Data(): ErrCode:%d, %s)\n", status, kEfuseStatusNames[status]);
    }
}

int XQV_ReadEfuse(XqvApiContext* ctx, uint16_t region, uint16_t start, uint16_t length, uint8_t* out,
                  uint8_t* writesLeft) {
    if (!ctx)
        return kResultNoContext;
    if (!knownEfuseRegion(region) || !out || (region == kEfuseUserArea && !validUserArea(start, length)))
        return refused(ctx, kEfuseOperation);
    const size_t size = efuseReadSize(region, length);
    Message request = efuseRequest(kIdReadEfuse, 12, region, start, length);
    request.u8(10, 0).u8(11, static_cast<uint8_t>(~region));
    uint8_t reply[12 + kEfuseMaxReadSize];
    size_t got = 0;
    int status = 0;
    if (!efuseExchange(ctx, request, reply, 12 + size, &got, &status))
        return status;
    if (status == kResultOk && !replyHolds(kEfuseOperation, got, 12 + size))
        return reported(ctx, kEfuseOperation, kResultNoData);
    if (status == kResultOk) {
        memcpy(out, reply + 12, size);
        if (writesLeft)
            *writesLeft = reply[10];
    } else if (status != kEfuseStatusNoData) {
        report_efuse_status(ctx, status);
    }
    return status;
}

int XQV_WriteEfuse(XqvApiContext* ctx, uint16_t region, uint16_t start, uint16_t length, bool force,
                   const uint8_t* data) {
    if (!ctx)
        return kResultNoContext;
    if (!knownEfuseRegion(region) || !data || (region == kEfuseUserArea && !validUserArea(start, length)))
        return refused(ctx, kEfuseOperation);
    Message request = efuseRequest(kIdWriteEfuse, kEfuseWriteLength, region, start, length);
    request.u8(10, force ? 1 : 0).u8(12, static_cast<uint8_t>(~region));
    request.bytes(kEfuseWriteDataAt, data, kEfuseRegionSize);
    uint8_t reply[kEfuseWriteLength];
    size_t got = 0;
    int status = 0;
    if (!efuseExchange(ctx, request, reply, sizeof reply, &got, &status))
        return status;
    report_efuse_status(ctx, status);
    if (status == kEfuseStatusWrittenBefore &&
        replyHolds(kEfuseOperation, got, kEfuseWriteDataAt + kEfuseRegionSize)) {
        const uint8_t* stored = reply + kEfuseWriteDataAt;
        apiPrint(ctx, "MAC Address has been written before! Data is : ");
        apiPrint(ctx, "%02x:%02x:%02x:%02x:%02x:%02x\n", stored[0], stored[1], stored[2], stored[3],
                 stored[4], stored[5]);
        apiPrint(ctx, "You can use cmd 'xqv write_efuse MAC_F [mac_addr]' to force writting!\n");
    }
    return status;
}

int XQV_GetFreqOffset(XqvApiContext* ctx, uint32_t reg) {
    uint32_t value = 0;
    if (XQV_ReadRegister(ctx, reg, &value) != kResultOk)
        return -1;
    return static_cast<int>(value & 0xFF);
}

int XQV_SetFreqOffset(XqvApiContext* ctx, uint32_t mib, uint32_t value) {
    if (!ctx)
        return kResultNoContext;
    if (value & 0x80) {
        apiPrint(ctx, "[%s],%d:set the frequency offset is too large,reference value:0~127\n",
                 "XQV_SetFreqOffset", 133);
        value = 127;
    }
    int result = XQV_SetMib(ctx, mib, value & 0xFF);
    apiPrint(ctx, "Cur freq_offset = %d.\n", XQV_GetFreqOffset(ctx, kFreqOffsetRegister));
    return result;
}

}  // namespace xqv
