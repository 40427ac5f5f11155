// What tests hand to a program's run function in place of its process's
// own: an output stream caught in memory and an argument vector; and code
// run in a child process of its own, its standard output caught.
#pragma once

#include <stdio.h>
#include <stdlib.h>

#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace sandbox {

// A stream whose text the test reads; text() may be called while other
// threads still write to it.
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
    std::string text() const {
        flockfile(file_);
        fflush(file_);
        std::string text(data_ ? data_ : "", size_);
        funlockfile(file_);
        return text;
    }

private:
    // Before file_: open_memstream sets them.
    char* data_ = nullptr;
    size_t size_ = 0;
    FILE* file_;
};

// An argument vector (argv[0] the program, then a null pointer), alive as
// long as this.
class Argv {
public:
    explicit Argv(std::vector<std::string> words) : words_(std::move(words)) {
        for (std::string& word : words_) pointers_.push_back(word.data());
        pointers_.push_back(nullptr);
    }
    Argv(std::initializer_list<std::string> words) : Argv(std::vector<std::string>(words)) {}
    Argv(const std::string& program, const std::vector<std::string>& args)
        : Argv(withProgram(program, args)) {}
    Argv(const Argv&) = delete;
    Argv& operator=(const Argv&) = delete;

    int argc() const { return static_cast<int>(words_.size()); }
    char** argv() { return pointers_.data(); }

private:
    static std::vector<std::string> withProgram(const std::string& program,
                                                const std::vector<std::string>& args) {
        std::vector<std::string> words{program};
        words.insert(words.end(), args.begin(), args.end());
        return words;
    }

    std::vector<std::string> words_;
    std::vector<char*> pointers_;
};

// Runs `body` in a forked child whose standard output goes to a pipe; the
// child ends with status 0 when `body` returns, and SIGALRM ends it after
// 20 seconds unless `body` sets an alarm of its own. Its status (128 +
// signal number when a signal ended it; -1 when it could not be run) and
// what it wrote to standard output.
struct ChildRun {
    int status = -1;
    std::string out;
};
ChildRun runInChild(const std::function<void()>& body);

}  // namespace sandbox
