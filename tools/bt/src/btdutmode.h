// btdutmode: puts the Bluetooth controller into device-under-test mode, over
// its serial line or a raw HCI socket.
#pragma once

#include <stdio.h>

#include <string>

#include "hci.h"

namespace bttools {

// Every wait of the tool: the alarm over the whole exchange, the sleeps
// between tries and around the Bluetooth restart, and the waits for an
// answer. Tests step a clock of their own; the program runs on real time.
class DutClock {
public:
    virtual ~DutClock() = default;
    virtual void armAlarm(int seconds) = 0;
    virtual void disarmAlarm() = 0;
    // False when the alarm went off meanwhile.
    virtual bool sleep(int seconds) = 0;
    // Waits until `fd` can be read; false when the alarm went off first.
    virtual bool waitReadable(int fd) = 0;
};

// Real time and a real alarm: when it goes off, its handler writes the
// time-out lines to standard output and ends the process with status 1, so
// the other calls always return true.
class RealClock : public DutClock {
public:
    void armAlarm(int seconds) override;
    void disarmAlarm() override;
    bool sleep(int seconds) override;
    bool waitReadable(int fd) override;
};

// What the tool prints when the alarm of `seconds` went off.
std::string timeoutText(int seconds);

struct DutEnv {
    Hci& hci;
    DutClock& clock;
    FILE* out;
    FILE* err;
    // The service tool that -e runs.
    std::string servicePath = "/system/bin/service";
};

// The whole run for a command line (argv[0] the program); the exit status.
int runBtdutmode(int argc, char** argv, const DutEnv& env);

}  // namespace bttools
