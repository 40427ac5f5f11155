// The mixer's back ends: each defines its own card and control behind these
// two classes, which the C interface hands out as opaque pointers.
#pragma once

#include <memory>
#include <string>

struct mixer_ctl {
    virtual ~mixer_ctl() = default;
    virtual unsigned numValues() = 0;
    virtual int setValue(unsigned id, int value) = 0;
};

struct mixer {
    virtual ~mixer() = default;
    // Owned by the mixer; null when the card has no such control.
    virtual mixer_ctl* control(unsigned id) = 0;
};

namespace kavlonmixer {

class MixerBackend {
public:
    virtual ~MixerBackend() = default;
    // The card's mixer, or null.
    virtual mixer* open(unsigned card) = 0;
};

std::unique_ptr<MixerBackend> makeAlsaMixer(const std::string& arg, std::string* error);
std::unique_ptr<MixerBackend> makeFakeMixer(const std::string& path, std::string* error);

}  // namespace kavlonmixer
