#include "manager.h"

#include <signal.h>
#include <string.h>
#include <unistd.h>

#include "devlist.h"
#include "parsers.h"
#include "services/clock.h"
#include "services/radio.h"
#include "statora/flagfile.h"
#include "statora/logger.h"
#include "statora/process.h"

namespace pairwell {
namespace {

// What a tool's output is read into when it is only logged or searched.
constexpr size_t kResultBufSize = 4096;
constexpr int kReadyPollMs = 200;

// Tools never read the manager's standard input.
statora::ProgramOptions toolOptions(bool joinErrors = false) {
    statora::ProgramOptions options;
    options.nullInput = true;
    options.joinErrors = joinErrors;
    return options;
}

bool startBtctl(statora::ProgramStream& tool, const char* command, const char* addr) {
    return tool.start({kBluetoothctl, command, addr}, toolOptions());
}

// The tool's output up to one buffer, logged with `format`.
void logOutput(statora::ProgramStream& tool, const char* format = "%s\n") {
    std::string text = tool.readUpTo(kResultBufSize - 1);
    tprintf(format, text.c_str());
}

// Runs a fixed command line and logs its output; false when it could not run.
bool runAndLog(const std::vector<std::string>& argv, const char* format = "%s\n") {
    statora::ProgramStream tool;
    if (!tool.start(argv, toolOptions()))
        return false;
    logOutput(tool, format);
    tool.close();
    return true;
}

// Runs bluetoothctl COMMAND ADDR and logs its output.
void btctlAndLog(const char* command, const char* addr) {
    runAndLog({kBluetoothctl, command, addr});
}

const std::vector<std::string> kPowerOnArgv = {kBluetoothctl, "power", "on"};
// The scan gets a terminal so that its lines come as they are printed.
const std::vector<std::string> kScanArgv = {"script", "-q", "-c", "/usr/bin/bluetoothctl scan on",
                                            "/dev/null"};

}  // namespace

DeviceList listKnownDevices() {
    DeviceList known;
    tprintf("getBTDeviceName %s\n", "bluetoothctl devices");
    statora::ProgramStream tool;
    if (!tool.start({"bluetoothctl", "devices"}, toolOptions()))
        return known;
    parseBTNames(tool.file(), &known);
    tool.close();
    return known;
}

void Manager::run() {
    for (;;) {
        if (!statora::flagExists(services::kBluetoothReadyFlag)) {
            services::systemClock().sleepMs(kReadyPollMs);
            continue;
        }
        ReqCmd cmd;
        if (queue_.takeOrWait(&cmd))
            execute(cmd);
    }
}

void Manager::execute(const ReqCmd& cmd) {
    if (!powered_)
        powerUp();
    queue_.dump();
    tprintf("exec cmd %d addr %s\n", cmd.cmd, cmd.addr.c_str());
    const char* addr = cmd.addr.c_str();
    switch (cmd.cmd) {
        case kPowerOn:
            runAndLog(kPowerOnArgv);
            break;
        case kScanOn:
            scanOn(cmd);
            break;
        case kInfo:
            info(cmd.addr);
            break;
        case kConnect:
            connect(cmd.addr);
            break;
        case kRemove:
            remove(cmd.addr);
            break;
        case kCheck:
            check();
            break;
        case kClear:
            clear();
            break;
        case kGetDevs:
            getdevs();
            break;
        case kSwitchOn:
            switchon();
            break;
        case kSwitchOff:
            switchoff();
            break;
        case kPing:
            ping(cmd.addr);
            break;
        default:
            tprintf("unknown cmd %d addr %s\n", cmd.cmd, addr);
            break;
    }
}

void Manager::powerUp() {
    runAndLog({kBluetoothctl, "agent", "on"}, "agenton: %s\n");
    runAndLog({kBluetoothctl, "default-agent"}, "defaultagent: %s\n");
    statora::ProgramStream tool;
    if (!tool.start(kPowerOnArgv, toolOptions()))
        return;
    std::string text = tool.readUpTo(kResultBufSize - 1);
    tprintf("poweron: %s\n", text.c_str());
    tool.close();
    if (text.find("power on succeeded") != std::string::npos)
        powered_ = true;
}

void Manager::scanOn(const ReqCmd& cmd) {
    scanList_.clear();
    statora::ProgramStream tool;
    statora::ProgramOptions options = toolOptions();
    options.ownGroup = true;
    auto start = [&]() -> pid_t { return tool.start(kScanArgv, options) ? tool.pid() : -1; };
    if (scans_.begin(cmd.serial, start) < 0)
        return;
    if (cmd.addr == "noret") {
        // Read to its end: the scan goes on until it is stopped.
        char block[4096];
        while (fread(block, 1, sizeof block, tool.file()) > 0) {
        }
    } else if (parseBTScanResult(tool.file(), scanList_, answers_, listKnownDevices) == -1) {
        // The adapter refused: this scan is ended, the adapter powered on and
        // the scan started once more.
        tool.stop(SIGKILL);
        tool.close();
        scans_.ended();
        runAndLog(kPowerOnArgv);
        if (scans_.begin(cmd.serial, start) > 0)
            parseBTScanResult(tool.file(), scanList_, answers_, listKnownDevices);
    }
    if (tool.isOpen()) {
        tool.close();
        scans_.ended();
    }
    tprintf("stopping reading scan on result\n");
}

bool Manager::readInfo(const char* addr, char* icon, char* name, bool* linked) {
    statora::ProgramStream tool;
    if (!startBtctl(tool, "info", addr))
        return false;
    *linked = checkAddrConn(tool.file(), addr, icon, name);
    tool.close();
    return true;
}

void Manager::info(const std::string& addr) {
    device_info_t read;
    bool linked = false;
    if (!readInfo(addr.c_str(), read.icon, read.name, &linked))
        return;
    tprintf("stopping reading info result\n");
    reportDevice(answers_, "info", addr.c_str(), read.icon, read.name, linked ? 1 : 0);
    // What the output did not show is kept.
    bool changed = false;
    for (device_info_t& device : paired_) {
        if (addr != device.addr)
            continue;
        if (read.icon[0] && strcmp(device.icon, read.icon) != 0) {
            device_info_t::set(device.icon, read.icon);
            changed = true;
        }
        if (read.name[0] && strcmp(device.name, read.name) != 0) {
            device_info_t::set(device.name, read.name);
            changed = true;
        }
    }
    if (changed)
        save();
}

int Manager::connectDevice(const char* addr, char* icon, char* name, bool answers) {
    tprintf("start reading pair result\n");
    btctlAndLog("pair", addr);
    tprintf("start reading trust result\n");
    btctlAndLog("trust", addr);
    tprintf("start reading connect result\n");
    statora::ProgramStream tool;
    if (!startBtctl(tool, "connect", addr)) {
        if (answers)
            reportConnectFailed(answers_, addr);
        return -1;
    }
    bool ok = parseBTConnResult(tool.file(), addr, icon, name);
    tprintf("stopping reading connect result\n");
    tool.close();
    if (answers)
        reportDevice(answers_, "connect", addr, icon, name, ok ? 1 : 0);
    return ok ? 1 : 0;
}

void Manager::connect(const std::string& addr) {
    device_info_t read;
    if (connectDevice(addr.c_str(), read.icon, read.name, true) == 1) {
        addToDevices(paired_, addr.c_str(), read.icon, read.name);
        save();
        tprintf("connecting %s ok\n", addr.c_str());
    } else {
        tprintf("connecting %s fail\n", addr.c_str());
    }
}

void Manager::remove(const std::string& addr) {
    removeFromDevices(paired_, addr.c_str());
    save();
    statora::ProgramStream tool;
    if (!startBtctl(tool, "remove", addr.c_str())) {
        reportRemove(answers_, addr.c_str(), 0);
        return;
    }
    logOutput(tool);
    reportRemove(answers_, addr.c_str(), 1);
    tprintf("stopping reading remove result\n");
    tool.close();
}

void Manager::check() {
    for (device_info_t& device : paired_) {
        device_info_t read;
        bool linked = false;
        if (!readInfo(device.addr, read.icon, read.name, &linked))
            continue;
        if (linked)
            device_info_t::set(device.icon, read.icon);
        device.connected = linked ? 1 : 0;
        reportDevice(answers_, "check", device.addr, read.icon, read.name, device.connected);
    }
}

void Manager::clear() {
    for (const device_info_t& device : paired_) btctlAndLog("remove", device.addr);
    paired_.clear();
    save();
}

void Manager::getdevs() {
    for (device_info_t& device : paired_) {
        device_info_t read;
        bool linked = false;
        if (!readInfo(device.addr, read.icon, read.name, &linked))
            continue;
        if (linked) {
            if (read.icon[0])
                device_info_t::set(device.icon, read.icon);
            if (read.name[0])
                device_info_t::set(device.name, read.name);
        }
        device.connected = linked ? 1 : 0;
    }
    reportDeviceList(answers_, paired_);
}

void Manager::switchon() {
    for (const device_info_t& device : paired_) {
        device_info_t copy = device;
        connectDevice(copy.addr, copy.icon, copy.name, true);
    }
}

void Manager::switchoff() {
    for (const device_info_t& device : paired_) btctlAndLog("disconnect", device.addr);
}

void Manager::ping(const std::string& addr) {
    statora::ProgramStream tool;
    int result = 0;
    if (tool.start({kL2ping, "-c", "1", addr}, toolOptions(true))) {
        result = parsePingResult(tool.file());
        tool.close();
    }
    reportPing(answers_, addr.c_str(), result);
}

void Manager::save() {
    saveBTDevices(paired_);
}

}  // namespace pairwell
