// The toolkit's messages go to /dev/null for the life of the object, so a
// benchmark measures the work and not its log lines.
#pragma once

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

class QuietOutput {
public:
    QuietOutput() {
        fflush(stdout);
        mOut = dup(STDOUT_FILENO);
        mErr = dup(STDERR_FILENO);
        int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        close(null);
    }
    ~QuietOutput() {
        fflush(stdout);
        dup2(mOut, STDOUT_FILENO);
        dup2(mErr, STDERR_FILENO);
        close(mOut);
        close(mErr);
    }
    QuietOutput(const QuietOutput&) = delete;
    QuietOutput& operator=(const QuietOutput&) = delete;

private:
    int mOut, mErr;
};
