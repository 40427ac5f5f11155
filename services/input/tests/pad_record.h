// Reading what the recording pad received.
#pragma once

#include <stdint.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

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

// An 8-byte serial frame of a half.
std::vector<uint8_t> padFrame(uint8_t bits, int x = 2150, int y = 2150);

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
