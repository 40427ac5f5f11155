// The transmit, receive and tone tests: tx and tx_stop, rx and rx_stop with
// the statistics of the last frame, tone and tone_stop.
#include <getopt.h>

#include <cstring>
#include <vector>

#include "bytes.h"
#include "console.h"
#include "device_control.h"
#include "phy_api.h"
#include "rf_commands.h"
#include "rf_math.h"
#include "rf_tables.h"
#include "rxtx_api.h"

namespace xqv {

namespace {

constexpr uint32_t kRfControlRegister = 0x8ABB8004;
constexpr uint32_t kRxKindLast = 2;
constexpr int16_t kNotSet = -1;
constexpr int kDefaultToneFrequency = 5000000;

// tx options that take a count of 0 or more.
struct CountOption {
    char letter;
    int16_t TestParams::*field;
    const char* taken;    // printf format with the value
    const char* refused;  // for a negative value
};
constexpr CountOption kCountOptions[] = {
    {'b', &TestParams::backoff, "backoff is:%d!\n", "backoff should be >0!"},
    {'d', &TestParams::txDelay, "Tx delay is:%d!\n", "Tx delay should be >0!"},
    {'i', &TestParams::ifs, "IFS is:%d!\n", "IFS should be >0!"},
    {'y', &TestParams::prbsSeed, "PRBS seed is :%d!\n", "PRBS seed should be >0!"},
    {'z', &TestParams::prbsLength, "PRBS length is :%d!\n", "PRBS_length should be >0!"},
    {'N', &TestParams::txNav, "TX NAV is:%d!\n", "Tx NAV should be >0!"},
};

// tx options that switch something off (0) or on (any other value).
struct FlagOption {
    char letter;
    int16_t TestParams::*field;
    const char* off;
    const char* on;
};
constexpr FlagOption kFlagOptions[] = {
    {'c', &TestParams::continuous, "TX not continuous!", "TX continuous!"},
    {'a', &TestParams::expectAck, "not expect ack!", "expect ack!"},
    {'h', &TestParams::macHeader, "not use mac header!", "use mac header!"},
    {'s', &TestParams::soundingFrame, "not sounding frame!", "sounding frame!"},
    {'x', &TestParams::prbs, "not use PRBS!", "use PRBS!"},
    {'C', &TestParams::crc, "not use CRC!", "use CRC!"},
};

// A word option of tx: the values of its words.
struct Word {
    const char* word;
    int16_t value;
    const char* taken;
};

bool takeWord(const char* given, std::initializer_list<Word> words, int16_t* field, const char* refused) {
    for (const Word& word : words)
        if (given && strcmp(given, word.word) == 0) {
            *field = word.value;
            printOut("%s\n", word.taken);
            return true;
        }
    *field = kNotSet;
    printOut("%s\n", refused);
    return false;
}

// One tx option; false when its value is refused (after its message).
bool takeTxOption(Run& run, int letter, const char* text) {
    TestParams& s = run.settings;
    const int value = lenientInt(text);
    for (const CountOption& option : kCountOptions)
        if (option.letter == letter) {
            if (value < 0) {
                printOut("%s\n", option.refused);
                return false;
            }
            s.*option.field = static_cast<int16_t>(value);
            printOut(option.taken, value);
            return true;
        }
    for (const FlagOption& option : kFlagOptions)
        if (option.letter == letter) {
            s.*option.field = value != 0 ? 1 : 0;
            printOut("%s\n", value != 0 ? option.on : option.off);
            return true;
        }
    switch (letter) {
        case 'l':
            if (value < 0) {
                s.packetLength = 1000;
                printOut("packet_length should be >0!\n");
                return false;
            }
            s.packetLength = static_cast<int16_t>(value);
            printOut("packet length is:%d!\n", value);
            return true;
        case 'n':
            if (value < 1) {
                s.number = 100;
                printOut("frame cnt should be >0!\n");
                return false;
            }
            s.number = static_cast<int16_t>(value);
            s.continuous = 0;
            printOut("frame cnt is:%d!\n", value);
            return true;
        case 'g':
            if (value != 0 && value != 1) {
                s.txGuardInterval = kNotSet;
                printOut("Tx guard interval should be 0 or 1 !\n");
                return false;
            }
            s.txGuardInterval = static_cast<int16_t>(value);
            printOut(value ? "Tx guard interval set to XQV_GUARD_INTERVAL_SHORT !\n"
                           : "Tx guard interval set to XQV_GUARD_INTERVAL_LONG !\n");
            return true;
        case 'u':
            return takeWord(text,
                            {{"UPPER", 1, "Tx sub channel set to XQV_SUB_CHANNEL_UPPER !"},
                             {"LOWER", 0, "Tx sub channel set to XQV_SUB_CHANNEL_LOWER !"}},
                            &s.txSubchannel, "Tx sub channel should be \"UPPER\" or \"LOWER\" !");
        case 'w':
            return takeWord(text,
                            {{"10M", 1, "Tx bandwidth set to XQV_CHANNEL_BANDWIDTH_10MHz !"},
                             {"20M", 0, "Tx bandwidth set to XQV_CHANNEL_BANDWIDTH_20MHz !"},
                             {"40M", 2, "Tx bandwidth set to XQV_CHANNEL_BANDWIDTH_40MHz !"}},
                            &s.txBandwidth, "Tx bandwidth should be \"10M\", \"20M\", \"40M\" !");
        case 'f':
            run.rf.force = value != 0 ? 1 : 0;
            run.cli.force = run.rf.force;
            return true;
        case 'p':
            if (value < 1 || value > 4) {
                s.frameBuf = 1;
                printOut("packet ID should be 1 to 4 !\n");
                return false;
            }
            s.frameBuf = static_cast<int16_t>(value);
            printOut("use buf :%d!\n", value);
            return true;
        default:  // getopt_long said what was wrong
            return false;
    }
}

bool parseTxOptions(Run& run, int argc, char** argv) {
    reset_options();
    int letter;
    while ((letter = getopt_long(argc - 1, argv + 1, kTxOptionLetters, kTxOptions, nullptr)) != -1)
        if (!takeTxOption(run, letter, optarg)) {
            printOut("Params set error!\n");
            return false;
        }
    report_extra_arguments(argv[1], argc, argv, optind + 1);
    return true;
}

// An amplitude option of tone (`which` 1 or 2).
bool takeAmplitude(float* field, int which, const char* text) {
    const float value = lenientFloat(text);
    if (isToneAmplitude(value)) {
        *field = value;
        printOut("\nTone amplitude_%d is %.2f!\n", which, static_cast<double>(value));
        return true;
    }
    *field = 0.0f;
    printOut("Tone amplitude_%d should be one of below:\n", which);
    for (int k = 0; k < kToneAmplitudeCount; ++k) printOut("%.2f ", toneAmplitude(k));
    printOut("\n");
    return false;
}

bool takeFrequency(int32_t* field, int which, const char* text) {
    const int value = lenientInt(text);
    if (isToneFrequency(value)) {
        *field = value;
        printOut("\nTone frequency_%d is %d!\n", which, value);
        return true;
    }
    *field = kDefaultToneFrequency;
    printOut("Tone frequency_%d should be one of below:\n", which);
    for (int k = 0; k < kToneFrequencyCount; ++k) printOut("%8d ", toneFrequency(k));
    printOut("\n");
    return false;
}

bool takeToneOption(TestParams& s, int letter, const char* text) {
    switch (letter) {
        case 'a':
            return takeAmplitude(&s.amplitude1, 1, text);
        case 'b':
            return takeAmplitude(&s.amplitude2, 2, text);
        case 'f':
            return takeFrequency(&s.frequency1, 1, text);
        case 'g':
            return takeFrequency(&s.frequency2, 2, text);
        case 'd':
            s.pulseDelay = static_cast<int16_t>(lenientInt(text));
            printOut("Tone pulse_delay is %d!\n", s.pulseDelay);
            return true;
        case 'l': {
            const int length = lenientInt(text);
            if (length == 0)
                return false;
            s.pulseLength = static_cast<int16_t>(length);
            printOut("Tone pulse_length is %d!\n", length);
            return true;
        }
        case 'm': {
            const int mode = lenientInt(text);
            if (mode < 0 || mode >= kToneModeCount) {
                s.toneMode = 0;
                printOut("Tone mode should be 1 to 4!\n");
                for (int m = 1; m < kToneModeCount; ++m) printOut("%d : %s!\n", m, kToneModeNames[m]);
                return false;
            }
            s.toneMode = static_cast<int16_t>(mode);
            printOut("Tone tone_mode is %s!\n", kToneModeNames[mode]);
            return true;
        }
        default:
            return false;
    }
}

bool parseToneOptions(Run& run, int argc, char** argv) {
    reset_options();
    int letter;
    while ((letter = getopt_long(argc - 1, argv + 1, kToneOptionLetters, kToneOptions, nullptr)) != -1) {
        if (letter == '?') {
            // A known option without its value, or one getopt_long does not
            // know.
            if (optopt != 0 && strchr(kToneOptionLetters, optopt))
                printOut("Please add param!!\n");
            else
                printOut("Params set error!\n");
            return false;
        }
        if (!takeToneOption(run.settings, letter, optarg))
            return false;
    }
    report_extra_arguments(argv[1], argc, argv, optind + 1);
    return true;
}

int sendTone(Run& run, int mode) {
    const TestParams& s = run.settings;
    return XQV_SetPulsedToneGen(run.api, mode, s.frequency1, s.amplitude1, s.frequency2, s.amplitude2,
                                u16(s.pulseLength), u16(s.pulseDelay));
}

const char* rxModeName(uint32_t type) {
    switch (rxFrameType(type)) {
        case 0:
            return "DSSS_SHORT_PREAMBLE";
        case 1:
            return "DSSS_LONG_PREAMBLE";
        case 2:
            return "OFDM_PREAMBLE";
        case 4:
            return "OFDM_N_SHORT_PREAMBLE";
        case 5:
            return "OFDM_N_LONG_PREAMBLE";
        default:
            return "ERROR VALUE!";
    }
}

void printRxStatistics(uint32_t type, const RxStatistics& stats, const RxCounts& counts) {
    printOut("\nRx mode is:\t%s\n", rxModeName(type));
    if (rxIsOfdm(type)) {
        const auto yes = [type](uint32_t bit) { return (type & bit) ? "YES!" : "NO!"; };
        printOut("\nSmoothing:\t%s\n", yes(kRxSmoothing));
        printOut("Sounding PPDU:\t%s\n", (type & kRxNotSounding) ? "NO!" : "YES!");
        printOut("A-MPDU:\t\t%s\n", yes(kRxAmpdu));
        printOut("Coding:\t\t%s\n", (type & kRxLdpc) ? "LDPC" : "Convolutional");
        printOut("Short GI:\t%s\n", (type & kRxShortGi) ? "400ns" : "800ns");
        printOut("Bandwidth:\t%s\n", (type & kRx40MHz) ? "40MHz" : "20MHz");
        printOut("Subchannel:\t%s\n", (type & kRxUpper) ? "UpperChannel" : "LowerChannel");
    }
    printOut("\nCFO:\t\t%f\n", stats.cfo);
    printOut("SNR:\t\t%f\n", stats.snr);
    printOut("RSSI:\t\t%f\n", stats.rssi);
    printOut("EVM:\t\t%f\n", stats.evm);
    printOut("RCPI:\t\t%f\n", stats.rcpi);
    printOut("\nTotal:\t\t%u\n", counts.total);
    printOut("AbortError:\t%u\n", counts.abortErrors);
    printOut("CRCError:\t%u\n\n", counts.crcErrors);
}

}  // namespace

int cmd_tx(Run& run, int argc, char** argv) {
    copyCliState(run, StateCopy::kTx);
    if (!parseTxOptions(run, argc, argv))
        return -1;
    return transmitStart(run);
}

int cmd_tx_stop(Run& run, int, char**) {
    return transmitStop(run);
}

int cmd_rx(Run& run, int, char**) {
    if (XQV_Configure_RxCapturePhyStats(run.api, 2) != kResultOk)
        return -1;
    return commandResult(XQV_ReceivePackets_Start(run.api));
}

int cmd_rx_stop(Run& run, int, char**) {
    uint32_t total = 0;
    uint32_t errors = 0;
    uint32_t crcErrors = 0;
    const int stopped = XQV_ReceivePackets_Stop(run.api, &total, &errors, &crcErrors);
    if (stopped != kResultOk || total == 0) {
        printOut("No frame Rxed!\n");
        return commandResult(stopped);
    }
    RxHeader header{};
    std::vector<uint8_t> data(kRxDataMax);
    size_t length = 0;
    if (XQV_GetRx(run.api, kRxKindLast, &header, data.data(), &length) != kResultOk)
        return -1;
    if (length == 0)
        return 0;
    // Frame details that cannot be read leave the statistics at zero.
    uint8_t record[kRxDetailsSize];
    std::vector<uint8_t> frame(kRxFrameSize);
    RxDetails details;
    RxStatistics stats;
    if (XQV_GetRxFrame_Extended(run.api, record, frame.data(), nullptr) == kResultOk) {
        uint8_t control[4] = {};
        XQV_ReadMemory(run.api, kRfControlRegister, control, sizeof control);
        details = rxDetailsFrom(record);
        rxStatisticsFrom(details, getU32(control), &stats);
    }
    printRxStatistics(details.type, stats, rxCountsFrom(total, errors, crcErrors));
    return 0;
}

int cmd_tone(Run& run, int argc, char** argv) {
    if (!parseToneOptions(run, argc, argv))
        return -1;
    copyCliState(run, StateCopy::kTone);
    TestParams& s = run.settings;
    // The channel below the current one is set with a transmission stopped,
    // then the transmission runs with the tone.
    if (!run.cli.txStarted && (transmitStart(run) != 0 || transmitStop(run) != 0)) {
        printOut("proc tx stop error!--%d\n", 1990);
        return -1;
    }
    const int below = s.channel > 0 ? s.channel - 1 : 0;
    if (XQV_SetChannel(run.api, channelParameter(below, s.regulatoryClass)) != kResultOk) {
        printOut("set channel error!--%d\n", 1996);
        return -1;
    }
    if (transmitStart(run) != 0) {
        printOut("proc tx error!--%d\n", 2002);
        return -1;
    }
    return commandResult(sendTone(run, s.toneMode));
}

int cmd_tone_stop(Run& run, int, char**) {
    int result = commandResult(sendTone(run, 0));
    if (run.cli.txStarted && transmitStop(run) != 0) {
        printOut("proc tx stop error!--%d\n", 2068);
        result = -1;
    }
    int channel = 0;
    int regulatoryClass = 0;
    recordedChannel(run, &channel, &regulatoryClass);
    if (XQV_SetChannel(run.api, channelParameter(channel, regulatoryClass)) != kResultOk) {
        printOut("set channel error!--%d\n", 2075);
        result = -1;
    }
    return result;
}

}  // namespace xqv
