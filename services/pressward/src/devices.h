// pressward's input devices: every device under "/dev/input", followed as
// devices come and go (inotify), or the one device named on the command
// line. An inotify instance is always the first entry of the wait, then
// the devices, each read one event at a time.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "statora/evdev.h"

namespace pressward {

class InputDevices {
public:
    // What open_device reports.
    enum Flags {
        kReportErrors = 1,  // failures of the open and the identity requests (on standard error)
        kLogAdd = 2,        // "add device" and "remove device"
        kLogName = 4,       // the device's name
    };

    // Takes the layer; creates the inotify instance (-1 when it cannot,
    // errno set: see ready()).
    InputDevices(std::unique_ptr<statora::EvdevLayer> layer, int flags);
    ~InputDevices();
    InputDevices(const InputDevices&) = delete;
    InputDevices& operator=(const InputDevices&) = delete;

    bool ready() const { return notify_ >= 0; }

    // open_device: opens the device read-write, asks for its identity and
    // adds it to the wait. False when it cannot be used.
    bool openDevice(const std::string& path);
    // close_device: 0, or -1 when no open device has that path.
    int closeDevice(const std::string& path);
    // Watches `folder` for devices made and removed: false with errno set.
    bool watch(const std::string& folder);
    // scan_dir: opens every entry of `folder`; false when it cannot be read.
    bool scanDir(const std::string& folder);
    // read_notify: opens the devices made, closes the devices removed.
    void readNotify();

    // Waits for input (at most timeoutMs; -1: without limit) and handles it:
    // device changes, else one event of each readable device, handed to
    // `onEvent`. A device whose read fails or is short (unplugged, or
    // broken in the middle of an event) is closed; the others go on. False
    // when the wait itself failed.
    bool pass(int timeoutMs, const std::function<void(const statora::EvdevEvent&)>& onEvent);

    // The open devices' paths, in the order of the wait.
    std::vector<std::string> paths() const;

private:
    struct Device {
        std::string path;
        int handle;
        int descriptor;
    };
    void closeAt(size_t index);

    std::unique_ptr<statora::EvdevLayer> layer_;
    int flags_;
    int notify_ = -1;
    std::string folder_;
    std::vector<Device> devices_;
};

}  // namespace pressward
