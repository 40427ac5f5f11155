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
// "70:command,length,seed", receptions as "75:command" and "79:kind";
// hardware registers as "hw@address" and "hw@address=value", register-type
// requests as "readTYPE@address,count" and "writeTYPE@address=value", MAC
// addresses as "mac?WHICH" and "macWHICH=XX:XX:XX:XX:XX:XX", efuse reads as
// "efuse?REGION" (the user area "efuse?5,start,bits"), writes as
// "efuse!REGION=xx:xx:xx:xx:xx:xx" ("efuse!REGIONF=..." forced) and the SDD
// path query as "sddPath".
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
    std::string input;            // what the runs read on standard input
    FILE* inputStream = nullptr;  // read instead of `input` when set
    std::string dumpPath;         // the runs' dump file (none: the tool's own)
    std::vector<uint16_t> sent;
    std::vector<Request> requests;
};

// The record as a connect leaves it.
xqv::CliState resetRecord();

// Lines printed or requests described, one an entry.
using Lines = std::vector<std::string>;

// The lines a run's result prints, and a refused parameter's.
inline const std::string kCommandOk = "Sending CMD OK!\n";
inline const std::string kCommandError = "Sending CMD error!\n";
inline const std::string kInvalidParams = "Invalid params input!Please check again!\n";

// A command line, its exit status, what it prints before its result line
// and the requests it makes (DriverRig::commandRequests).
struct CommandCase {
    std::vector<std::string> args;
    int status;
    std::string out;
    std::vector<std::string> requests;
};
// Runs the case on `rig` and checks all three.
void expectRun(DriverRig& rig, const CommandCase& c);

}  // namespace xqvtest
