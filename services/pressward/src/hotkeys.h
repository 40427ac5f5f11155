// The on-screen display's shortcut: the hot-key table of the pad's keys and
// the up to four keys that, held together and released again, ask the
// display daemon for its panel.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <array>
#include <atomic>
#include <string_view>

namespace pressward {

// The virtual pad's key codes of the table (312 and 313 stand for the
// analogue L2 and R2 axes).
inline constexpr int kKeyA = 305;
inline constexpr int kKeyB = 304;
inline constexpr int kKeyX = 308;
inline constexpr int kKeyY = 307;
inline constexpr int kKeyL = 310;
inline constexpr int kKeyR = 311;
inline constexpr int kKeyL2 = 312;
inline constexpr int kKeyR2 = 313;
inline constexpr int kKeySelect = 314;
inline constexpr int kKeyStart = 315;
inline constexpr int kKeyMenu = 316;

struct HotKeyName {
    int code;
    const char* name;
};
// The table's rows, in their order.
inline constexpr HotKeyName kHotKeyNames[] = {
    {kKeyMenu, "MENU"}, {kKeySelect, "SELECT"}, {kKeyStart, "START"}, {kKeyA, "A"},
    {kKeyB, "B"},       {kKeyX, "X"},           {kKeyY, "Y"},         {kKeyL2, "L2"},
    {kKeyR2, "R2"},     {kKeyL, "L"},           {kKeyR, "R"},
};
inline constexpr size_t kHotKeyCount = sizeof kHotKeyNames / sizeof kHotKeyNames[0];

// Up to four key codes; 0 where a name is missing or not one of the table.
using Shortcut = std::array<int, 4>;

// The code of a key name of the table, or 0.
int hotKeyCode(std::string_view name);

// The shortcut a "/tmp/kavlon_osd/hotkeyshow" text names: split at '+'
// into at most four names (the search for each '+' begins at the second
// character of its part, a line end at the end is not part of the last
// name); "OFF" and every unknown name give 0.
Shortcut parseShortcut(std::string_view text);

// Doubled presses of one key ("MENU+MENU") count when they are at most this
// far apart.
inline constexpr int64_t kDoublePressMs = 600;

class HotKeys {
public:
    // What one key change did.
    struct Update {
        bool countChanged = false;  // the number of held keys changed
        int held = 0;               // the number of held keys now
        bool showPanel = false;     // the shortcut was released: ask for the panel
    };

    // A key (or an analogue trigger as its key) is held (`value` non-zero)
    // or released: a press is the change from released to held, and keeps
    // its time. Keys outside the table change nothing but may complete the
    // shortcut's release.
    Update update(int code, int value, int64_t nowMs);

    void setShortcut(const Shortcut& keys);
    Shortcut shortcut() const;
    int heldCount() const;

private:
    struct Row {
        std::atomic<int> held{0};
        // The last four presses, newest first (0: none).
        std::atomic<int64_t> presses[4] = {};
    };
    int rowOf(int code) const;
    bool shortcutHeld(const Shortcut& keys) const;

    Row rows_[kHotKeyCount];
    // The four codes, 16 bits each, so a reader never sees half of a new
    // shortcut.
    std::atomic<uint64_t> shortcut_{0};
    std::atomic<bool> recognised_{false};
    std::atomic<int> lastCount_{0};
};

}  // namespace pressward
