#include "namedprocess.h"

#include <gtest/gtest.h>

#include "testsupport/sandbox.h"

NamedProcess::NamedProcess(const std::string& argv0) {
    // The shell's own name shows until exec replaces it with the sleep
    // under the chosen name.
    mChild = std::make_unique<sandbox::Background>(
        std::vector<std::string>{"bash", "-c", "exec -a \"$0\" sleep 600", argv0}, "/tmp/named-process.out");
    std::string cmdline = "/proc/" + std::to_string(mChild->pid()) + "/cmdline";
    EXPECT_TRUE(sandbox::waitUntil(
        [&] {
            std::string text = sandbox::readFile(cmdline);
            return text.compare(0, argv0.size() + 1, std::string(argv0.c_str(), argv0.size() + 1)) == 0;
        },
        10000))
        << argv0 << " never showed in " << cmdline;
}
