#include "parsers.h"

#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <regex>

#include "statora/logger.h"

namespace pairwell {
namespace {

constexpr const char* kScanMarker = "] Device ";
constexpr const char* kDeviceMarker = "Device ";
// Lines of the names listing are read up to this length.
constexpr size_t kNamesLineMax = 255;

template <size_t N>
void setTrimmed(char (&field)[N], std::string_view text) {
    setField(field, N, text);
    trimstr(field, N);
}

bool contains(const std::string& line, const char* text) {
    return line.find(text) != std::string::npos;
}

// The address that follows `marker` in the line, or false when the marker is
// missing or not followed by an address; `rest` is what follows the address.
bool addressAfter(const std::string& line, const char* marker, std::string* addr, std::string* rest) {
    size_t at = line.find(marker);
    if (at == std::string::npos)
        return false;
    std::string_view after = std::string_view(line).substr(at + strlen(marker));
    if (!beginsWithAddress(after))
        return false;
    addr->assign(after.substr(0, kAddrLen));
    if (rest)
        rest->assign(after.substr(kAddrLen));
    return true;
}

// The text after `key` up to the end of the line, without one last carriage
// return (the line feed is gone already).
bool valueAfter(const std::string& line, const char* key, std::string* value) {
    size_t at = line.find(key);
    if (at == std::string::npos)
        return false;
    value->assign(line, at + strlen(key));
    if (!value->empty() && value->back() == '\r')
        value->pop_back();
    return true;
}

// "KEY yes" or "KEY no" in the line sets *flag; anything else leaves it.
void yesNoAfter(const std::string& line, const char* key, bool* flag) {
    size_t at = line.find(key);
    if (at == std::string::npos)
        return;
    std::string_view value = std::string_view(line).substr(at + strlen(key));
    if (value.substr(0, 3) == "yes")
        *flag = true;
    else if (value.substr(0, 2) == "no")
        *flag = false;
}

int findDevice(const DeviceList& list, const char* addr) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (strncmp(list[i].addr, addr, kAddrLen) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

bool needsName(const device_info_t& device) {
    return device.name[0] == '\0' || macAddrName(device.name);
}

// Takes the listed name of every scan-list device the listing knows under
// another name. With `answers`, each such device is answered; true when the
// device at `wanted` was among them.
bool refreshNames(DeviceList& scanList, const NameListing& names, AnswerSink* answers, int wanted) {
    if (!names)
        return false;
    DeviceList known = names();
    bool answered = false;
    for (size_t i = 0; i < scanList.size(); ++i) {
        device_info_t& device = scanList[i];
        int k = findDevice(known, device.addr);
        if (k < 0 || strcmp(device.name, known[static_cast<size_t>(k)].name) == 0)
            continue;
        device_info_t::set(device.name, known[static_cast<size_t>(k)].name);
        if (answers) {
            reportScanDevice(*answers, device);
            if (static_cast<int>(i) == wanted)
                answered = true;
        }
    }
    return answered;
}

}  // namespace

void forEachLine(FILE* stream, const std::function<void(std::string&)>& line) {
    char* text = nullptr;
    size_t capacity = 0;
    ssize_t n;
    std::string current;
    while ((n = getline(&text, &capacity, stream)) >= 0) {
        if (n > 0 && text[n - 1] == '\n')
            --n;
        current.assign(text, static_cast<size_t>(n));
        line(current);
    }
    free(text);
}

void trimstr(char* text, size_t width) {
    std::string before(text, strnlen(text, width));
    size_t begin = 0;
    while (begin < before.size() && (before[begin] == ' ' || before[begin] == '\t')) ++begin;
    size_t end = before.size();
    while (end > begin && before[end - 1] == '\n') --end;
    while (end > begin && before[end - 1] == '\r') --end;
    std::string after = before.substr(begin, end - begin);
    setField(text, width, after);
    tprintf("trimstr (%s)->(%s)\n", before.c_str(), text);
}

bool macAddrName(const char* name) {
    static const std::regex dashed("([[:xdigit:]]{2}-){5}[[:xdigit:]]{2}", std::regex::ECMAScript);
    return std::regex_search(name, dashed);
}

std::string stripTerminalCodes(const std::string& line) {
    std::string out;
    out.reserve(line.size());
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c == '\001' || c == '\002')
            continue;
        if (c != '\033') {
            out += c;
            continue;
        }
        if (i + 1 < line.size() && line[i + 1] == '[') {
            // Parameters and intermediates up to the final byte (the bytes
            // of a character are never left in part).
            i += 2;
            while (i < line.size() && (line[i] < 0x40 || line[i] > 0x7E)) ++i;
        } else {
            // Intermediates and a final byte ("ESC ( B", "ESC ="); a lone
            // ESC goes alone.
            size_t j = i + 1;
            while (j < line.size() && line[j] >= 0x20 && line[j] <= 0x2F) ++j;
            if (j < line.size() && line[j] >= 0x30 && line[j] <= 0x7E)
                i = j;
        }
    }
    return out;
}

