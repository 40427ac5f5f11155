// The fake mixer as tests use it: KAVLON_MIXER names a state file of this
// process, which these calls set and read.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "kavlonmixer/fake.h"

namespace fakemixer {

inline const std::string kStatePath = "/tmp/fakemixer.state";

inline kavlonmixer::FakeMixerState state() {
    kavlonmixer::FakeMixerState s;
    if (!kavlonmixer::readFakeMixerState(kStatePath, &s))
        ADD_FAILURE() << "unreadable fake mixer state " << kStatePath;
    return s;
}

// Selects the fake mixer for this process and forgets every card, control,
// value and count.
inline void reset() {
    setenv("KAVLON_MIXER", ("fake:" + kStatePath).c_str(), 1);
    if (!kavlonmixer::editFakeMixerState(kStatePath, [](kavlonmixer::FakeMixerState& s) { s = {}; }))
        ADD_FAILURE() << "cannot write fake mixer state " << kStatePath;
}

// Adds control number `id` to `card` (the card appears with its first
// control) with `numValues` channels accepting min..max, all at 0.
inline void addControl(unsigned card, unsigned id, unsigned numValues, int min = 0, int max = 255) {
    kavlonmixer::editFakeMixerState(kStatePath, [&](kavlonmixer::FakeMixerState& s) {
        kavlonmixer::FakeControl& ctl = s.cards[card].controls[id];
        ctl = {};
        ctl.min = min;
        ctl.max = max;
        ctl.values.assign(numValues, 0);
    });
}

// The current values of a control (empty when it does not exist).
inline std::vector<int> values(unsigned card, unsigned id) {
    kavlonmixer::FakeMixerState s = state();
    auto c = s.cards.find(card);
    if (c == s.cards.end() || !c->second.controls.count(id))
        return {};
    return c->second.controls[id].values;
}

// Number of successful value writes to a control since the last reset.
inline int writes(unsigned card, unsigned id) {
    kavlonmixer::FakeMixerState s = state();
    auto c = s.cards.find(card);
    return c == s.cards.end() || !c->second.controls.count(id) ? 0 : c->second.controls[id].writes;
}

// Opens of a card since the last reset, and how many are still open.
inline int opens(unsigned card) {
    kavlonmixer::FakeMixerState s = state();
    auto c = s.cards.find(card);
    return c == s.cards.end() ? 0 : c->second.opens;
}
inline int openNow() {
    return state().openNow;
}

}  // namespace fakemixer
