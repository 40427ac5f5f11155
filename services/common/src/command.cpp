#include "services/command.h"

#include <errno.h>
#include <string.h>

#include "statora/logger.h"
#include "statora/process.h"
#include "statora/sysfs.h"

namespace services {
namespace {

statora::ProgramOptions commandOptions(bool joinErrors = false) {
    statora::ProgramOptions options;
    options.nullInput = true;
    options.joinErrors = joinErrors;
    return options;
}

}  // namespace

int runCommand(const std::vector<std::string>& argv) {
    return statora::runProgram(argv, commandOptions());
}

pid_t startCommand(const std::vector<std::string>& argv) {
    return statora::startProgram(argv, commandOptions());
}

int readCommandLines(const std::vector<std::string>& argv,
                     const std::function<void(const std::string&)>& onLine) {
    return statora::runProgramReadLines(argv, commandOptions(true), onLine);
}

int killAll(int signal, const char* name) {
    return runCommand({"killall", "-" + std::to_string(signal), name});
}

bool echoTo(const char* path, const char* text) {
    const std::string line = std::string(text) + "\n";
    if (statora::writeAttrText(path, line.c_str()) == statora::kAttrWritten)
        return true;
    tprintf("cannot write %s to %s: %s\n", text, path, strerror(errno));
    return false;
}

}  // namespace services
