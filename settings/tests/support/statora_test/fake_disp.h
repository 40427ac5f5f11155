// The fake display driver selected for the life of this object: a fresh
// state file, named in KAVLON_DISP, that the test sets and reads back (the
// code under test may run in this process or in a program it starts).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "statora/disp_fake.h"

namespace statora_test {

class FakeDisp {
public:
    explicit FakeDisp(std::string path = "/tmp/fake_disp.state") : path_(std::move(path)) {
        ::unlink(path_.c_str());
        const char* old = getenv("KAVLON_DISP");
        hadPrevious_ = old != nullptr;
        previous_ = old ? old : "";
        setenv("KAVLON_DISP", ("fake:" + path_).c_str(), 1);
    }
    ~FakeDisp() {
        if (hadPrevious_)
            setenv("KAVLON_DISP", previous_.c_str(), 1);
        else
            unsetenv("KAVLON_DISP");
    }
    FakeDisp(const FakeDisp&) = delete;
    FakeDisp& operator=(const FakeDisp&) = delete;

    const std::string& path() const { return path_; }

    statora::FakeDispState state() const {
        statora::FakeDispState s;
        if (!statora::readFakeDispState(path_, &s))
            ADD_FAILURE() << "unreadable fake display state " << path_;
        return s;
    }
    void edit(const std::function<void(statora::FakeDispState&)>& change) {
        if (!statora::editFakeDispState(path_, change))
            ADD_FAILURE() << "cannot write fake display state " << path_;
    }

    // How the driver answers.
    void setOpenFails(bool fails) {
        edit([&](statora::FakeDispState& s) { s.openFails = fails; });
    }
    void failRequests(const std::set<unsigned long>& requests) {
        edit([&](statora::FakeDispState& s) { s.failing = requests; });
    }
    void setBrightness(int brightness) {
        edit([&](statora::FakeDispState& s) { s.brightness = brightness; });
    }

    // What it was asked.
    std::vector<statora::FakeDispCall> calls() const { return state().calls; }
    std::vector<int> closed() const { return state().closed; }
    std::vector<unsigned long> requests() const {
        std::vector<unsigned long> out;
        for (const statora::FakeDispCall& c : calls()) out.push_back(c.request);
        return out;
    }
    void clearCalls() {
        edit([](statora::FakeDispState& s) { s.calls.clear(); });
    }

private:
    std::string path_;
    bool hadPrevious_ = false;
    std::string previous_;
};

}  // namespace statora_test
