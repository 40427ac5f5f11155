// Readers of the Bluetooth tools' output. Each reads one tool's output from
// an open stream to its end; none starts or stops the tool.
#pragma once

#include <stddef.h>
#include <stdio.h>

#include <functional>
#include <string>

#include "answers.h"
#include "device.h"

namespace pairwell {

// Removes the leading blanks, then the trailing line feeds, then the
// trailing carriage returns of a field of `width` bytes, in place.
void trimstr(char* text, size_t width);

// Whether the name holds an address written with dashes ("AA-BB-CC-DD-EE-FF"),
// as the tools show a device whose name they do not know.
bool macAddrName(const char* name);

// Removes terminal colour and control sequences (ESC [ ... final byte, and
// the \001 \002 markers around them) from a line.
std::string stripTerminalCodes(const std::string& line);

// The known devices with their names, as the names listing prints them
// ("Device AA:BB:CC:DD:EE:FF Name" lines); appended to `list`.
void parseBTNames(FILE* stream, DeviceList* list);

// Lists the known devices and their names; nothing when it cannot.
using NameListing = std::function<DeviceList()>;

// Reads a scan's output, keeps `scanList` current and answers "scan" for
// every device found or changed. -1 when the adapter refused the scan, else 0.
int parseBTScanResult(FILE* stream, DeviceList& scanList, AnswerSink& answers, const NameListing& names);

// Reads a device's info output for `address` (compared without regard to
// case over its length). Sets icon and name (fields of 64 bytes) when the
// output shows them. True when the device is connected, paired and trusted.
bool checkAddrConn(FILE* stream, const char* address, char* icon, char* name);

// Reads a connect output for `address`. Sets icon and name when shown. True
// when the address was seen and the connection succeeded.
bool parseBTConnResult(FILE* stream, const char* address, char* icon, char* name);

// Reads a ping output: 1 when one echo came back, else 0.
int parsePingResult(FILE* stream);

// Calls `line` with every line of the stream, without its line feed.
void forEachLine(FILE* stream, const std::function<void(std::string&)>& line);

}  // namespace pairwell
