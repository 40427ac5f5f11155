// btfakehci FOLDER: a fake Bluetooth controller for the simulated device. It
// serves FOLDER/hci0 for the seqpacket HCI back end (KAVLON_HCI=seqpacket:
// FOLDER) until SIGTERM or SIGINT, answering every command with a Command
// Complete of status 0 and plausible test results.
#include <signal.h>
#include <stdio.h>

#include <exception>

#include "fake_controller.h"

namespace {

std::vector<uint8_t> le32(uint32_t value) {
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
            static_cast<uint8_t>(value >> 24)};
}

bttools::ControllerScript simulatedController() {
    bttools::ControllerScript script;
    script.info.name = "hci0";
    script.info.address = {0x66, 0x55, 0x44, 0x33, 0x22, 0x11};
    script.version = {0x0046, 9, 0x0100, 9, 0x0A0C};
    // As many command packets as the device-under-test answer announces.
    script.allowed = 5;
    // RSSI: four readings; LE Test End: the packets counted.
    script.answers[0xFC15] = {bttools::commandComplete(0xFC15, 0, {0x50, 0x4C, 0x52, 0x4E}, 5)};
    script.answers[0x201F] = {bttools::commandComplete(0x201F, 0, {0xE8, 0x03}, 5)};
    // BR/EDR test: mode status and the four receive counters.
    std::vector<uint8_t> counters{0x00};
    for (uint32_t value : {1000u, 3u, 2u, 1u}) {
        std::vector<uint8_t> bytes = le32(value);
        counters.insert(counters.end(), bytes.begin(), bytes.end());
    }
    script.answers[0xFC50] = {bttools::commandComplete(0xFC50, 0, counters, 5)};
    return script;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: btfakehci FOLDER\n");
        return 1;
    }
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    try {
        bttools::FakeController controller(argv[1], simulatedController());
        printf("btfakehci: serving %s\n", controller.path().c_str());
        fflush(stdout);
        int signal = 0;
        sigwait(&stop, &signal);
    } catch (const std::exception& e) {
        fprintf(stderr, "btfakehci: %s\n", e.what());
        return 1;
    }
    return 0;
}
