// The recording pad and what it received, the serial ports of the halves
// (pad_port.h), and the log of this process.
#pragma once

#include <stdint.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "pad_port.h"
#include "testsupport/sandbox.h"

// The record of the recording back end, and its fail file (a step named on
// one of its lines fails).
inline const std::string kPadRecordPath = "/tmp/padrelay.record";
inline const std::string kPadRecordFailPath = kPadRecordPath + ".fail";
// Selects the recording back end on kPadRecordPath (KAVLON_PAD), for this
// process and the programs it starts.
void useRecordingPad();

struct PadEvent {
    int type;
    int code;
    int value;
    bool operator==(const PadEvent&) const = default;
};
std::ostream& operator<<(std::ostream& out, const PadEvent& event);

PadEvent key(int code, int value);
PadEvent axis(int code, int value);
PadEvent sw(int code, int value);

// Every line of the record.
std::vector<std::string> recordLines();
// The events written, in order. Each write must be one event followed by its
// SYN_REPORT; a write that is not fails the test.
std::vector<PadEvent> recordedEvents();
void clearRecord();

// Standard output and error of this process go to a file while this lives,
// to be read as the threads under test write; a failed test shows the file
// when it ends.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::string text() const;
    size_t count(const std::string& line) const;
    bool waitFor(const std::string& line, int timeoutMs = 10000) const;

private:
    int savedOut_ = -1;
    int savedErr_ = -1;
};

// The virtual pad created on the recording sink with an empty record, both
// halves at their start-up state with the default calibration, and the
// normal map in force.
class PadFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// Test names of a table of cases, each with a `name`.
struct CaseName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return info.param.name;
    }
};
