#include "mediaview/skin.h"

#include "mediaview/profile.h"
#include "panora/hooks.h"
#include "panora/lang.h"
#include "panora/skin.h"

KavlonSurface* gIconPhoto = nullptr;

namespace {

KavlonSurface* load(const char* name) {
    return name ? LoadKavlonSurface(gThemePath, "./", name) : nullptr;
}

}  // namespace

void initDefLang() {
    const MediaProfile& profile = mediaProfile();
    gDefaultStringList.insert(gDefaultStringList.end(), profile.strings,
                              profile.strings + profile.stringCount);
}

void init_skin() {
    const MediaProfile& profile = mediaProfile();
    init_shared_skin();
    delete gIconBack;
    gIconBack = load(profile.backIcon);
    delete gBackground;
    gBackground = load(profile.background);
    delete gIconPhoto;
    gIconPhoto = load(profile.rowIcon);
}

void uninit_skin() {
    // The shared skin's release deletes the background and back icon the
    // globals hold, the viewer's own included.
    uninit_shared_skin();
    delete gIconPhoto;
    gIconPhoto = nullptr;
}
