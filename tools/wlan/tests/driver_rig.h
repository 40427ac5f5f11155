// Whole runs of the tool against one fake driver that answers as the driver
// and keeps its CLI state record between runs, and the requests each run
// sent, in a short written form.
#pragma once

#include <string>
#include <vector>

#include "cli_state.h"
#include "console_capture.h"
#include "fake_driver.h"

namespace xqvtest {

// A request as "id:p1,p2,..." with its u32 words from offset 8 (values of
// 65536 and more in hexadecimal), or "id/length" when they are all zero
// beyond the first; memory reads as "read@address", MIB writes as
// "mibID=value", SDD element queries as "sddID", transmissions as
// "70:command,length,seed", receptions as "75:command" and "79:kind".
std::string describe(const Request& request);

// The words of a command line, for failure messages.
std::string commandLine(const std::vector<std::string>& args);

class DriverRig {
public:
    // The firmware runs and the record holds its values after a connect.
    DriverRig();
    ~DriverRig();
    DriverRig(const DriverRig&) = delete;
    DriverRig& operator=(const DriverRig&) = delete;

    // One run; `sent` gets the ids of what it sent, `requests` the requests.
    RunOutcome run(const std::vector<std::string>& args, const std::string& settingsPath = "",
                   int bootWaitMs = 1000);
    // The last run's requests without the run's own (the API context and
    // the CLI state record), described.
    std::vector<std::string> commandRequests() const;

    xqv::CliState record() const;
    void setRecord(const xqv::CliState& record);

    FakeDriver fake;
    std::vector<uint16_t> sent;
    std::vector<Request> requests;
};

// The record as a connect leaves it.
xqv::CliState resetRecord();

}  // namespace xqvtest
