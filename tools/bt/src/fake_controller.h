// A fake Bluetooth controller behind the seqpacket HCI back end: it listens
// on FOLDER/hciN and answers each command packet with the events its script
// gives for the opcode. Served from a thread of its own until destroyed.
#pragma once

#include <stdint.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "hci.h"

namespace bttools {

struct ControllerScript {
    HciDeviceInfo info;
    HciVersion version;
    // Events sent, in this order, for each command of the opcode; an opcode
    // listed with no events gets silence. Opcodes not listed get a Command
    // Complete with status 0 (Read Local Version: the version above).
    std::map<uint16_t, std::vector<std::vector<uint8_t>>> answers;
    // The allowed command packets of the default answers.
    uint8_t allowed = 1;
};

class FakeController {
public:
    // Listens on `folder`/`info.name` of the script. Throws when it cannot.
    FakeController(const std::string& folder, ControllerScript script);
    ~FakeController();
    FakeController(const FakeController&) = delete;
    FakeController& operator=(const FakeController&) = delete;

    const std::string& path() const { return path_; }
    // Replaces the events of one opcode.
    void answer(uint16_t opcode, std::vector<std::vector<uint8_t>> events);
    // Every packet received but the device information requests, oldest first.
    std::vector<std::vector<uint8_t>> received();
    // Waits until `count` packets have come.
    bool waitForReceived(size_t count, int timeoutMs = 5000);

private:
    void serve();
    void handle(int client, const uint8_t* packet, size_t size);

    std::string path_;
    ControllerScript script_;
    int listener_ = -1;
    int stopPipe_[2] = {-1, -1};
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::vector<uint8_t>> received_;
    std::thread thread_;
};

}  // namespace bttools
