// A mixer back end for tests: cards and controls live in memory, every
// value set is recorded. Link kavlonmixer_fake in place of kavlonmixer.
#pragma once

#include <vector>

namespace fakemixer {

// Forgets every card, control, value and count.
void reset();
// Adds control number `id` to `card` (the card appears with its first
// control) with `numValues` channels accepting min..max, all at 0.
void addControl(unsigned card, unsigned id, unsigned numValues, int min = 0, int max = 255);
// The current values of a control (empty when it does not exist).
std::vector<int> values(unsigned card, unsigned id);
// Number of successful value writes to a control since the last reset.
int writes(unsigned card, unsigned id);
// Opens of a card since the last reset, and how many are still open.
int opens(unsigned card);
int openNow();

}  // namespace fakemixer
