// What a test tool's run prints, caught in memory.
#pragma once

#include <stdio.h>
#include <stdlib.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace hwtest {

class MemoryOutput {
public:
    MemoryOutput() : file_(open_memstream(&data_, &size_)) {
        if (!file_)
            throw std::runtime_error("open_memstream");
    }
    ~MemoryOutput() {
        fclose(file_);
        free(data_);
    }
    MemoryOutput(const MemoryOutput&) = delete;
    MemoryOutput& operator=(const MemoryOutput&) = delete;

    FILE* file() const { return file_; }
    std::string text() {
        fflush(file_);
        return std::string(data_, size_);
    }

private:
    char* data_ = nullptr;
    size_t size_ = 0;
    FILE* file_;
};

// An argument vector of `program` and `args`, alive as long as this.
class Argv {
public:
    Argv(const std::string& program, const std::vector<std::string>& args) : strings_{program} {
        strings_.insert(strings_.end(), args.begin(), args.end());
        for (std::string& s : strings_) pointers_.push_back(s.data());
        pointers_.push_back(nullptr);
    }
    int argc() const { return static_cast<int>(strings_.size()); }
    char** argv() { return pointers_.data(); }

private:
    std::vector<std::string> strings_;
    std::vector<char*> pointers_;
};

// What a tool's run printed, and its exit status.
struct ToolRun {
    int status;
    std::string out;
};

// Calls `run(argc, argv, out)` on `program args...`, catching what it prints.
template <class Run>
ToolRun runTool(const std::string& program, const std::vector<std::string>& args, Run run) {
    MemoryOutput out;
    Argv argv(program, args);
    int status = run(argv.argc(), argv.argv(), out.file());
    return {status, out.text()};
}

}  // namespace hwtest
