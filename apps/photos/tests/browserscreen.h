// The browser window over a base folder the test fills, on the headless
// screen with glimlens's profile, strings, skin, caches and worker (the
// media-view core's screen test with the viewer's program folder).
#pragma once

#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>
#include <statora/keyshm.h>

#include <cstdio>
#include <string>

#include "events.h"
#include "fixture.h"
#include "glimlens.h"
#include "headless.h"
#include "mediatest.h"
#include "mediaview/app.h"
#include "mediaview/browser.h"
#include "mediaview/settings.h"
#include "mediaview/skin.h"
#include "mediaview/thumbdb.h"
#include "mediaview/thumbs.h"
#include "panora/hooks.h"
#include "panora/lang.h"
#include "panora/screen.h"
#include "panora/skin.h"
#include "panora/window.h"
#include "testsupport/background.h"
#include "testsupport/sandbox.h"

namespace browserscreen {

inline constexpr const char* kBase = "/mnt/SDCARD/Pictures";

class BrowserScreen : public mediatest::BrowserScreen {
protected:
    void SetUp() override { start(photoProfile(), kBase); }
    void pictures(int n, const std::string& folder = kBase) {
        for (int i = 0; i < n; ++i) {
            char name[32];
            snprintf(name, sizeof name, "/p%02d.png", i);
            fixture::writePicture(folder + name, 40, 30, 0xFF000000u | (static_cast<Uint32>(i) * 0x050301u));
        }
    }

    fixture::ProgramFolder mFolder;
};

}  // namespace browserscreen
