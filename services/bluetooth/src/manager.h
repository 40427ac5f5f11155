// The executor: carries out the queued requests one after the other with
// the Bluetooth tools, while the ready flag "/tmp/bluetooth_ready" exists
// (services::kBluetoothReadyFlag), and keeps the
// paired-device list and the scan list.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "answers.h"
#include "device.h"
#include "requests.h"
#include "scan.h"

namespace statora {
class ProgramStream;
}

namespace pairwell {

inline constexpr const char* kBluetoothctl = "/usr/bin/bluetoothctl";
inline constexpr const char* kL2ping = "/usr/bin/l2ping";

class Manager {
public:
    // `paired`: the paired-device list as loaded from its file.
    Manager(CommandQueue& queue, ScanControl& scans, AnswerSink& answers, DeviceList paired = {})
        : queue_(queue), scans_(scans), answers_(answers), paired_(std::move(paired)) {}

    // The executor loop; never returns.
    [[noreturn]] void run();
    // One request, with the adapter brought up first while it is not.
    void execute(const ReqCmd& cmd);

    const DeviceList& paired() const { return paired_; }
    const DeviceList& scanned() const { return scanList_; }
    bool powered() const { return powered_; }

private:
    void powerUp();
    void scanOn(const ReqCmd& cmd);
    void info(const std::string& addr);
    void connect(const std::string& addr);
    void remove(const std::string& addr);
    void check();
    void clear();
    void getdevs();
    void switchon();
    void switchoff();
    void ping(const std::string& addr);
    // The connect sequence: pair, trust, connect. 1 on success, 0 on
    // failure, -1 when the connect tool could not run.
    int connectDevice(const char* addr, char* icon, char* name, bool answers);
    // Runs the tool for the device and reads its info output: false when it
    // could not run.
    bool readInfo(const char* addr, char* icon, char* name, bool* linked);
    void save();

    CommandQueue& queue_;
    ScanControl& scans_;
    AnswerSink& answers_;
    DeviceList paired_;
    DeviceList scanList_;
    bool powered_ = false;
};

// The known devices as "bluetoothctl devices" lists them.
DeviceList listKnownDevices();

}  // namespace pairwell
