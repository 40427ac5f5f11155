#include "portico/system/hostapd.h"

#include <errno.h>
#include <stdio.h>

#include <statora/logger.h>
#include <statora/system_state.h>

#include <fstream>
#include <sstream>
#include <vector>

using namespace portico;

namespace {

enum class Read { ok, missing, unreadable };

Read readLines(const std::string& file, std::vector<std::string>* lines) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        tprintf("opening %s fail\n", file.c_str());
        return errno == ENOENT ? Read::missing : Read::unreadable;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    std::string line;
    std::istringstream split(text);
    while (std::getline(split, line)) lines->push_back(line);
    return Read::ok;
}

// The value part of a line of key (after "key="), or npos when the line is
// not one: leading blanks are skipped, as a reader of words would.
size_t valueAt(const std::string& line, const std::string& key) {
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, key.size(), key) != 0 ||
        line.size() <= start + key.size() || line[start + key.size()] != '=')
        return std::string::npos;
    return start + key.size() + 1;
}

bool breaksLines(const std::string& value) {
    return value.find_first_of(std::string("\n\r\0", 3)) != std::string::npos;
}

int writeLines(const std::string& file, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    if (statora::replaceFile(file.c_str(), text.c_str()) != 0) {
        tprintf("write %s fail\n", file.c_str());
        return kHostapdUnwritable;
    }
    return 0;
}

}  // namespace

std::string getkeyvalue(std::string file, std::string key) {
    std::vector<std::string> lines;
    if (readLines(file, &lines) != Read::ok)
        return {};
    for (const std::string& line : lines) {
        size_t at = valueAt(line, key);
        if (at == std::string::npos)
            continue;
        std::string value = line.substr(at);
        if (!value.empty() && value.back() == '\r')
            value.pop_back();
        return value;
    }
    return {};
}

int replaceline(std::string& file, std::string& key, std::string& value) {
    tprintf("replaceline %s %s\n", file.c_str(), key.c_str());
    if (breaksLines(value))
        return kHostapdBadValue;
    std::vector<std::string> lines;
    if (readLines(file, &lines) != Read::ok)
        return kHostapdUnreadable;
    const bool remove = value.find_first_not_of(' ') == std::string::npos;
    bool found = false;
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        size_t at = valueAt(line, key);
        if (at == std::string::npos) {
            out.push_back(line);
            continue;
        }
        found = true;
        if (line.size() == at) {  // "key=" alone stays
            out.push_back(line);
            continue;
        }
        if (!remove)
            out.push_back(key + "=" + value);
    }
    if (!found) {
        tprintf("key %s not found in %s\n", key.c_str(), file.c_str());
        return -1;
    }
    return writeLines(file, out);
}

int appendline(const std::string& file, const std::string& key, const std::string& value) {
    if (breaksLines(value))
        return kHostapdBadValue;
    std::vector<std::string> lines;
    if (readLines(file, &lines) == Read::unreadable)
        return kHostapdUnreadable;
    lines.push_back(key + "=" + value);
    return writeLines(file, lines);
}
