// The fake mixer (KAVLON_MIXER=fake:STATE): cards and controls kept in the
// text file STATE, read and rewritten under a lock at every call, so a test
// or another process sets the cards and reads back every value set:
//
//   open-now N                     mixers opened and not yet closed
//   card C opens N                 a card and its successful opens
//   control C ID MIN MAX WRITES VALUE...
//                                  a control: its range, the number of
//                                  values set, and one value per channel
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kavlonmixer {

struct FakeControl {
    int min = 0;
    int max = 0;
    int writes = 0;
    std::vector<int> values;
};

struct FakeCard {
    int opens = 0;
    std::map<unsigned, FakeControl> controls;
};

struct FakeMixerState {
    int openNow = 0;
    std::map<unsigned, FakeCard> cards;
};

// A missing file reads as no cards; false when it cannot be read or is not
// a state.
bool readFakeMixerState(const std::string& path, FakeMixerState* state);
// Changes the state file under its lock (created when missing).
bool editFakeMixerState(const std::string& path, const std::function<void(FakeMixerState&)>& edit);

}  // namespace kavlonmixer
