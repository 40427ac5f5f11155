// The checking pad: the real set-up and events pass; a call that breaks a
// rule of the pad ends the process with its reason.
#include "check_sink.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <stdlib.h>

#include <functional>
#include <memory>

#include "pad_record.h"
#include "xpad.h"

namespace {

TEST(PadrelayCheckingPad, TakesTheVirtualPadAndKeepsItsValues) {
    setenv("KAVLON_PAD", "check", 1);
    ASSERT_EQ(kavlon_setup_xpad(0), 0);
    auto sink = std::dynamic_pointer_cast<CheckSink>(padSink());
    ASSERT_NE(sink, nullptr);
    EXPECT_EQ(kavlon_vkey(0, BTN_A, 1), 0);
    EXPECT_EQ(kavlon_vaxis(0, ABS_X, -32767), 0);
    EXPECT_EQ(kavlon_vsw(0, SW_TABLET_MODE, 1), 0);
    EXPECT_EQ(sink->value(EV_KEY, BTN_A), 1);
    EXPECT_EQ(sink->value(EV_ABS, ABS_X), -32767);
    EXPECT_EQ(sink->value(EV_KEY, BTN_B), 0);
    EXPECT_EQ(kavlon_close_xpad(0), 0);
    EXPECT_EQ(sink->value(EV_KEY, BTN_A), 0);
    useRecordingPad();
}

// A handle with one key, one switch and one axis declared; created unless
// told otherwise.
int declaredPad(CheckSink& sink, bool created = true) {
    int fd = sink.open();
    for (int type : {EV_KEY, EV_SW, EV_ABS}) sink.declareEventType(fd, type);
    sink.declareKey(fd, BTN_A);
    sink.declareSwitch(fd, SW_TABLET_MODE);
    sink.declareAxis(fd, ABS_HAT0X, -1, 1);
    if (created)
        sink.create(fd, {0x03, 1, 2, 3, 0, "pad"});
    return fd;
}

TEST(PadrelayCheckingPadDeathTest, EndsOnACallThatBreaksARule) {
    struct Case {
        const char* reason;
        std::function<void(CheckSink&)> call;
    } cases[] = {
        {"key 305 is not declared", [](CheckSink& s) { s.writeEvent(declaredPad(s), EV_KEY, BTN_B, 1); }},
        {"key 304: value 2 is neither", [](CheckSink& s) { s.writeEvent(declaredPad(s), EV_KEY, BTN_A, 2); }},
        {"switch 1: value 3", [](CheckSink& s) { s.writeEvent(declaredPad(s), EV_SW, SW_TABLET_MODE, 3); }},
        {"axis 16: value 2 outside -1..1",
         [](CheckSink& s) { s.writeEvent(declaredPad(s), EV_ABS, ABS_HAT0X, 2); }},
        {"axis 0 is not declared", [](CheckSink& s) { s.writeEvent(declaredPad(s), EV_ABS, ABS_X, 0); }},
        {"of an undeclared type", [](CheckSink& s) { s.writeEvent(declaredPad(s), EV_REL, 0, 1); }},
        {"whose device is not there",
         [](CheckSink& s) { s.writeEvent(declaredPad(s, false), EV_KEY, BTN_A, 1); }},
        {"whose device is not there",
         [](CheckSink& s) {
             int fd = declaredPad(s);
             s.destroy(fd);
             s.writeEvent(fd, EV_KEY, BTN_A, 1);
         }},
        {"declareKey on handle .* after its device was created",
         [](CheckSink& s) { s.declareKey(declaredPad(s), BTN_B); }},
        {"writeEvent on handle 12345, which is not open",
         [](CheckSink& s) { s.writeEvent(12345, EV_KEY, 0, 0); }},
        {"declareKey: code 5000 outside", [](CheckSink& s) { s.declareKey(s.open(), 5000); }},
        {"destroy on handle .* whose device is not there",
         [](CheckSink& s) { s.destroy(declaredPad(s, false)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        EXPECT_DEATH(
            {
                CheckSink sink;
                c.call(sink);
            },
            std::string("pad check: .*") + c.reason);
    }
}

}  // namespace
