#include "calibration.h"

#include <gtest/gtest.h>

#include <string>

#include "pad_record.h"
#include "testsupport/sandbox.h"

// Found by argument lookup: PadCalibration is a global type.
inline bool operator==(const PadCalibration& a, const PadCalibration& b) {
    return a.x_min == b.x_min && a.x_max == b.x_max && a.y_min == b.y_min && a.y_max == b.y_max &&
           a.x_zero == b.x_zero && a.y_zero == b.y_zero;
}

inline std::ostream& operator<<(std::ostream& out, const PadCalibration& c) {
    return out << "[" << c.x_min << " " << c.x_max << " " << c.y_min << " " << c.y_max << " " << c.x_zero
               << " " << c.y_zero << "]";
}

namespace {

constexpr const char* kCalPath = "/mnt/UDISK/joypad.config";

struct CalCase {
    const char* name;
    bool present;
    std::string content;
    PadCalibration expected;
    bool reset;  // "defaule_cal_config" logged
};
void PrintTo(const CalCase& c, std::ostream* out) {
    *out << c.name;
}

const std::string kWritten = "x_min=1000\nx_max=3000\ny_min=1100\ny_max=2800\nx_zero=2000\ny_zero=1900\n";

class PadrelayCalibration : public ::testing::TestWithParam<CalCase> {};

TEST_P(PadrelayCalibration, ReadsTheFile) {
    const CalCase& c = GetParam();
    sandbox::removeAll(kCalPath);
    if (c.present)
        sandbox::writeFile(kCalPath, c.content);
    PadCalibration cal{};
    ::testing::internal::CaptureStdout();
    pk_read_cal_config(kCalPath, &cal);
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(cal, c.expected);
    EXPECT_EQ(log.find("defaule_cal_config") != std::string::npos, c.reset) << log;
    char summary[128];
    snprintf(summary, sizeof summary, "pk_read_cal_config: [%d %d %d] [%d %d %d]\n", c.expected.x_min,
             c.expected.x_zero, c.expected.x_max, c.expected.y_min, c.expected.y_zero, c.expected.y_max);
    EXPECT_NE(log.find(summary), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Files, PadrelayCalibration,
    ::testing::Values(
        CalCase{"Missing", false, "", kDefaultCalibration, false},
        CalCase{"Empty", true, "", kDefaultCalibration, false},
        CalCase{"AsWritten", true, kWritten, {1000, 3000, 1100, 2800, 2000, 1900}, false},
        CalCase{"FourCharactersOnly", true, "x_min=12345\n", {1234, 2900, 1050, 2900, 2150, 2150}, false},
        CalCase{"NegativeZero", true, "x_zero=-999\n", {1050, 2900, 1050, 2900, -999, 2150}, false},
        CalCase{"NotANumber", true, "x_min=abc\ny_max=2700\n", {1050, 2900, 1050, 2700, 2150, 2150}, false},
        CalCase{"KeyWithoutEquals", true, "x_min\n", kDefaultCalibration, false},
        CalCase{"ZeroEqualsMax", true, "x_min=1000\nx_max=2000\nx_zero=2000\n", kDefaultCalibration, true},
        CalCase{"ZeroEqualsYMin", true, "y_min=1900\ny_zero=1900\n", kDefaultCalibration, true},
        CalCase{"PastTheBuffer", true, std::string(4095, ' ') + "x_min=1000\n", kDefaultCalibration, false}),
    CaseName());

// A FIFO planted at the file's name reads as a missing file at once instead
// of holding padrelay up before it reads its ports.
TEST(PadrelayCalibrationFile, FifoReadsAsMissing) {
    PadCalibration cal{};
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(sandbox::returnsWithFifoAt(kCalPath, [&] { pk_read_cal_config(kCalPath, &cal); }));
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(cal, kDefaultCalibration);
    EXPECT_NE(log.find(std::string(kCalPath) + " is not a regular file, not read\n"), std::string::npos)
        << log;
    sandbox::removeAll(kCalPath);
}

struct ScaleCase {
    const char* name;
    int raw, minimum, maximum, zero;
    int expected;
};
void PrintTo(const ScaleCase& c, std::ostream* out) {
    *out << c.name;
}

class PadrelayStickScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(PadrelayStickScale, ScalesAndClamps) {
    const ScaleCase& c = GetParam();
    EXPECT_EQ(pk_scale_axis(c.raw, c.minimum, c.maximum, c.zero), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Values, PadrelayStickScale,
                         ::testing::Values(ScaleCase{"AtZero", 2150, 1050, 2900, 2150, 0},
                                           ScaleCase{"AtMax", 2900, 1050, 2900, 2150, 32760},
                                           ScaleCase{"AtMin", 1050, 1050, 2900, 2150, -32760},
                                           ScaleCase{"Halfway", 2525, 1050, 2900, 2150, 16380},
                                           ScaleCase{"TruncatesUp", 2151, 1050, 2900, 2150, 43},
                                           ScaleCase{"TruncatesDown", 2149, 1050, 2900, 2150, -29},
                                           ScaleCase{"BeyondMax", 4000, 1050, 2900, 2150, 32760},
                                           ScaleCase{"BelowMin", 0, 1050, 2900, 2150, -32760},
                                           ScaleCase{"ZeroSpan", 3000, 1050, 2150, 2150, 0},
                                           // 66534 * 32760 does not fit 32 bits.
                                           ScaleCase{"WouldOverflow", 65535, -2000, 4000, -999, 32760},
                                           ScaleCase{"LargeBelowZero", 0, -999, 9999, 9999, -29784}),
                         CaseName());

struct DeadZoneCase {
    const char* name;
    int x, y;
    int expectedX, expectedY;
};
void PrintTo(const DeadZoneCase& c, std::ostream* out) {
    *out << c.name;
}

class PadrelayDeadZone : public ::testing::TestWithParam<DeadZoneCase> {};

TEST_P(PadrelayDeadZone, ZeroesSmallDeflection) {
    const DeadZoneCase& c = GetParam();
    int x = c.x, y = c.y;
    pk_apply_dead_zone(&x, &y);
    EXPECT_EQ(x, c.expectedX);
    EXPECT_EQ(y, c.expectedY);
}

INSTANTIATE_TEST_SUITE_P(Values, PadrelayDeadZone,
                         ::testing::Values(DeadZoneCase{"Rest", 0, 0, 0, 0},
                                           DeadZoneCase{"JustInside", 4094, 0, 0, 0},
                                           DeadZoneCase{"OnTheEdge", 0, -4095, 0, -4095},
                                           DeadZoneCase{"Diagonal", 2895, -2895, 0, 0},
                                           DeadZoneCase{"DiagonalOut", 2900, 2900, 2900, 2900},
                                           DeadZoneCase{"Full", -32760, 32760, -32760, 32760}),
                         CaseName());

TEST(PadrelayStickFrame, XIsNegatedYIsNot) {
    const auto frame = padFrame(0, 2900, 2900);
    EXPECT_EQ(pk_frame_to_axis_x(frame.data(), kDefaultCalibration), -32760);
    EXPECT_EQ(pk_frame_to_axis_y(frame.data(), kDefaultCalibration), 32760);
}

}  // namespace
