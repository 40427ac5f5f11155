#include "rf_commands.h"

#include <functional>
#include <initializer_list>

#include "bytes.h"
#include "console.h"
#include "device_control.h"
#include "phy_api.h"
#include "rf_math.h"
#include "rf_tables.h"
#include "rxtx_api.h"

namespace xqv {

namespace {

constexpr uint32_t kCalibrationMode = 2;
constexpr uint32_t kCalibrationSetting = 0x07CF6108;

template <typename Field>
bool inTable(Field value, int count) {
    return value >= 0 && value < count;
}

// The packet length a transmit mode starts with.
void packetLengthForMode(TestParams* s) {
    if (s->mode == 0 || s->mode == 1)
        s->packetLength = 1024;
    else if (s->mode == 4 || s->mode == 5)
        s->packetLength = 4095;
    else if (s->mode == 2)
        s->packetLength = 1000;
}

uint32_t frameFlags(const TestParams& s) {
    return (s.crc ? 2u : 0u) | (s.macHeader ? 1u : 0u);
}

// Runs `steps` in order until one fails: true when all succeeded.
bool allSucceed(std::initializer_list<std::function<int()>> steps) {
    for (const auto& step : steps)
        if (step() != kResultOk)
            return false;
    return true;
}

}  // namespace

void keepSettingsWithinTables(TestParams* s) {
    const TestParams defaults;
    if (!inTable(s->phyMode, kPhyModeCount)) {
        note("phy_mode %d is no PHY mode: %d used\n", s->phyMode, defaults.phyMode);
        s->phyMode = defaults.phyMode;
    }
    if (!inTable(s->mode, kTxModeCount)) {
        note("mode %d is no transmit mode: %d used\n", s->mode, defaults.mode);
        s->mode = defaults.mode;
    }
    if (!inTable(s->regulatoryClass, kRegulatoryClassCount)) {
        note("regulatory_class %d is no class: %d on channel %d used\n", s->regulatoryClass,
             defaults.regulatoryClass, defaults.channel);
        s->regulatoryClass = defaults.regulatoryClass;
        s->channel = defaults.channel;
    }
    if (!inTable(s->toneMode, kToneModeCount)) {
        note("tone_mode %d is no tone mode: %d used\n", s->toneMode, defaults.toneMode);
        s->toneMode = defaults.toneMode;
    }
}

void copyCliState(Run& run, StateCopy what) {
    if (!run.cliValid)
        return;
    const CliState& cli = run.cli;
    CliState reset;
    resetCliState(&reset);
    TestParams& s = run.settings;
    s.mode = static_cast<int16_t>(inTable(cli.mode, kTxModeCount) ? cli.mode : reset.mode);
    s.txBandwidth = static_cast<int16_t>(cli.bandwidth);
    s.txSubchannel = static_cast<int16_t>(cli.subchannel);
    if (what == StateCopy::kRate) {
        s.channel = static_cast<int16_t>(cli.channel);
        return;
    }
    run.rf.rateIndex = inTable(cli.rateIndex, kRateCount) ? cli.rateIndex : reset.rateIndex;
    run.rf.modulationClass = kRates[run.rf.rateIndex].modulationClass;
    run.rf.force = cli.force;
    s.rate = static_cast<int16_t>(cli.rateCode);
    packetLengthForMode(&s);
    if (what == StateCopy::kTone) {
        int channel = 0;
        int regulatoryClass = 0;
        recordedChannel(run, &channel, &regulatoryClass);
        s.channel = static_cast<int16_t>(channel);
        s.regulatoryClass = static_cast<int16_t>(regulatoryClass);
    }
}

void recordedChannel(const Run& run, int* channel, int* regulatoryClass) {
    if (!run.cliValid) {
        *channel = run.settings.channel;
        *regulatoryClass = run.settings.regulatoryClass;
        return;
    }
    if (inTable(run.cli.regulatoryClass, kRegulatoryClassCount)) {
        *channel = run.cli.channel;
        *regulatoryClass = run.cli.regulatoryClass;
    } else {
        CliState reset;
        resetCliState(&reset);
        *channel = reset.channel;
        *regulatoryClass = reset.regulatoryClass;
    }
}

int transmitStart(Run& run) {
    TestParams& s = run.settings;
    XqvApiContext* api = run.api;
    if (run.rf.force) {
        // 65535 travels as the field's 16 bits.
        s.packetLength = static_cast<int16_t>(s.mode > 1 ? 65535 : 4095);
        s.expectAck = 0;
        s.txDelay = 0;
    }
    if (XQV_ReceiveAck(api, 1) != kResultOk || XQV_SelectPacketId(api, u16(s.frameBuf)) != kResultOk) {
        printOut("There was a problem with calling XQV_SelectPacketId\n");
        return -1;
    }
    if (XQV_SetMib(api, kMibFrameFlags, frameFlags(s)) != kResultOk) {
        printOut("There was a problem with calling XQV_SetMib\n");
        return -1;
    }
    if (XQV_SetBackoff(api, u16(s.backoff)) != kResultOk) {
        printOut("There was a problem with calling XQV_SetBackoff\n");
        return -1;
    }
    // Bandwidth, subchannel and guard interval only when set (-1: not set).
    const bool set = allSucceed({
        [&] { return XQV_SetTxPower(api, 0); },
        [&] { return s.txBandwidth == -1 ? kResultOk : XQV_SetTxBandWidth(api, u16(s.txBandwidth)); },
        [&] { return s.txSubchannel == -1 ? kResultOk : XQV_SetTxSubChannel(api, u16(s.txSubchannel)); },
        [&] {
            return s.txGuardInterval == -1 ? kResultOk : XQV_SetTxGuardInterval(api, u16(s.txGuardInterval));
        },
        [&] { return XQV_TxSendSoundingFrame(api, s.soundingFrame != 0); },
        [&] { return XQV_SetMib(api, kMibPacketLength, u16(s.packetLength)); },
        [&] { return XQV_TxDelayBetweenTwoFrames(api, u16(s.txDelay)); },
        [&] { return XQV_ReceiveAck(api, s.expectAck != 0); },
        [&] { return XQV_SetTxDurationField(api, u16(s.txNav)); },
        [&] { return XQV_SetMib(api, kMibIfs, u16(s.ifs)); },
        [&] { return XQV_SetMib(api, kMibTxArm, 1); },
    });
    if (!set) {
        printOut("There was a problem with settings!\n");
        return -1;
    }
    int result;
    if (s.continuous) {
        result = s.prbs ? XQV_TransmitPRBS(api, kTxPrbsContinuous, u16(s.prbsSeed), u16(s.prbsLength))
                        : XQV_TransmitPackets(api, kTxContinuous);
    } else {
        // The confirm comes when every frame was sent: wait for it as long
        // as it takes, then wait as before.
        int retries = 0;
        uint32_t timeoutMs = 0;
        XQV_GetRequestTiming(api, &retries, &timeoutMs);
        XQV_SetRequestTiming(api, 0, 0xFFFFFFFF);
        result = XQV_SetNumberOfTxPkts(api, u16(s.number));
        if (result == kResultOk)
            result = s.prbs ? XQV_TransmitPRBS(api, kTxPrbsFrames, u16(s.prbsSeed), u16(s.prbsLength))
                            : XQV_TransmitPackets(api, kTxFrames);
        XQV_SetRequestTiming(api, retries, timeoutMs);
    }
    if (result != kResultOk)
        return -1;
    if (!run.rf.force)
        run.cli.txStarted = 1;
    return 0;
}

int transmitStop(Run& run) {
    run.rf.force = 0;
    run.cli.force = 0;
    if (run.cliValid) {
        if (!run.cli.txStarted)
            return 0;
        run.cli.txStarted = 0;
    }
    if (XQV_SelectPacketId(run.api, u16(run.settings.frameBuf)) != kResultOk) {
        printOut("There was a problem with calling XQV_SelectPacketId\n");
        return -1;
    }
    if (XQV_SetMib(run.api, kMibFrameFlags, frameFlags(run.settings)) != kResultOk) {
        printOut("There was a problem with calling XQV_SetMib\n");
        return -1;
    }
    return commandResult(XQV_TransmitPackets(run.api, kTxStop));
}

int readSddPower(Run& run) {
    double dBm = run.settings.powerDbm;
    int result =
        XQV_GetOpPwrAuto_Dbm(run.api, run.rf.modulationClass, &dBm, sddPowerElement(run.cli.sddVersion));
    run.settings.powerDbm = static_cast<float>(dBm);
    return result;
}

int setPowerAndShowGain(Run& run) {
    int result = XQV_SetOpPwrAuto_Dbm(run.api, run.settings.powerDbm);
    if (result == kResultOk)
        showGain(run);
    return result;
}

int showGain(Run& run) {
    PaDetReading reading;
    uint32_t word = 0;
    if (XQV_GetRawPADetReading(run.api, &reading) != kResultOk ||
        XQV_ReadRegister(run.api, gainRegisterAddress(reading), &word) != kResultOk)
        return -1;
    const GainValues gain = gainFrom(reading, word);
    printOut("Transmit gain register value:\n");
    printOut("digital:\t%d\n", static_cast<int>(gain.digital));
    printOut("analogue:\t%d\n", static_cast<int>(gain.analogue));
    printOut("index:\t\t%d\n\n", static_cast<int>(gain.index));
    return 0;
}

int showCalibration(Run& run) {
    uint8_t block[kCalibrationBlockSize];
    uint32_t out = 0;
    if (XQV_CalibrateTransmitter(run.api, kCalibrationMode, kCalibrationSetting, 0, 0, &out, block) !=
        kResultOk)
        return -1;
    uint32_t words[10];
    for (size_t i = 0; i < 10; ++i) words[i] = getU32(block + 4 * i);
    const CalibrationValues v = calibrationFrom(words);
    printOut("\nCalibrations:\n");
    printOut("lo_start:\t%.0f\n", v.loStart);
    printOut("im_start:\t%.0f\n", v.imStart);
    printOut("lo_stop:\t%.0f\n", v.loStop);
    printOut("im_stop:\t%.0f\n", v.imStop);
    printOut("gain:\t\t%d\n", v.gain);
    printOut("phase:\t\t%d\n", v.phase);
    printOut("i_ofs:\t\t%d\n", v.iOffset);
    printOut("q_ofs:\t\t%d\n", v.qOffset);
    printOut("\n");
    return 0;
}

void invalidInput(int row) {
    printOut("Invalid params input!Please check again!\n");
    print_help_list(row);
}

}  // namespace xqv
