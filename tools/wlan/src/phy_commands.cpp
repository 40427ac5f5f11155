// The commands that configure the radio and read its state: PHY, channel,
// rate, power, bandwidth, frequency offset, CCA, calibration, gain and the
// transmit counters.
#include <getopt.h>

#include <cstring>

#include "console.h"
#include "device_control.h"
#include "phy_api.h"
#include "rf_commands.h"
#include "rf_tables.h"
#include "rxtx_api.h"

namespace xqv {

namespace {

constexpr int kHelpRowEnablePhy = 3;
constexpr int kHelpRowPhyMode = 14;
constexpr int kHelpRowChannel = 15;
constexpr int kHelpRowRegulatory = 21;
constexpr int kMaxChannel24GHz = 15;
constexpr int kMinPowerLevel = 2;
constexpr int kMaxPowerLevel = 120;
constexpr float kDefaultPowerDbm = 10.0f;

// False, once the settings problem numbered `line` is printed, when `result`
// is not kResultOk.
bool settingsApplied(int result, int line) {
    if (result == kResultOk)
        return true;
    printOut("There was a problem with settings!--%d\n", line);
    return false;
}

// Sets the mode, then the rate, of the test settings; false after the
// problem numbered for the step that failed.
bool applyModeAndRate(Run& run, int modeLine, int rateLine) {
    const TestParams& s = run.settings;
    return settingsApplied(XQV_SetMode(run.api, u16(s.mode)), modeLine) &&
           settingsApplied(XQV_SetRate(run.api, u16(s.rate)), rateLine);
}

// Reads the power from the SDD, shows its level and sets it with its gain;
// false after the problem numbered for the step that failed.
bool applySddPower(Run& run, int readLine, int setLine) {
    if (!settingsApplied(readSddPower(run), readLine))
        return false;
    printOut("power level:%d\n", powerLevelFromDbm(run.settings.powerDbm));
    return settingsApplied(setPowerAndShowGain(run), setLine);
}

// The PHY mode a word names (2.4 GHz words, then 5 GHz ones), or -1.
int phyModeOfWord(const char* word) {
    if (isWord(word, "OFDM_2GHZ"))
        return 0;
    if (isWord(word, "DSSS_2GHZ"))
        return 1;
    if (isWord(word, "2GHZ"))
        return 2;
    if (isWord(word, "OFDM_5GHZ") || isWord(word, "5GHZ"))
        return kPhyMode5GHz;
    return -1;
}

// Sets the channel (with its class's code) and keeps both.
int applyChannel(Run& run, int channel, int regulatoryClass) {
    if (XQV_SetChannel(run.api, channelParameter(channel, regulatoryClass)) != kResultOk)
        return -1;
    run.settings.channel = static_cast<int16_t>(channel);
    run.settings.regulatoryClass = static_cast<int16_t>(regulatoryClass);
    run.cli.channel = static_cast<uint16_t>(channel);
    run.cli.regulatoryClass = static_cast<uint16_t>(regulatoryClass);
    printOut("Here phy mode param is only for channel check!\n");
    return 0;
}

void printTxModes() {
    for (int mode = 0; mode < kTxModeCount; ++mode) printOut("%d : %s!\n", mode, kTxModeNames[mode]);
}

// Takes the rate index `index` in the current mode's group: its rate code and
// modulation class, kept in the record.
void takeRate(Run& run, int index, const RateGroup& group) {
    run.rf.rateIndex = index;
    run.rf.modulationClass = kRates[index].modulationClass;
    run.settings.rate = static_cast<int16_t>(index - group.codeBase);
    run.cli.rateIndex = static_cast<uint16_t>(index);
    printOut("rate is %s\n", kRates[index].name);
}

// The mode of rate -m: its first rate. False for a mode without rates.
bool takeMode(Run& run, int mode) {
    TestParams& s = run.settings;
    RateGroup group{};
    if (mode == kTxModeRefused || !rateGroup(mode, &group)) {
        s.mode = 1;
        s.rate = 0;
        printOut("Tx mode should be 0,1,2,4,5\n");
        printTxModes();
        return false;
    }
    // DSSS and 11n modes start at their first rate code, 11g at 6 Mbit/s.
    const int index = mode == 2 ? 11 : group.first;
    s.mode = static_cast<int16_t>(mode);
    s.rate = static_cast<int16_t>(index - group.codeBase);
    run.rf.modulationClass = kRates[index].modulationClass;
    printOut("mode is %s\n", kTxModeNames[mode]);
    return true;
}

// The rate of rate -r within the current mode's group.
bool takeRateValue(Run& run, const char* value) {
    TestParams& s = run.settings;
    if (!value || !*value) {
        printOut("Please add param!\n");
        return false;
    }
    RateGroup group{};
    if (s.mode == kTxModeRefused || !rateGroup(s.mode, &group)) {
        s.mode = 1;
        s.rate = 0;
        run.rf.rateIndex = 16;
        return false;
    }
    const int index = findRate(lenientFloat(value));
    if (index < group.first || index > group.last) {
        printOut("mode is %s\nrate should be:\n", kTxModeNames[s.mode]);
        for (int i = group.first; i <= group.last; ++i)
            printOut("%.1f ", static_cast<double>(kRates[i].mbps));
        printOut("\n");
        return false;
    }
    takeRate(run, index, group);
    return true;
}

// Reads the rate options; false after "Params set error!".
bool parseRateOptions(Run& run, int argc, char** argv, bool* any) {
    reset_options();
    *any = false;
    int letter;
    while ((letter = getopt_long(argc - 1, argv + 1, kRateOptionLetters, kRateOptions, nullptr)) != -1) {
        *any = true;
        bool ok = false;
        if (letter == 'm')
            ok = takeMode(run, lenientInt(optarg));
        else if (letter == 'r')
            ok = takeRateValue(run, optarg);
        else if (letter == '?' && optopt == 'r')
            ok = takeRateValue(run, nullptr);
        if (!ok) {
            printOut("Params set error!\n");
            return false;
        }
    }
    report_extra_arguments(argv[1], argc, argv, optind + 1);
    return true;
}

}  // namespace

int cmd_enable_phy(Run& run, int argc, char** argv) {
    const char* word = argc > 2 ? argv[2] : nullptr;
    if (isWord(word, "DISABLE"))
        return commandResult(XQV_SetPhyOpState(run.api, 1));
    if (word && !isWord(word, "ENABLE")) {
        invalidInput(kHelpRowEnablePhy);
        return 1;
    }
    TestParams& s = run.settings;
    run.cli.sddVersion = 0;
    XQV_SetPhyOpState(run.api, 2);
    if (!applyModeAndRate(run, 1018, 1024))
        return -1;
    uint16_t version = 0;
    if (XQV_GetSddVeresion(run.api, &version) == kResultOk) {
        run.cli.sddVersion = version;
    } else if (run.cli.firmwareRevision) {
        run.cli.sddVersion = 25;
        printOut("XQV CLI WARN: Unable to get SDD version number. default:V%01f\n", 2.5);
    } else {
        run.cli.sddVersion = 23;
        printOut("XQV CLI WARN: Unable to get SDD version number. default:V2.3\n");
    }
    if (!applySddPower(run, 1048, 1054))
        return -1;
    XQV_SetPhyMode(run.api, u16(s.phyMode));
    XQV_SetChannel(run.api, static_cast<uint16_t>(s.channel));
    printOut("Phy mode is %s!\nChannel is %d!\n", kPhyModeNames[s.phyMode], s.channel);
    return showCalibration(run);
}

int cmd_phy_mode(Run& run, int argc, char** argv) {
    const char* word = argc > 2 ? argv[2] : nullptr;
    const int mode = word ? phyModeOfWord(word) : 0;
    if (mode < 0) {
        invalidInput(kHelpRowPhyMode);
        return 1;
    }
    XQV_SetPhyMode(run.api, static_cast<uint32_t>(mode));
    const int regulatoryClass = mode == kPhyMode5GHz ? 1 : 0;
    const int channel = mode == kPhyMode5GHz ? 36 : 7;
    TestParams& s = run.settings;
    s.phyMode = static_cast<int16_t>(mode);
    s.regulatoryClass = static_cast<int16_t>(regulatoryClass);
    s.channel = static_cast<int16_t>(channel);
    printOut("Phy mode is %s!\nRegulatory class is %d!\nChannel is %d!\n", kPhyModeNames[mode],
             regulatoryClass, channel);
    return commandResult(XQV_SetChannel(run.api, channelParameter(channel, regulatoryClass)));
}

int cmd_channel(Run& run, int argc, char** argv) {
    if (argc < 4) {
        run.settings.phyMode = 0;
        return applyChannel(run, 7, 0);
    }
    const char* word = argv[2];
    const int mode = phyModeOfWord(word);
    if (mode < 0) {
        invalidInput(kHelpRowChannel);
        return 1;
    }
    int channel = 0;
    int regulatoryClass = 0;
    if (mode != kPhyMode5GHz) {
        if (isWord(word, "2GHZ"))
            printOut("band = 2GHZ\n");
        channel = lenientInt(argv[3]);
        if (channel < 1 || channel > kMaxChannel24GHz) {
            printOut("Channel should be 1 to 15\n");
            invalidInput(kHelpRowChannel);
            return 1;
        }
        printOut("channel %d ok \n", channel);
    } else {
        regulatoryClass = lenientInt(argv[3]);
        channel = argc > 4 ? lenientInt(argv[4]) : 0;
        const bool known = regulatoryClass >= 1 && regulatoryClass < kRegulatoryClassCount;
        if (!known || !classHasChannel(regulatoryClass, channel)) {
            printOut("Channel should be:\n");
            if (known) {
                const RegulatoryClass& entry = kRegulatoryClasses[regulatoryClass];
                for (int i = 0; i < entry.count; ++i) printOut("%d ", entry.channels[i]);
            }
            printOut("\n");
            invalidInput(kHelpRowChannel);
            return 1;
        }
    }
    run.settings.phyMode = static_cast<int16_t>(mode);
    return applyChannel(run, channel, regulatoryClass);
}

int cmd_regulatory(Run& run, int argc, char** argv) {
    const int regulatoryClass = argc > 2 ? lenientInt(argv[2]) : 0;
    if (regulatoryClass < 1 || regulatoryClass >= kRegulatoryClassCount) {
        printOut("Invalid option value!\n");
        print_help_list(kHelpRowRegulatory);
        return 1;
    }
    const int channel = kRegulatoryClasses[regulatoryClass].channels[0];
    TestParams& s = run.settings;
    s.phyMode = kPhyMode5GHz;
    s.regulatoryClass = static_cast<int16_t>(regulatoryClass);
    s.channel = static_cast<int16_t>(channel);
    int result = XQV_SetPhyMode(run.api, kPhyMode5GHz);
    if (result == kResultOk)
        result = XQV_SetChannel(run.api, channelParameter(channel, regulatoryClass));
    printOut("Phy mode is %s!\nRegulatory class is %d!\nChannel is %d!\n", kPhyModeNames[kPhyMode5GHz],
             regulatoryClass, channel);
    return commandResult(result);
}

int cmd_rate(Run& run, int argc, char** argv) {
    copyCliState(run, StateCopy::kRate);
    TestParams& s = run.settings;
    bool any = false;
    if (!parseRateOptions(run, argc, argv, &any))
        return -1;
    if (!any) {
        s.mode = 1;
        s.rate = 0;
        run.rf.rateIndex = 16;
        run.rf.modulationClass = kRates[16].modulationClass;
        printOut("mode is %s\n", kTxModeNames[1]);
        printOut("rate is %s\n", kRates[16].name);
    }
    if (s.mode == 0 && s.rate == 0) {
        printOut("[xqv rate -m 0 -r 1] Invalid params input!Please check again!\n");
        return -1;
    }
    if (s.mode >= 0 && s.mode <= 3 && s.txBandwidth == 2) {
        printOut("[WARN]11b/g, bandwidth should be: 20M!\n");
        const struct {
            int line;
            int (*call)(XqvApiContext*, uint32_t);
        } steps[] = {{1584, XQV_SetChanBandwidth}, {1589, XQV_SetTxBandWidth}};
        for (const auto& step : steps)
            if (step.call(run.api, 0) != kResultOk) {
                printOut("err:%s, %d!\n", "proc_rate", step.line);
                return -1;
            }
        if (XQV_SetChannel(run.api, static_cast<uint16_t>(s.channel)) != kResultOk) {
            printOut("err:%s, %d!\n", "proc_rate", 1594);
            return -1;
        }
        s.txBandwidth = 0;
        s.txSubchannel = 1;
        run.cli.bandwidth = 0;
        run.cli.subchannel = 1;
        run.cli.channel = static_cast<uint16_t>(s.channel);
    }
    if (!applyModeAndRate(run, 1615, 1621) || !applySddPower(run, 1632, 1640))
        return -1;
    run.cli.mode = static_cast<uint16_t>(s.mode);
    run.cli.rateCode = static_cast<uint16_t>(s.rate);
    return 0;
}

int cmd_power_level(Run& run, int argc, char** argv) {
    const int level = argc > 2 ? lenientInt(argv[2]) : 0;
    if (level < kMinPowerLevel || level > kMaxPowerLevel) {
        run.settings.powerDbm = kDefaultPowerDbm;
        printOut("Params set error!Power should be 2 to 120 \n");
        return -1;
    }
    run.settings.powerDbm = static_cast<float>(dbmFromPowerLevel(level));
    printOut("Power set to %d !\n", level);
    return commandResult(setPowerAndShowGain(run));
}

int cmd_bandwidth(Run& run, int argc, char** argv) {
    const uint32_t code = argc > 2 && isWord(argv[2], "40M") ? 2 : 0;
    printOut(code == 2 ? "Band width set to 40MHz!\n" : "Band width set to 20MHz!\n");
    printOut("Please set channel after setting bandwidth!\n");
    if (XQV_SetChanBandwidth(run.api, code) != kResultOk || XQV_SetTxBandWidth(run.api, code) != kResultOk ||
        XQV_SetSubChannel(run.api, 1) != kResultOk || XQV_SetTxSubChannel(run.api, 1) != kResultOk)
        return -1;
    run.settings.txBandwidth = static_cast<int16_t>(code);
    run.settings.txSubchannel = 1;
    run.cli.bandwidth = static_cast<uint16_t>(code);
    run.cli.subchannel = 1;
    return 0;
}

int cmd_subchannel(Run& run, int argc, char** argv) {
    const uint32_t sub = argc > 2 && isWord(argv[2], "LOWER") ? 0 : 1;
    printOut(sub == 0 ? "Set sub channel lower!\n" : "Set sub channel upper!\n");
    if (XQV_SetSubChannel(run.api, sub) != kResultOk || XQV_SetTxSubChannel(run.api, sub) != kResultOk)
        return -1;
    run.settings.txSubchannel = static_cast<int16_t>(sub);
    run.cli.subchannel = static_cast<uint16_t>(sub);
    printOut("Please set channel after setting subchannel!\n");
    return 0;
}

int cmd_get_freq_offset(Run& run, int, char**) {
    const int offset = XQV_GetFreqOffset(run.api, kFreqOffsetRegister);
    printOut("Cur freq_offset = %d.\n", offset);
    return offset < 0 ? -1 : 0;
}

int cmd_set_freq_offset(Run& run, int argc, char** argv) {
    // Without the current offset there is nothing to keep.
    const int current = XQV_GetFreqOffset(run.api, kFreqOffsetRegister);
    if (current < 0)
        return -1;
    TestParams& s = run.settings;
    s.freqOffset = static_cast<uint8_t>(current);
    if (argc < 3) {
        printOut("cmd 'set_freqoffsetToo':too few parameters\n");
    } else {
        const auto value = static_cast<uint8_t>(lenientInt(argv[2]) & 0xFF);
        if (value & 0x80)
            printOut("the freq_offset is illegality\n");
        else
            s.freqOffset = value;
    }
    return commandResult(XQV_SetFreqOffset(run.api, kMibFreqOffset, s.freqOffset));
}

int cmd_set_cca(Run& run, int argc, char** argv) {
    if (argc != 3) {
        printOut("%s:Invalid params input!Please check again!\n", "proc_set_cca");
        return -1;
    }
    const int value = lenientInt(argv[2]);
    if (value < 0 || value > 2) {
        printOut("%s:Invalid params input!cur val = %d\n", "proc_set_cca", value);
        return -1;
    }
    return commandResult(XQV_SetCcaSensitiveTx(run.api, static_cast<uint32_t>(value)));
}

int cmd_calibration(Run& run, int, char**) {
    return showCalibration(run);
}

int cmd_gain(Run& run, int, char**) {
    return showGain(run);
}

int cmd_tx_status(Run& run, int, char**) {
    uint32_t v[kFwTxConfigCount];
    if (XQV_GetFwTxConfig(run.api, v) != kResultOk)
        return -1;
    printOut("FwTxConfig ctrl0:\t\t0x%08X\n", v[0]);
    printOut("FwTxConfig ctrl1:\t\t0x%08X\n", v[1]);
    printOut("FwTxConfig rate:\t\t%d\n", static_cast<int>(v[2]));
    printOut("FwTxConfig length:\t\t%d\n", static_cast<int>(v[3]));
    printOut("FwTxConfig HT40MPPDU:\t\t%d\n", static_cast<int>(v[4]));
    printOut("FwTxConfig tx below:\t\t%d\n", static_cast<int>(v[5]));
    printOut("FwTxConfig short GI:\t\t%d\n\n", static_cast<int>(v[6]));
    return 0;
}

int cmd_tx_cfg(Run& run, int, char**) {
    uint32_t c[kTxStatisticsCount];
    if (XQV_GetTxStatistics(run.api, c) != kResultOk)
        return -1;
    static const char* const kLines[kTxStatisticsCount] = {
        "Num tx successes:\t\t%d\n",      "Num tx acked:\t\t\t%d\n",     "Num tx fail(ptcs abort):\t%d\n",
        "Num tx fail(bt abort):\t\t%d\n", "Num tx queued :\t\t\t%d\n",   "Num tx Ttcs end :\t\t%d\n",
        "Num tx ack Ttcs end :\t\t%d\n",  "Num tx ack success:\t\t%d\n", "Ntd stats:\t\t\t%d\n",
        "Fiq count :\t\t\t%d\n",
    };
    for (size_t i = 0; i < kTxStatisticsCount; ++i) printOut(kLines[i], static_cast<int>(c[i]));
    return 0;
}

}  // namespace xqv