void parseBTNames(FILE* stream, DeviceList* list) {
    forEachLine(stream, [list](std::string& line) {
        if (line.size() > kNamesLineMax)
            line.resize(kNamesLineMax);
        std::string addr, rest;
        if (!addressAfter(line, kDeviceMarker, &addr, &rest))
            return;
        device_info_t device;
        setTrimmed(device.addr, addr);
        setTrimmed(device.name, rest);
        list->push_back(device);
    });
}

int parseBTScanResult(FILE* stream, DeviceList& scanList, AnswerSink& answers, const NameListing& names) {
    char* text = nullptr;
    size_t capacity = 0;
    ssize_t n;
    int result = 0;
    while (result == 0 && (n = getline(&text, &capacity, stream)) >= 0) {
        std::string line = stripTerminalCodes(std::string(text, static_cast<size_t>(n)));
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        tprintf("parseBTScanResult %s %d\n", line.c_str(), static_cast<int>(line.size()));
        if (contains(line, "org.bluez.Error.NotReady")) {
            reportScanError(answers, "NotReady");
            result = -1;
            break;
        }
        if (contains(line, "org.bluez.Error.InProgress")) {
            reportScanError(answers, "InProgress");
            result = -1;
            break;
        }
        std::string addr, rest;
        if (!addressAfter(line, kScanMarker, &addr, &rest))
            continue;
        int found = findDevice(scanList, addr.c_str());
        tprintf("scan found %d\n", found);
        if (found < 0) {
            device_info_t device;
            device_info_t::set(device.addr, addr);
            if (rest.find(':') == std::string::npos)
                setTrimmed(device.name, rest);
            scanList.push_back(device);
            tprintf("scan new dev %s\n", device.addr);
            int index = static_cast<int>(scanList.size()) - 1;
            bool answered = needsName(device) && refreshNames(scanList, names, &answers, index);
            if (!answered)
                reportScanDevice(answers, scanList[static_cast<size_t>(index)]);
            continue;
        }
        tprintf("strstr %s\n", rest.c_str());
        device_info_t& device = scanList[static_cast<size_t>(found)];
        size_t at;
        if ((at = rest.find("Name:")) != std::string::npos)
            setTrimmed(device.name, std::string_view(rest).substr(at + 5));
        else if ((at = rest.find("Class:")) != std::string::npos)
            setTrimmed(device.theclass, std::string_view(rest).substr(at + 6));
        else if ((at = rest.find("Icon:")) != std::string::npos)
            setTrimmed(device.icon, std::string_view(rest).substr(at + 5));
        else if ((at = rest.find("RSSI:")) != std::string::npos)
            setTrimmed(device.rssi, std::string_view(rest).substr(at + 5));
        else if (rest.find(':') == std::string::npos)
            setTrimmed(device.name, rest);
        if (needsName(device))
            refreshNames(scanList, names, nullptr, -1);
        tprintf("scan existed dev %s , name %s, icon %s, rssi %s, theclass %s\n", device.addr, device.name,
                device.icon, device.rssi, device.theclass);
        reportScanDevice(answers, device);
    }
    free(text);
    return result;
}

bool checkAddrConn(FILE* stream, const char* address, char* icon, char* name) {
    constexpr size_t kWidth = sizeof device_info_t{}.name;
    std::string current;
    bool found = false, connected = false, paired = false, trusted = false;
    size_t wanted = strlen(address);
    forEachLine(stream, [&](std::string& line) {
        std::string addr, value;
        if (addressAfter(line, kDeviceMarker, &addr, nullptr)) {
            current = addr;
            if (strncasecmp(address, current.c_str(), wanted) == 0)
                found = true;
        } else if (found) {
            yesNoAfter(line, "Connected: ", &connected);
            if (valueAfter(line, "Icon: ", &value))
                setField(icon, kWidth, value);
            if (valueAfter(line, "Name: ", &value))
                setField(name, kWidth, value);
            yesNoAfter(line, "Paired: ", &paired);
            yesNoAfter(line, "Trusted: ", &trusted);
        }
        tprintf("checkAddrConn %s , found=%d, addr=%s, icon=%s, name=%s\n", line.c_str(), found,
                current.c_str(), icon, name);
    });
    tprintf("device %s , connected %d, paired %d, trusted %d\n", address, connected, paired, trusted);
    return connected && paired && trusted;
}

bool parseBTConnResult(FILE* stream, const char* address, char* icon, char* name) {
    constexpr size_t kWidth = sizeof device_info_t{}.name;
    bool seen = false, success = false;
    forEachLine(stream, [&](std::string& line) {
        tprintf("parseBTConnResult %s %d\n", line.c_str(), static_cast<int>(line.size()));
        if (contains(line, address))
            seen = true;
        if (contains(line, "Connection successful"))
            success = true;
        std::string value;
        if (valueAfter(line, "Icon: ", &value))
            setField(icon, kWidth, value);
        if (valueAfter(line, "Name: ", &value))
            setField(name, kWidth, value);
    });
    return seen && success;
}

int parsePingResult(FILE* stream) {
    int ping = 0;
    forEachLine(stream, [&ping](std::string& line) {
        if (contains(line, "1 received,"))
            ping = 1;
        tprintf("%s , ping=%d\n", line.c_str(), ping);
    });
    return ping;
}

}  // namespace pairwell
