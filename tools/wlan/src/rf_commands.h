// What the PHY, transmit, receive and tone commands share: the values they
// take from the CLI state record, the transmission's start and stop, the
// power, gain and calibration steps.
#pragma once

#include "cli.h"

namespace xqv {

// Test parameters outside the tables they index count as their built-in
// values (PHY mode 2, transmit mode 1, regulatory class 0 on channel 7,
// tone mode 1).
void keepSettingsWithinTables(TestParams* settings);

// What a command takes from the CLI state record when the state is valid:
// the rate, transmit and tone commands each their own fields. Values
// outside their tables count as the record's reset values.
enum class StateCopy { kRate, kTx, kTone };
void copyCliState(Run& run, StateCopy what);
// The channel and class of the record (when valid, else the working ones).
void recordedChannel(const Run& run, int* channel, int* regulatoryClass);

// Sets up and starts a transmission with the working values; a
// transmission not forced marks itself started in the record. 0 or -1.
int transmitStart(Run& run);
// Stops the transmission (nothing is sent when the record says none runs).
// 0 or -1.
int transmitStop(Run& run);

// The SDD power of the current modulation class into the working power.
int readSddPower(Run& run);
// Sets the working power and prints the transmit gain: the result of the
// power's request.
int setPowerAndShowGain(Run& run);
// Prints the transmit gain: 0 or -1.
int showGain(Run& run);
// Runs the transmitter calibration and prints it: 0 or -1.
int showCalibration(Run& run);

// "Invalid params input!Please check again!" and the help row `row`.
void invalidInput(int row);
// A 16-bit field of the test parameters as the firmware takes it.
inline uint32_t u16(int16_t field) {
    return static_cast<uint16_t>(field);
}

}  // namespace xqv
