#include "services/command.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "testsupport/background.h"
#include "testsupport/sandbox.h"

namespace {

using Args = std::vector<std::string>;

TEST(Command, RunsArgumentVectorsWithoutInput) {
    sandbox::fakeTool("tool", "cat > /tmp/tool.in; echo out; echo err >&2; exit 2");
    sandbox::clearAllToolCalls();
    EXPECT_EQ(services::runCommand({"tool", "$(reboot)", "a;b"}), 2);
    EXPECT_EQ(sandbox::readFile("/tmp/tool.in"), "");
    std::vector<std::string> lines;
    EXPECT_EQ(services::readCommandLines({"tool"}, [&](const std::string& l) { lines.push_back(l); }), 2);
    EXPECT_EQ(lines, (std::vector<std::string>{"out", "err"}));
    EXPECT_EQ(services::killAll(SIGTERM, "wpa_supplicant"), 0);
    EXPECT_EQ(services::killAll(SIGKILL, "pairwell"), 0);
    const pid_t started = services::startCommand({"tool", "bg"});
    EXPECT_GT(started, 1);
    EXPECT_TRUE(sandbox::waitUntil([] { return sandbox::allToolCalls().size() == 5; }));
    EXPECT_EQ(sandbox::allToolCalls(), (std::vector<Args>{{"tool", "$(reboot)", "a;b"},
                                                          {"tool"},
                                                          {"killall", "-15", "wpa_supplicant"},
                                                          {"killall", "-9", "pairwell"},
                                                          {"tool", "bg"}}));
    EXPECT_TRUE(sandbox::toolCalls("reboot").empty());
}

TEST(Command, EchoWritesExistingFilesOnly) {
    sandbox::writeFile("/sys/class/rfkill/rfkill0/state", "1\n");
    EXPECT_TRUE(services::echoTo("/sys/class/rfkill/rfkill0/state", "0"));
    EXPECT_EQ(sandbox::readFile("/sys/class/rfkill/rfkill0/state"), "0\n");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(services::echoTo("/sys/power/state", "mem"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "cannot write mem to /sys/power/state: No such file or directory\n");
    EXPECT_FALSE(sandbox::exists("/sys/power/state"));
}

}  // namespace
