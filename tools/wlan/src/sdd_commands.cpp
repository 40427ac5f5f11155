// The commands on the SDD file: its power table (as power levels or dB),
// its hex dump and its crystal frequency offset.
#include <string>

#include "cli.h"
#include "console.h"
#include "rf_tables.h"
#include "sdd_file.h"

namespace xqv {

namespace {

const char* const kInvalid = "Invalid params input!Please check again!\n";

// The levels of the transmit groups set_sdd_power takes and the entries
// each covers.
struct PowerGroup {
    const char* word;
    int first;
    int last;
};
constexpr PowerGroup kGroups[] = {{"11b", 0, 1}, {"11gn", 2, 9}, {"mcs7", 10, 10}};
constexpr double kMinGroupLevel = 21;
constexpr double kMaxGroupLevel = 121;
constexpr int kMinClassLevel = 20;
constexpr int kMaxClassLevel = 122;
// The entries get_sdd_power shows without "all": 11b, 11gn and MCS7.
constexpr int kShortEntries[] = {0, 2, 10};

uint16_t sddVersion(const Run& run) {
    return run.cli.sddVersion;
}

// A group's level into `levels`, unless outside 21-121 (the group keeps the
// file's values then).
void setGroup(const PowerGroup& group, double level, double* levels) {
    if (!(level >= kMinGroupLevel && level <= kMaxGroupLevel)) {
        printOut("Invalid %s params input!Please check again!\n", group.word);
        return;
    }
    for (int i = group.first; i <= group.last; ++i) levels[i] = level;
}

const PowerGroup* findGroup(const char* word) {
    for (const PowerGroup& group : kGroups)
        if (isWord(word, group.word))
            return &group;
    return nullptr;
}

int findModulationClass(const char* word) {
    for (int i = 0; i < kModulationClassCount; ++i)
        if (isWord(word, kModulationClassNames[i]))
            return i;
    return -1;
}

// The new power levels of set_sdd_power (0: keep the file's entry); false
// after the complaint.
bool powerLevels(int argc, char** argv, double* levels) {
    const char* word = argc > 2 ? argv[2] : nullptr;
    const int count = argc > 3 ? argc - 3 : 0;
    char** values = argv + 3;
    const bool all = isWord(word, "all");
    if (all || isWord(word, "all_dB")) {
        if (count != 3) {
            printOut("%s", kInvalid);
            return false;
        }
        for (int i = 0; i < 3; ++i) {
            const double level = all ? lenientInt(values[i]) : lenientFloat(values[i]) * 4.0 + 2;
            setGroup(kGroups[i], level, levels);
        }
        return true;
    }
    if (const PowerGroup* group = findGroup(word)) {
        setGroup(*group, count > 0 ? lenientInt(values[0]) : 0, levels);
        return true;
    }
    const int modulation = findModulationClass(word);
    const int level = count > 0 ? lenientInt(values[0]) : 0;
    if (modulation < 0 || level < kMinClassLevel || level > kMaxClassLevel) {
        printOut("%s", kInvalid);
        return false;
    }
    printOut("modulation[%d] = %s sdd_power[%d] = %d\n", modulation, kModulationClassNames[modulation],
             modulation, level);
    levels[modulation] = level;
    return true;
}

}  // namespace

int cmd_get_sdd_power(Run& run, int argc, char** argv) {
    const uint16_t version = sddVersion(run);
    uint16_t entries[kSddPowerEntries];
    if (XQV_GetSddPower(run.api, sddPowerElement(version), entries) != kResultOk)
        return -1;
    const double offset = sddPowerOffset(version);
    const bool all = argc > 2 && (isWord(argv[2], "all") || isWord(argv[2], "-a"));
    const bool inDb = isWord(argv[argc - 1], "dB") || isWord(argv[argc - 1], "-d");
    // An entry of 0 is shown as 0 in either form.
    const auto dBm = [&](int i) { return entries[i] ? dbmFromSddEntry(entries[i], offset) : 0.0; };
    const auto level = [&](int i) {
        return entries[i] ? powerLevelFromDbm(dbmFromSddEntry(entries[i], offset)) : 0;
    };
    printOut("sdd user power:\n");
    if (all) {
        printOut("  modulation   rate       power\n");
        for (int i = 0; i < kSddPowerEntries; ++i) {
            if (inDb)
                printOut("  %s : %.1fdB\n", kSddPowerNames[i], dBm(i));
            else
                printOut("  %s : %d\n", kSddPowerNames[i], level(i));
        }
        return 0;
    }
    static const char* const kDbLines[] = {"   11b: %.1f dB\n", "  11gn: %.1f dB\n", "  MCS7: %.1f dB\n"};
    static const char* const kLevelLines[] = {"  11b:  %d\n", "  11gn: %d\n", "  MCS7: %d\n"};
    for (int i = 0; i < 3; ++i) {
        if (inDb)
            printOut(kDbLines[i], dBm(kShortEntries[i]));
        else
            printOut(kLevelLines[i], level(kShortEntries[i]));
    }
    return 0;
}

int cmd_set_sdd_power(Run& run, int argc, char** argv) {
    double levels[kSddPowerEntries] = {};
    if (!powerLevels(argc, argv, levels))
        return -1;
    const uint16_t version = sddVersion(run);
    uint16_t entries[kSddPowerEntries] = {};
    for (int i = 0; i < kSddPowerEntries; ++i)
        if (levels[i] != 0)
            entries[i] = sddEntryFromLevel(levels[i], sddPowerOffset(version));
    if (XQV_SetSddPower(run.api, sddPowerElement(version), entries) != kResultOk) {
        printOut("set user power error\n");
        return -1;
    }
    return 0;
}

int cmd_get_sdd_file(Run& run, int, char**) {
    char path[kSddPathBuffer] = {};
    XQV_GetSddPatch(run.api, path, sizeof path);
    if (!path[0])
        return -1;
    printOut("sdd_path = %s\n", path);
    uint8_t data[kSddReadLimit];
    const int count = read_sdd_file(true, path, data, sizeof data);
    if (count < 0)
        return -1;
    if (count == 0) {
        printOut("Failed to read the SDD file!\n");
        return -1;
    }
    return 0;
}

int cmd_get_sdd_freq_offset(Run& run, int, char**) {
    return commandResult(XQV_GetSddFreqOffset(run.api));
}

int cmd_set_sdd_freq_offset(Run& run, int argc, char** argv) {
    const int value = argc == 3 ? lenientInt(argv[2]) : -1;
    if (value < 0 || value > 127) {
        printOut("%s:Invalid params input!Please check again!\n", "proc_set_sdd_freq_offset");
        return -1;
    }
    return commandResult(XQV_SetSddFreqOffset(run.api, static_cast<uint32_t>(value)));
}

}  // namespace xqv
