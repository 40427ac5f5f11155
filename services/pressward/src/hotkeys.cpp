#include "hotkeys.h"

namespace pressward {

int hotKeyCode(std::string_view name) {
    for (const HotKeyName& key : kHotKeyNames) {
        if (name == key.name)
            return key.code;
    }
    return 0;
}

Shortcut parseShortcut(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    Shortcut keys = {};
    size_t start = 0;
    for (size_t n = 0; n < keys.size() && start < text.size(); ++n) {
        size_t plus = text.find('+', start + 1);
        if (plus == std::string_view::npos)
            plus = text.size();
        keys[n] = hotKeyCode(text.substr(start, plus - start));
        start = plus + 1;
    }
    return keys;
}

int HotKeys::rowOf(int code) const {
    for (size_t i = 0; i < kHotKeyCount; ++i) {
        if (kHotKeyNames[i].code == code)
            return static_cast<int>(i);
    }
    return -1;
}

void HotKeys::setShortcut(const Shortcut& keys) {
    uint64_t packed = 0;
    for (size_t i = 0; i < keys.size(); ++i) packed |= static_cast<uint64_t>(keys[i] & 0xffff) << (16 * i);
    shortcut_.store(packed);
}

Shortcut HotKeys::shortcut() const {
    const uint64_t packed = shortcut_.load();
    Shortcut keys;
    for (size_t i = 0; i < keys.size(); ++i) keys[i] = static_cast<int>((packed >> (16 * i)) & 0xffff);
    return keys;
}

int HotKeys::heldCount() const {
    int count = 0;
    for (const Row& row : rows_) count += row.held.load() != 0;
    return count;
}

bool HotKeys::shortcutHeld(const Shortcut& keys) const {
    for (int code : keys) {
        if (code == 0)
            continue;
        const int row = rowOf(code);
        if (row < 0 || rows_[row].held.load() == 0)
            return false;
    }
    // A doubled key must have been pressed again soon enough.
    if (keys[0] != 0 && keys[0] == keys[1]) {
        const int row = rowOf(keys[0]);
        const std::atomic<int64_t>* presses = rows_[row].presses;
        if (presses[0].load() - presses[1].load() > kDoublePressMs)
            return false;
        if (keys[2] == keys[0] && presses[1].load() - presses[2].load() > kDoublePressMs)
            return false;
    }
    return true;
}

HotKeys::Update HotKeys::update(int code, int value, int64_t nowMs) {
    const int row = rowOf(code);
    if (row >= 0) {
        Row& r = rows_[row];
        const int was = r.held.exchange(value);
        if (value != 0 && was == 0) {
            for (size_t i = 3; i > 0; --i) r.presses[i].store(r.presses[i - 1].load());
            r.presses[0].store(nowMs);
        }
    }

    Update result;
    result.held = heldCount();
    result.countChanged = lastCount_.exchange(result.held) != result.held;

    const Shortcut keys = shortcut();
    if (keys == Shortcut{}) {
        recognised_.store(false);
        return result;
    }
    if (recognised_.load()) {
        if (result.held == 0) {
            result.showPanel = true;
            for (Row& r : rows_) r.held.store(0);
            recognised_.store(false);
        }
        return result;
    }
    if (shortcutHeld(keys))
        recognised_.store(true);
    return result;
}

}  // namespace pressward
