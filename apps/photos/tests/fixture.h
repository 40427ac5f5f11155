// What the core's tests share: the book reader's numbers as a second profile
// (its pages stand in as plain picture files), the program's folder, picture
// files made on the spot and the caches emptied between tests.
#pragma once

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "mediatest.h"
#include "mediaview/profile.h"
#include "panora/bgworker.h"

namespace fixture {

// The reader's grid, thumbnail sides, settings file and keys; its sources
// are decoded pictures that are not kept.
const MediaProfile& pagesProfile();

// Each core test runs under both profiles.
struct ProfileParam {
    const char* name;
    const MediaProfile& (*profile)();
};
extern const ProfileParam kProfiles[2];
void PrintTo(const ProfileParam& param, std::ostream* out);
std::string profileName(const testing::TestParamInfo<ProfileParam>& info);

// glimlens's program folder (skin, fonts) linked into a fresh working folder,
// current for the object's life; lang/ is its own. A skin image named by
// without is left out.
class ProgramFolder : public mediatest::ProgramFolder {
public:
    explicit ProgramFolder(const std::string& path = "/tmp/glimlens-program", const std::string& without = "")
        : mediatest::ProgramFolder(GLIMLENS_FOLDER, path, without) {}
};

// A w x h picture of one colour (0xAARRGGBB) saved at path, as JPEG when the
// path ends in ".jpg" or ".jpeg", else as PNG; parent folders are made.
void writePicture(const std::string& path, int w, int h, Uint32 argb);

using mediatest::runJob;

// The first row of path in gThumbDB: its size in bytes and sides (-1 without a row).
struct Row {
    int size = -1;
    int width = -1;
    int height = -1;
    std::string bytes;
};
Row firstRow(const std::string& path);

}  // namespace fixture
