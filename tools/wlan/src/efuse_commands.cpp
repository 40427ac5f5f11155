// The commands on the chip's identity: the MAC addresses, the antifuse bits
// and the one-time-programmable efuse regions.
#include <getopt.h>

#include <cctype>
#include <string>
#include <vector>

#include "bytes.h"
#include "cli.h"
#include "console.h"
#include "device_control.h"
#include "phy_api.h"
#include "rf_math.h"

namespace xqv {

namespace {

const char* const kNoParam = "No param input!Please input params!\n";
const char* const kInvalid = "Invalid params input!Please check again!\n";

// The three MAC addresses: how they are shown and named in failures.
struct MacAddress {
    uint32_t which;
    const char* label;
    const char* name;
};
constexpr MacAddress kMacAddresses[] = {
    {kMacSource, "Source mac address:\t", "source mac address"},
    {kMacDestination, "Dest mac address:\t", "dest mac address"},
    {kMacBssid, "BSSID:\t\t\t", "BSSID"},
};

void printMac(const MacAddress& address, const uint8_t* bytes) {
    printOut("%s", address.label);
    for (size_t i = 0; i + 1 < kMacLength; ++i) printOut("%02X:", bytes[i]);
    printOut("%02X\n", bytes[kMacLength - 1]);
}

// What is wrong with an address "XX:XX:XX:XX:XX:XX".
enum class MacFault { kNone, kLength, kDigit, kSeparator };
constexpr size_t kMacTextLength = 17;

// The six bytes of `text`; `*badPair` is where a pair with a character that
// is not hexadecimal begins.
MacFault parseMac(const char* text, uint8_t* out, size_t* badPair) {
    if (strlen(text) != kMacTextLength)
        return MacFault::kLength;
    for (size_t i = 0; i < kMacLength; ++i) {
        const char* pair = text + 3 * i;
        if (!isxdigit(static_cast<unsigned char>(pair[0])) ||
            !isxdigit(static_cast<unsigned char>(pair[1]))) {
            *badPair = 3 * i;
            return MacFault::kDigit;
        }
        if (i + 1 < kMacLength && pair[2] != ':')
            return MacFault::kSeparator;
        const char digits[3] = {pair[0], pair[1], '\0'};
        out[i] = static_cast<uint8_t>(lenientHex(digits));
    }
    return MacFault::kNone;
}

struct EfuseWord {
    const char* word;
    uint16_t region;
    bool force;
};
constexpr EfuseWord kReadWords[] = {
    {"CHIPID", kEfuseChipId, false},      {"DCXO_TRIM", kEfuseDcxoTrim, false},
    {"POUT_CAL", kEfusePoutCal, false},   {"MAC", kEfuseMac, false},
    {"USER_AREA", kEfuseUserArea, false}, {"POUT_CAL_BT", kEfusePoutCalBt, false},
};
constexpr EfuseWord kWriteWords[] = {
    {"DCXO_TRIM", kEfuseDcxoTrim, false},
    {"DCXO_TRIM_F", kEfuseDcxoTrim, true},
    {"POUT_CAL", kEfusePoutCal, false},
    {"POUT_CAL_F", kEfusePoutCal, true},
    {"POUT_CAL_BT", kEfusePoutCalBt, false},
    {"MAC", kEfuseMac, false},
    {"MAC_F", kEfuseMac, true},
};

template <size_t N>
const EfuseWord* findEfuseWord(const EfuseWord (&table)[N], const char* word) {
    for (const EfuseWord& entry : table)
        if (isWord(word, entry.word))
            return &entry;
    return nullptr;
}

// The bit range of read_efuse USER_AREA -s START -l LENGTH; false after
// its rejection line.
bool parseUserArea(int argc, char** argv, uint16_t* start, uint16_t* length) {
    reset_options();
    bool haveLength = false;
    int letter;
    // The region word plays the program's name.
    while ((letter = getopt(argc - 2, argv + 2, kUserAreaOptionLetters)) != -1) {
        bool ok = false;
        const int value = letter == '?' ? 0 : lenientInt(optarg);
        if (letter == 's') {
            ok = value >= 0 && value < kEfuseUserAreaBits;
            if (ok)
                *start = static_cast<uint16_t>(value);
            else
                printOut("Read efuse: start_bit should be 0 to 657!\n");
        } else if (letter == 'l') {
            ok = value >= 1 && value <= kEfuseUserAreaBits;
            if (ok) {
                *length = static_cast<uint16_t>(value);
                haveLength = true;
            } else {
                printOut("Read efuse: length should be 1 to 658!\n");
            }
        }
        if (!ok) {
            printOut("Params set error!\n");
            return false;
        }
    }
    for (int i = optind + 2; i < argc; ++i)
        printErr("%s %s: ignoring extra argument -- %s\n", argv[1], argv[2], argv[i]);
    if (!haveLength) {
        printOut("%s", kInvalid);
        return false;
    }
    if (*start + *length > kEfuseUserAreaBits) {
        printOut("Sum of satrt_bit and length can't be larger than 658!\n");
        return false;
    }
    return true;
}

void printEfuse(uint16_t region, uint16_t start, uint16_t length, const uint8_t* data, size_t size) {
    switch (region) {
        case kEfuseMac:
            printOut("%02x:%02x:%02x:%02x:%02x:%02x", data[0], data[1], data[2], data[3], data[4], data[5]);
            break;
        case kEfusePoutCal:
        case kEfusePoutCalBt: {
            const PoutCal values = unpackPoutCal(data);
            printOut("pout_cal:\nlow :%02x\nmid :%02x\nhigh:%02x\n", values.low, values.mid, values.high);
            break;
        }
        case kEfuseDcxoTrim:
            printOut("DCXO_TRIM: %d\n", data[0]);
            break;
        default:  // the chip id and the user area
            if (region == kEfuseUserArea)
                printOut("start_bit=%d, length=%d \n", start, length);
            for (size_t i = 0; i < size; ++i) printOut("0x%02x ", data[i]);
            break;
    }
    printOut("\n");
}

// The region read before a write: false after "read efuse error!" unless
// it was read or holds nothing yet.
bool readBeforeWrite(Run& run, uint16_t region) {
    uint8_t data[kEfuseMaxReadSize];
    const int status = XQV_ReadEfuse(run.api, region, 0, 0, data, nullptr);
    if (status == kResultOk || status == kEfuseStatusNoData)
        return true;
    printOut("read efuse error!--%d\n", status);
    return false;
}

// The values of write_efuse: as many as the region takes. Another count
// prints the complaint; too few fail.
bool enoughValues(int given, int taken) {
    if (given != taken)
        printOut("%s", kInvalid);
    return given >= taken;
}

bool dcxoTrimData(Run& run, const std::vector<const char*>& values, uint8_t* data) {
    if (!enoughValues(static_cast<int>(values.size()), 1))
        return false;
    const uint32_t value = lenientHex(values[0]);
    if (value < 1 || value > 127) {
        printOut("[%s],%d exit! reference value:0~127.\n", "write_dcxo_trim", 2892);
        return false;
    }
    if (!readBeforeWrite(run, kEfuseDcxoTrim))
        return false;
    data[0] = static_cast<uint8_t>(value);
    return true;
}

bool poutCalData(Run& run, uint16_t region, const std::vector<const char*>& values, uint8_t* data) {
    if (!enoughValues(static_cast<int>(values.size()), 3))
        return false;
    uint8_t parts[3];
    for (int i = 0; i < 3; ++i) {
        parts[i] = static_cast<uint8_t>(lenientHex(values[i]) & 0x7F);
        printOut("value = 0x%02x\n", parts[i]);
    }
    if (!readBeforeWrite(run, region))
        return false;
    PoutCal cal;
    cal.low = parts[0];
    cal.mid = parts[1];
    cal.high = parts[2];
    printOut("low:0x%02x\t", cal.low);
    printOut("mid:0x%02x\t", cal.mid);
    printOut("high:0x%02x\n", cal.high);
    packPoutCal(cal, data);
    return true;
}

bool macData(const std::vector<const char*>& values, uint8_t* data) {
    if (values.empty()) {
        printOut("%s", kNoParam);
        return false;
    }
    if (values.size() > 1) {
        printOut("Too much  params!\n");
        return false;
    }
    size_t badPair = 0;
    switch (parseMac(values[0], data, &badPair)) {
        case MacFault::kNone:
            return true;
        case MacFault::kLength:
            printOut("Param length should be 17!\n");
            return false;
        case MacFault::kDigit: {
            // The pair from its first character that is no digit on.
            const char* pair = values[0] + badPair;
            const size_t skip = isxdigit(static_cast<unsigned char>(pair[0])) ? 1 : 0;
            printOut("There is a param error: %s!\n", std::string(pair + skip, 2 - skip).c_str());
            return false;
        }
        case MacFault::kSeparator:
            printOut("There is a param error!\n");
            return false;
    }
    return false;
}

}  // namespace

int cmd_set_mac(Run& run, int argc, char** argv) {
    if (argc < 3) {
        printOut("%s", kNoParam);
        return -1;
    }
    // Every address is checked before any is set.
    struct Change {
        const MacAddress* address;
        uint8_t bytes[kMacLength];
    };
    std::vector<Change> changes;
    reset_options();
    int letter;
    while ((letter = getopt_long(argc - 1, argv + 1, kSetMacOptionLetters, kSetMacOptions, nullptr)) != -1) {
        const MacAddress* address = letter == 's'   ? &kMacAddresses[0]
                                    : letter == 'd' ? &kMacAddresses[1]
                                    : letter == 't' ? &kMacAddresses[2]
                                                    : nullptr;
        if (!address)
            continue;  // other letters are skipped
        Change change{address, {}};
        size_t badPair = 0;
        if (parseMac(optarg, change.bytes, &badPair) != MacFault::kNone) {
            printOut("There is a param error!\n");
            return -1;
        }
        changes.push_back(change);
    }
    report_extra_arguments(argv[1], argc, argv, optind + 1);
    for (const Change& change : changes) {
        printMac(*change.address, change.bytes);
        if (XQV_SetMacAddr(run.api, change.address->which, change.bytes) != kResultOk) {
            printOut("There was a problem with setting %s!\n", change.address->name);
            return -1;
        }
    }
    return 0;
}

int cmd_get_mac(Run& run, int, char**) {
    for (const MacAddress& address : kMacAddresses) {
        uint8_t bytes[kMacLength];
        if (XQV_GetMacAddr(run.api, address.which, bytes) != kResultOk) {
            printOut("There was a problem with getting %s!\n", address.name);
            return -1;
        }
        printMac(address, bytes);
    }
    return 0;
}

int cmd_get_antifuse(Run& run, int, char**) {
    uint8_t bits[kAntiFuseSize];
    if (XQV_GetAntiFuseBits(run.api, bits) != kResultOk)
        return -1;
    printOut("\nRead antifuse bits:\n");
    for (size_t i = 0; i < 8; ++i) {
        const uint32_t word = getU32(bits + 4 * i);
        printOut("\t0x%04x%04x\n", word >> 16, word & 0xFFFF);
    }
    printOut("\n");
    return 0;
}

int cmd_read_efuse(Run& run, int argc, char** argv) {
    if (argc < 3) {
        printOut("%s", kNoParam);
        return -1;
    }
    const char* word = argv[2];
    const EfuseWord* entry = findEfuseWord(kReadWords, word);
    uint16_t start = 0;
    uint16_t length = 0;
    if (argc == 3) {
        if (!entry) {
            printOut("%s", kInvalid);
            return -1;
        }
        if (entry->region == kEfuseUserArea) {
            printOut("Please input start_bit and len when reading user_area!\n");
            return -1;
        }
    } else if (!entry || entry->region != kEfuseUserArea) {
        printOut("%s", kInvalid);
        return -1;
    } else if (!parseUserArea(argc, argv, &start, &length)) {
        return -1;
    }
    const uint16_t region = entry->region;
    uint8_t data[kEfuseMaxReadSize];
    uint8_t writesLeft = 0;
    const int status = XQV_ReadEfuse(run.api, region, start, length, data, &writesLeft);
    if (status == kEfuseStatusNoData) {
        printOut("[%s] There is no data in the region.\n", word);
        return 0;
    }
    if (status != kResultOk)
        return -1;
    if (region == kEfuseChipId || region == kEfuseDcxoTrim || region == kEfusePoutCal ||
        region == kEfusePoutCalBt)
        printOut("[%s]:you can write %d times.\n", word, writesLeft - 1);
    printEfuse(region, start, length, data, efuseReadSize(region, length));
    return 0;
}

int cmd_write_efuse(Run& run, int argc, char** argv) {
    if (argc < 3) {
        printOut("%s", kNoParam);
        return -1;
    }
    const char* word = argv[2];
    if (isWord(word, "CHIPID") || isWord(word, "USER_AREA")) {
        printOut("not support yet!\n");
        return -1;
    }
    const EfuseWord* entry = findEfuseWord(kWriteWords, word);
    if (!entry) {
        printOut("%s", kInvalid);
        return -1;
    }
    const std::vector<const char*> values(argv + 3, argv + argc);
    uint8_t data[kEfuseRegionSize] = {};
    bool ready = false;
    switch (entry->region) {
        case kEfuseDcxoTrim:
            ready = dcxoTrimData(run, values, data);
            break;
        case kEfuseMac:
            ready = macData(values, data);
            break;
        default:  // the two output power calibrations
            ready = poutCalData(run, entry->region, values, data);
            break;
    }
    if (!ready)
        return -1;
    const int status = XQV_WriteEfuse(run.api, entry->region, 0, 0, entry->force, data);
    if (status != kResultOk) {
        printOut("ret = %d\n", status);
        return -1;
    }
    return 0;
}

}  // namespace xqv
