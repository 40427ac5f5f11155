#include <sstream>

#include "kavlonmixer/fake.h"
#include "statora/statefile.h"

namespace kavlonmixer {
namespace {

std::string format(const FakeMixerState& s) {
    std::ostringstream out;
    out << "open-now " << s.openNow << '\n';
    for (const auto& [number, card] : s.cards) {
        out << "card " << number << " opens " << card.opens << '\n';
        for (const auto& [id, ctl] : card.controls) {
            out << "control " << number << ' ' << id << ' ' << ctl.min << ' ' << ctl.max << ' ' << ctl.writes;
            for (int v : ctl.values) out << ' ' << v;
            out << '\n';
        }
    }
    return out.str();
}

bool parse(const std::string& text, FakeMixerState* s) {
    *s = FakeMixerState{};
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string word;
        if (!(words >> word))
            continue;
        if (word == "open-now") {
            if (!(words >> s->openNow))
                return false;
        } else if (word == "card") {
            unsigned number;
            std::string opens;
            int count;
            if (!(words >> number >> opens >> count) || opens != "opens")
                return false;
            s->cards[number].opens = count;
        } else if (word == "control") {
            unsigned number, id;
            FakeControl ctl;
            if (!(words >> number >> id >> ctl.min >> ctl.max >> ctl.writes))
                return false;
            for (int v; words >> v;) ctl.values.push_back(v);
            s->cards[number].controls[id] = ctl;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

bool readFakeMixerState(const std::string& path, FakeMixerState* state) {
    std::string text;
    return statora::readStateFile(path, &text) && parse(text, state);
}

bool editFakeMixerState(const std::string& path, const std::function<void(FakeMixerState&)>& edit) {
    return statora::editStateFile(path, [&](std::string& text) {
        FakeMixerState state;
        if (!parse(text, &state))
            return false;
        edit(state);
        text = format(state);
        return true;
    });
}

}  // namespace kavlonmixer
