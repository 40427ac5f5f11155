// btbench: the Bluetooth controller's radio test modes over a raw HCI socket.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include <array>
#include <string>

#include "hci.h"

namespace bttools {

struct BtbenchEnv {
    Hci& hci;
    FILE* out;
    FILE* err;
    // How long a command waits for the controller's answer.
    int answerTimeoutMs = 2000;
};

// The whole run for a command line (argv[0] the program); the exit status.
int runBtbench(int argc, char** argv, const BtbenchEnv& env);

// The packet length bt_tx sends for a link and packet type: bounded, fixed
// or unchanged. False with the message when the combination is refused.
bool fitPacketLength(unsigned linkType, unsigned packetType, uint16_t* length, std::string* error);

// A device address in text form, in text order (the first byte of the text
// first); all zero when the text is not an address.
std::array<uint8_t, 6> parseAddress(const char* text);

}  // namespace bttools
