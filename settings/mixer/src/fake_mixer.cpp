// The fake mixer: every card and control lives in the state file.
#include <errno.h>

#include <map>
#include <memory>

#include "kavlonmixer/fake.h"
#include "mixer_backend.h"

namespace kavlonmixer {
namespace {

FakeControl* findControl(FakeMixerState& s, unsigned card, unsigned id) {
    auto c = s.cards.find(card);
    if (c == s.cards.end())
        return nullptr;
    auto ctl = c->second.controls.find(id);
    return ctl == c->second.controls.end() ? nullptr : &ctl->second;
}

class FakeMixerControl : public mixer_ctl {
public:
    FakeMixerControl(std::string path, unsigned card, unsigned id)
        : path_(std::move(path)), card_(card), id_(id) {}

    unsigned numValues() override {
        FakeMixerState s;
        const FakeControl* ctl = readFakeMixerState(path_, &s) ? find(s) : nullptr;
        return ctl ? static_cast<unsigned>(ctl->values.size()) : 0;
    }

    int setValue(unsigned index, int value) override {
        int result = -EIO;
        editFakeMixerState(path_, [&](FakeMixerState& s) {
            FakeControl* ctl = find(s);
            if (!ctl || index >= ctl->values.size() || value < ctl->min || value > ctl->max) {
                result = -EINVAL;
                return;
            }
            ctl->values[index] = value;
            ++ctl->writes;
            result = 0;
        });
        return result;
    }

private:
    FakeControl* find(FakeMixerState& s) { return findControl(s, card_, id_); }

    std::string path_;
    unsigned card_;
    unsigned id_;
};

class FakeMixer : public mixer {
public:
    FakeMixer(std::string path, unsigned card) : path_(std::move(path)), card_(card) {}
    ~FakeMixer() override {
        editFakeMixerState(path_, [](FakeMixerState& s) { --s.openNow; });
    }

    mixer_ctl* control(unsigned id) override {
        FakeMixerState s;
        if (!readFakeMixerState(path_, &s) || !findControl(s, card_, id))
            return nullptr;
        std::unique_ptr<FakeMixerControl>& ctl = controls_[id];
        if (!ctl)
            ctl = std::make_unique<FakeMixerControl>(path_, card_, id);
        return ctl.get();
    }

private:
    std::string path_;
    unsigned card_;
    std::map<unsigned, std::unique_ptr<FakeMixerControl>> controls_;
};

class FakeBackend : public MixerBackend {
public:
    explicit FakeBackend(std::string path) : path_(std::move(path)) {}

    mixer* open(unsigned card) override {
        bool present = false;
        editFakeMixerState(path_, [&](FakeMixerState& s) {
            auto found = s.cards.find(card);
            if (found == s.cards.end())
                return;
            present = true;
            ++found->second.opens;
            ++s.openNow;
        });
        return present ? new FakeMixer(path_, card) : nullptr;
    }

private:
    std::string path_;
};

}  // namespace

std::unique_ptr<MixerBackend> makeFakeMixer(const std::string& path, std::string* error) {
    if (path.empty()) {
        *error = "the fake mixer needs a state file (fake:FILE)";
        return nullptr;
    }
    return std::make_unique<FakeBackend>(path);
}

}  // namespace kavlonmixer
