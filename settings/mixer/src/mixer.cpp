// The C interface, on the back end KAVLON_MIXER names.
#include <errno.h>
#include <stdio.h>

#include "kavlonmixer/mixer.h"
#include "mixer_backend.h"
#include "statora/backend.h"

namespace {

const statora::Backend<kavlonmixer::MixerBackend> kMixerBackends[] = {
    {"alsa", kavlonmixer::makeAlsaMixer},
    {"fake", kavlonmixer::makeFakeMixer},
};

statora::BackendSlot sBackend("KAVLON_MIXER", kMixerBackends);

}  // namespace

// The C interface is the library's only export.
#pragma GCC visibility push(default)
extern "C" {

struct mixer* mixer_open(unsigned int card) {
    std::string why;
    std::shared_ptr<kavlonmixer::MixerBackend> backend = sBackend.get(&why);
    if (!backend) {
        fprintf(stderr, "mixer: %s\n", why.c_str());
        return nullptr;
    }
    return backend->open(card);
}

void mixer_close(struct mixer* mixer) {
    delete mixer;
}

struct mixer_ctl* mixer_get_ctl(struct mixer* mixer, unsigned int id) {
    return mixer ? mixer->control(id) : nullptr;
}

unsigned int mixer_ctl_get_num_values(struct mixer_ctl* ctl) {
    return ctl ? ctl->numValues() : 0;
}

int mixer_ctl_set_value(struct mixer_ctl* ctl, unsigned int id, int value) {
    return ctl ? ctl->setValue(id, value) : -EINVAL;
}

}  // extern "C"
#pragma GCC visibility pop
