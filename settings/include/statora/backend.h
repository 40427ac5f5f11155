// Device back ends chosen by name at run time.
//
// Every family of device access that the host does not have (the display
// driver, the virtual pad, the mixer, the 2D engine, a radio's test channel,
// ...) is one interface with a table of named back ends. An environment
// variable of the family names the back end to use, optionally followed by a
// colon and an argument for it:
//
//     KAVLON_DISP=fake:/tmp/disp.state     KAVLON_PAD=record:/tmp/pad.log
//
// Without the variable (or with it empty) the table's first entry is used:
// by convention the real device, so a device build needs no set-up. The
// recording and virtual back ends are part of the same binaries, so one
// program runs on the device, in the tests and on the simulated device.
//
// Header only and free of the project's libraries, so that programs that link
// nothing of the project (the factory tools, the input daemon) use it too.
#pragma once

#include <stdlib.h>

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace statora {

// A back end's name and its argument, as written in the variable.
struct BackendChoice {
    std::string name;
    std::string arg;
};

inline BackendChoice parseBackendChoice(std::string_view value) {
    BackendChoice choice;
    size_t colon = value.find(':');
    choice.name = std::string(value.substr(0, colon));
    if (colon != std::string_view::npos)
        choice.arg = std::string(value.substr(colon + 1));
    return choice;
}

// One entry of a family's table. `make` builds the back end for the argument
// (empty when none was given); it returns null, with a reason in `error`,
// when it cannot.
template <class Interface>
struct Backend {
    const char* name;
    std::unique_ptr<Interface> (*make)(const std::string& arg, std::string* error);
};

// Builds the back end `value` names ("name" or "name:arg"; empty: the first
// entry). Null with a reason in `error` for an unknown name or a back end
// that cannot be made.
template <class Interface, size_t N>
std::unique_ptr<Interface> makeBackendFor(std::string_view value, const Backend<Interface> (&table)[N],
                                          std::string* error) {
    static_assert(N > 0, "a family needs at least one back end");
    BackendChoice choice = parseBackendChoice(value);
    if (choice.name.empty())
        choice.name = table[0].name;
    std::string why;
    for (const Backend<Interface>& entry : table) {
        if (choice.name != entry.name)
            continue;
        std::unique_ptr<Interface> made = entry.make(choice.arg, &why);
        if (!made && error)
            *error = "back end \"" + choice.name + "\" cannot be made" + (why.empty() ? "" : ": " + why);
        return made;
    }
    if (error) {
        std::string known;
        for (const Backend<Interface>& entry : table)
            known += (known.empty() ? "" : ", ") + std::string(entry.name);
        *error = "unknown back end \"" + choice.name + "\" (known: " + known + ")";
    }
    return nullptr;
}

// The back end the variable `variable` names.
template <class Interface, size_t N>
std::unique_ptr<Interface> makeBackend(const char* variable, const Backend<Interface> (&table)[N],
                                       std::string* error) {
    const char* value = getenv(variable);
    std::unique_ptr<Interface> made = makeBackendFor(value ? value : "", table, error);
    if (!made && error)
        *error = std::string(variable) + ": " + *error;
    return made;
}

// A family's back end for the whole process, made on first use. When the
// variable's value has changed since (a test choosing another back end
// between cases, in one thread), the next use makes the new one; users that
// still hold the old one keep it alive. Safe to call from several threads.
template <class Interface, size_t N>
class BackendSlot {
public:
    BackendSlot(const char* variable, const Backend<Interface> (&table)[N])
        : variable_(variable), table_(table) {}

    // The current back end, or null with the reason in `error`.
    std::shared_ptr<Interface> get(std::string* error = nullptr) {
        const char* raw = getenv(variable_);
        std::string value = raw ? raw : "";
        std::lock_guard<std::mutex> lock(mutex_);
        if (!made_ || value != value_) {
            std::string why;
            current_ = makeBackendFor(value, table_, &why);
            why_ = current_ ? "" : std::string(variable_) + ": " + why;
            value_ = value;
            made_ = true;
        }
        if (!current_ && error)
            *error = why_;
        return current_;
    }

private:
    const char* variable_;
    const Backend<Interface> (&table_)[N];
    std::mutex mutex_;
    bool made_ = false;
    std::string value_;
    std::string why_;
    std::shared_ptr<Interface> current_;
};

}  // namespace statora
