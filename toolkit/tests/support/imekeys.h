// What the keyboard tests of every program share: an action that records
// the texts it is handed, a key by its index, the focus moved onto a key
// with the direction keys, and sequences of keys pressed and chosen.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <panora/action.h>
#include <panora/imewidget.h>
#include <panora/inputcore.h>
#include <statora/keycodes.h>

namespace imekeys {

// Records the texts it is handed and gives a fixed result.
class Recorder : public Action {
public:
    Recorder(int result, std::vector<std::string>* texts) : Action(-1), mResult(result), mTexts(texts) {}
    int dowork(void* arg) override {
        mTexts->push_back(arg ? static_cast<const char*>(arg) : "(null)");
        return mResult;
    }

private:
    int mResult;
    std::vector<std::string>* mTexts;
};

inline const ImeKey* keyOf(const ImeWidget& w, int keyidx) {
    for (const ImeKey& k : w.keys())
        if (k.keyidx == keyidx)
            return &k;
    return nullptr;
}

// Moves the focus onto a key with the direction keys: down its column to
// the key's row, then along the row.
inline void focusOn(ImeWidget& w, int keyidx) {
    const ImeKey* target = keyOf(w, keyidx);
    ASSERT_NE(target, nullptr) << keyidx;
    for (int i = 0; i < 8 && w.focusedKey().rect.y != target->rect.y; ++i) w.handleKey(KEY_DOWN);
    for (int i = 0; i < 12 && w.focusedKey().keyidx != keyidx; ++i) w.handleKey(KEY_RIGHT);
    for (int i = 0; i < 12 && w.focusedKey().keyidx != keyidx; ++i) w.handleKey(KEY_LEFT);
    ASSERT_EQ(w.focusedKey().keyidx, keyidx);
}

// One step of a sequence: a key code, or a key of the keyboard chosen with
// the confirm button.
struct Step {
    bool choose;
    int value;
};
inline Step press(int code) {
    return {false, code};
}
inline Step choose(int keyidx) {
    return {true, keyidx};
}

// Runs the steps; the result of the last.
inline int run(ImeWidget& w, const std::vector<Step>& steps) {
    int result = -2;
    for (const Step& s : steps) {
        if (s.choose) {
            focusOn(w, s.value);
            result = w.handleKey(::bConfirms() ? KEY_B : KEY_A);
        } else {
            result = w.handleKey(s.value);
        }
    }
    return result;
}

}  // namespace imekeys
