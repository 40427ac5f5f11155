#include "pad_record.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <termios.h>
#include <unistd.h>

#include <sstream>

#include "relay.h"
#include "testsupport/background.h"
#include "testsupport/sandbox.h"
#include "xpad.h"

namespace {

const char* const kLogPath = "/tmp/padrelay_test.log";

}  // namespace

void useRecordingPad() {
    setenv("KAVLON_PAD", ("record:" + kPadRecordPath).c_str(), 1);
}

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
    truncate(kPadRecordPath.c_str(), 0);
}

LogCapture::LogCapture() {
    fflush(stdout);
    fflush(stderr);
    int log = open(kLogPath, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    savedOut_ = dup(STDOUT_FILENO);
    savedErr_ = dup(STDERR_FILENO);
    dup2(log, STDOUT_FILENO);
    dup2(log, STDERR_FILENO);
    close(log);
}

LogCapture::~LogCapture() {
    fflush(stdout);
    fflush(stderr);
    dup2(savedOut_, STDOUT_FILENO);
    dup2(savedErr_, STDERR_FILENO);
    close(savedOut_);
    close(savedErr_);
    // The test's own failure messages went to the file as well.
    if (::testing::Test::HasFailure())
        printf("--- captured output:\n%s", text().c_str());
}

std::string LogCapture::text() const {
    return sandbox::readFile(kLogPath);
}

size_t LogCapture::count(const std::string& line) const {
    const std::string all = text();
    size_t n = 0;
    for (size_t at = all.find(line); at != std::string::npos; at = all.find(line, at + line.size())) ++n;
    return n;
}

bool LogCapture::waitFor(const std::string& line, int timeoutMs) const {
    return sandbox::waitUntil([&] { return text().find(line) != std::string::npos; }, timeoutMs);
}

void PadFixture::SetUp() {
    useRecordingPad();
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
