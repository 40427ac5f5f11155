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
    return statora::parseStateLines(text, [&](const std::string& word, std::istream& words) {
        if (word == "open-now")
            return static_cast<bool>(words >> s->openNow);
        if (word == "card") {
            unsigned number;
            std::string opens;
            int count;
            if (!(words >> number >> opens >> count) || opens != "opens")
                return false;
            s->cards[number].opens = count;
            return true;
        }
        if (word == "control") {
            unsigned number, id;
            FakeControl ctl;
            if (!(words >> number >> id >> ctl.min >> ctl.max >> ctl.writes))
                return false;
            for (int v; words >> v;) ctl.values.push_back(v);
            s->cards[number].controls[id] = ctl;
            return true;
        }
        return false;
    });
}

const statora::StateFormat<FakeMixerState> kFormat = {parse, format};

}  // namespace

bool readFakeMixerState(const std::string& path, FakeMixerState* state) {
    return statora::readState(path, kFormat, state);
}

bool editFakeMixerState(const std::string& path, const std::function<void(FakeMixerState&)>& edit) {
    return statora::editState(path, kFormat, edit);
}

}  // namespace kavlonmixer
