// State files: small texts that several processes share (the fake device
// back ends keep their state in them), read and rewritten whole under an
// advisory lock of the file, so that a reader never sees half a change.
#pragma once

#include <functional>
#include <istream>
#include <string>

namespace statora {

// The file's text (empty for a missing file): false when it cannot be read.
bool readStateFile(const std::string& path, std::string* text);
// Hands the file's text (empty when missing; the file is created) to `edit`
// under the lock and writes back what it leaves there when it returns true.
// False when the file cannot be read or written, or `edit` returned false.
bool editStateFile(const std::string& path, const std::function<bool(std::string& text)>& edit);

// A state text made of lines "WORD VALUES...": `line` gets each line's
// first word and the rest to read; blank lines are skipped. False as soon
// as `line` returns false.
bool parseStateLines(const std::string& text,
                     const std::function<bool(const std::string& word, std::istream& rest)>& line);

// A state kept in a state file through its own parse and format.
template <class State>
struct StateFormat {
    bool (*parse)(const std::string& text, State* state);
    std::string (*format)(const State& state);
};

// The state of a missing file is a default State.
template <class State>
bool readState(const std::string& path, const StateFormat<State>& as, State* state) {
    std::string text;
    return readStateFile(path, &text) && as.parse(text, state);
}

template <class State>
bool editState(const std::string& path, const StateFormat<State>& as,
               const std::function<void(State&)>& edit) {
    return editStateFile(path, [&](std::string& text) {
        State state;
        if (!as.parse(text, &state))
            return false;
        edit(state);
        text = as.format(state);
        return true;
    });
}

}  // namespace statora
