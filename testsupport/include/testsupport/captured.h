// What tests hand to a program's run function in place of its process's
// own: an output stream caught in memory and an argument vector.
#pragma once

#include <stdio.h>
#include <stdlib.h>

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

}  // namespace sandbox
