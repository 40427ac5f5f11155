#include "mediaview/profile.h"

namespace {
const MediaProfile* sProfile = nullptr;
}

const MediaProfile& mediaProfile() {
    return *sProfile;
}

void setMediaProfile(const MediaProfile& profile) {
    sProfile = &profile;
}
