#include "console.h"

#include <cstdarg>

namespace xqv {

namespace {

Console& current() {
    static Console use;
    return use;
}

void printTo(FILE* stream, const char* format, va_list args) {
    if (!stream)
        return;
    vfprintf(stream, format, args);
    fflush(stream);
}

}  // namespace

const Console& console() {
    return current();
}

ConsoleScope::ConsoleScope(Console use) : previous_(current()) {
    current() = std::move(use);
}

ConsoleScope::~ConsoleScope() {
    current() = std::move(previous_);
}

void printOut(const char* format, ...) {
    va_list args;
    va_start(args, format);
    printTo(console().out, format, args);
    va_end(args);
}

void printErr(const char* format, ...) {
    va_list args;
    va_start(args, format);
    printTo(console().err, format, args);
    va_end(args);
}

void note(const char* format, ...) {
    const auto& record = console().diagnostic;
    if (!record)
        return;
    char text[512];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    record(text);
}

}  // namespace xqv
