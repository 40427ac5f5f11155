// Mixer controls over the ALSA control interface of card "hw:N".
#include <alsa/asoundlib.h>
#include <errno.h>
#include <stdio.h>

#include <memory>
#include <vector>

#include "mixer_backend.h"

namespace kavlonmixer {
namespace {

struct AlsaControl : mixer_ctl {
    snd_ctl_t* handle = nullptr;
    snd_ctl_elem_id_t* id = nullptr;
    snd_ctl_elem_info_t* info = nullptr;

    ~AlsaControl() override {
        snd_ctl_elem_info_free(info);
        snd_ctl_elem_id_free(id);
    }
    unsigned numValues() override { return snd_ctl_elem_info_get_count(info); }
    int setValue(unsigned index, int value) override;
};

struct AlsaMixer : mixer {
    snd_ctl_t* handle = nullptr;
    std::vector<std::unique_ptr<AlsaControl>> ctls;

    ~AlsaMixer() override {
        ctls.clear();
        if (handle)
            snd_ctl_close(handle);
    }
    mixer_ctl* control(unsigned index) override { return index < ctls.size() ? ctls[index].get() : nullptr; }
};

// Reads the card's element list in the driver's order; a control's number
// is its position in that list.
bool readControls(AlsaMixer* m) {
    snd_ctl_elem_list_t* list = nullptr;
    if (snd_ctl_elem_list_malloc(&list) < 0)
        return false;
    bool ok = snd_ctl_elem_list(m->handle, list) == 0;
    unsigned count = ok ? snd_ctl_elem_list_get_count(list) : 0;
    ok = ok && snd_ctl_elem_list_alloc_space(list, count) == 0 && snd_ctl_elem_list(m->handle, list) == 0;
    for (unsigned i = 0; ok && i < snd_ctl_elem_list_get_used(list); ++i) {
        auto ctl = std::make_unique<AlsaControl>();
        ctl->handle = m->handle;
        ok = snd_ctl_elem_id_malloc(&ctl->id) == 0 && snd_ctl_elem_info_malloc(&ctl->info) == 0;
        if (!ok)
            break;
        snd_ctl_elem_list_get_id(list, i, ctl->id);
        snd_ctl_elem_info_set_id(ctl->info, ctl->id);
        ok = snd_ctl_elem_info(m->handle, ctl->info) == 0;
        m->ctls.push_back(std::move(ctl));
    }
    snd_ctl_elem_list_free_space(list);
    snd_ctl_elem_list_free(list);
    return ok;
}

bool inRange(long long value, long long min, long long max) {
    return value >= min && value <= max;
}

int AlsaControl::setValue(unsigned index, int value) {
    if (index >= snd_ctl_elem_info_get_count(info))
        return -EINVAL;
    snd_ctl_elem_value_t* v = nullptr;
    if (snd_ctl_elem_value_malloc(&v) < 0)
        return -ENOMEM;
    snd_ctl_elem_value_set_id(v, id);
    // Read first so that the other channels keep their values.
    int rc = snd_ctl_elem_read(handle, v);
    if (rc == 0) {
        switch (snd_ctl_elem_info_get_type(info)) {
            case SND_CTL_ELEM_TYPE_BOOLEAN:
                snd_ctl_elem_value_set_boolean(v, index, value != 0);
                break;
            case SND_CTL_ELEM_TYPE_INTEGER:
                if (!inRange(value, snd_ctl_elem_info_get_min(info), snd_ctl_elem_info_get_max(info)))
                    rc = -EINVAL;
                snd_ctl_elem_value_set_integer(v, index, value);
                break;
            case SND_CTL_ELEM_TYPE_INTEGER64:
                if (!inRange(value, snd_ctl_elem_info_get_min64(info), snd_ctl_elem_info_get_max64(info)))
                    rc = -EINVAL;
                snd_ctl_elem_value_set_integer64(v, index, value);
                break;
            case SND_CTL_ELEM_TYPE_ENUMERATED:
                if (!inRange(value, 0, static_cast<long long>(snd_ctl_elem_info_get_items(info)) - 1))
                    rc = -EINVAL;
                snd_ctl_elem_value_set_enumerated(v, index, static_cast<unsigned>(value));
                break;
            case SND_CTL_ELEM_TYPE_BYTES:
                if (!inRange(value, 0, 255))
                    rc = -EINVAL;
                snd_ctl_elem_value_set_byte(v, index, static_cast<unsigned char>(value));
                break;
            default:
                rc = -EINVAL;
                break;
        }
    }
    if (rc == 0)
        rc = snd_ctl_elem_write(handle, v);
    snd_ctl_elem_value_free(v);
    return rc < 0 ? rc : 0;
}

class AlsaBackend : public MixerBackend {
public:
    mixer* open(unsigned card) override {
        char name[32];
        snprintf(name, sizeof name, "hw:%u", card);
        auto m = std::make_unique<AlsaMixer>();
        int rc = snd_ctl_open(&m->handle, name, 0);
        if (rc < 0) {
            m->handle = nullptr;
            fprintf(stderr, "mixer: cannot open %s: %s\n", name, snd_strerror(rc));
            return nullptr;
        }
        if (!readControls(m.get())) {
            fprintf(stderr, "mixer: cannot list the controls of %s\n", name);
            return nullptr;
        }
        return m.release();
    }
};

}  // namespace

std::unique_ptr<MixerBackend> makeAlsaMixer(const std::string&, std::string*) {
    return std::make_unique<AlsaBackend>();
}

}  // namespace kavlonmixer
