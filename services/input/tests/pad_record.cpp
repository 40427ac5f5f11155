#include "pad_record.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <sstream>

#include <unistd.h>

#include "record_sink.h"
#include "relay.h"
#include "testsupport/sandbox.h"
#include "xpad.h"

std::ostream& operator<<(std::ostream& out, const PadEvent& event) {
    return out << "{" << event.type << ", " << event.code << ", " << event.value << "}";
}

PadEvent key(int code, int value) {
    return {EV_KEY, code, value};
}
PadEvent axis(int code, int value) {
    return {EV_ABS, code, value};
}
PadEvent sw(int code, int value) {
    return {EV_SW, code, value};
}

std::vector<std::string> recordLines() {
    std::string text = sandbox::readFile(kPadRecordPath);
    // A line still being written is left for the next look.
    text.erase(text.find_last_of('\n') == std::string::npos ? 0 : text.find_last_of('\n') + 1);
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<PadEvent> recordedEvents() {
    std::vector<PadEvent> events;
    for (const std::string& line : recordLines()) {
        if (line.rfind("EV ", 0) != 0)
            continue;
        std::istringstream in(line.substr(3));
        std::vector<PadEvent> write;
        for (std::string item; in >> item;) {
            PadEvent e{};
            char c1, c2;
            std::istringstream field(item);
            field >> e.type >> c1 >> e.code >> c2 >> e.value;
            write.push_back(e);
        }
        EXPECT_EQ(write.size(), 2u) << line;
        if (write.size() == 2) {
            EXPECT_EQ(write[1], (PadEvent{EV_SYN, SYN_REPORT, 0})) << line;
            events.push_back(write[0]);
        }
    }
    return events;
}

// Emptied in place: the pad's descriptor stays on the same file.
void clearRecord() {
    truncate(kPadRecordPath, 0);
}

std::vector<uint8_t> padFrame(uint8_t bits, int x, int y) {
    return {0xFF,
            0x00,
            bits,
            static_cast<uint8_t>(x >> 8),
            static_cast<uint8_t>(x),
            static_cast<uint8_t>(y >> 8),
            static_cast<uint8_t>(y),
            0xFE};
}

void PadFixture::SetUp() {
    clearRecord();
    ASSERT_EQ(kavlon_setup_xpad(0), 0);
    clearRecord();
    pk_reset_half(&gLeftHalf);
    pk_reset_half(&gRightHalf);
    s_cal_l = kDefaultCalibration;
    s_cal_r = kDefaultCalibration;
    gRotatedMap = false;
}

void PadFixture::TearDown() {
    kavlon_close_xpad(0);
}
