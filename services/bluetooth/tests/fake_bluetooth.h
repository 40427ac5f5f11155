// A made-up Bluetooth stack for the manager's tests: bluetoothctl at its
// path (and in PATH, for the names listing) and l2ping, recording every call
// (sandbox::allToolCalls) and answering from files of /tmp/bt.
#pragma once

#include <signal.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "testsupport/sandbox.h"

namespace pairtest {

inline constexpr const char* kFakeDir = "/tmp/bt";

// bluetoothctl SUB [ADDR]: /tmp/bt/SUB.ADDR, else /tmp/bt/SUB, printed, or
// run when it is a program (with the same arguments).
inline const char* kBtctlBody = R"(f=/tmp/bt/$1
if [ $# -ge 2 ] && [ -e "$f.$2" ]; then f=$f.$2; fi
if [ -x "$f" ]; then exec "$f" "$@"; fi
if [ -f "$f" ]; then cat "$f"; fi
exit 0)";

class FakeBluetooth {
public:
    FakeBluetooth() {
        sandbox::removeAll(kFakeDir);
        sandbox::makeDirs(kFakeDir);
        sandbox::fakeTool("/usr/bin/bluetoothctl", kBtctlBody);
        sandbox::fakeTool("bluetoothctl", kBtctlBody);
        sandbox::fakeTool("/usr/bin/l2ping", "exit 1");
        says("power", "Changing power on succeeded\n");
        sandbox::clearAllToolCalls();
    }
    // What `bluetoothctl SUB` prints.
    void says(const std::string& sub, const std::string& text) { sandbox::writeFile(path(sub), text); }
    // What `bluetoothctl SUB ADDR` prints.
    void saysFor(const std::string& sub, const std::string& addr, const std::string& text) {
        sandbox::writeFile(path(sub + "." + addr), text);
    }
    // Shell text run for `bluetoothctl SUB ...` ("$2" is the address).
    void runs(const std::string& sub, const std::string& shell) {
        sandbox::writeFile(path(sub), "#!/bin/sh\n" + shell + "\n", 0755);
    }
    static std::string path(const std::string& name) { return std::string(kFakeDir) + "/" + name; }
};

// Every tool call since the last clear, as "TOOL ARGS..." with the tool's
// last name (the names listing runs as "bluetoothctl" from PATH, the others
// as /usr/bin/bluetoothctl: "/" marks those).
inline std::vector<std::string> toolCalls() {
    std::vector<std::string> out;
    for (const auto& call : sandbox::allToolCalls()) {
        std::string line = call[0].starts_with("/usr/bin/") ? "/" + call[0].substr(9) : call[0];
        for (size_t i = 1; i < call.size(); ++i) line += " " + call[i];
        out.push_back(line);
    }
    return out;
}

// The calls that bring the adapter up.
inline const std::vector<std::string> kPowerUp = {"/bluetoothctl agent on", "/bluetoothctl default-agent",
                                                  "/bluetoothctl power on"};

// Whether the process runs (a zombie or a missing one does not).
inline bool alive(int pid) {
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/stat", pid);
    FILE* file = fopen(path, "r");
    if (!file)
        return false;
    char state = 0;
    int scanned = fscanf(file, "%*d (%*[^)]) %c", &state);
    fclose(file);
    return scanned == 1 && state != 'Z';
}

}  // namespace pairtest
