// A child process whose command line starts with a chosen program name (as
// a daemon started under that path would show in /proc), running until the
// object goes.
#pragma once

#include <memory>
#include <string>

#include "testsupport/background.h"

class NamedProcess {
public:
    // Waits until /proc shows the name as the child's argv[0].
    explicit NamedProcess(const std::string& argv0);
    int pid() const { return mChild->pid(); }

private:
    std::unique_ptr<sandbox::Background> mChild;
};
