// What the reader's tests share: pagewick's program folder as the working
// folder, and the core set up with the reader's profile on a headless
// screen (mediatest.h), over a fresh base folder.
#pragma once

#include <SDL2/SDL.h>

#include <string>

#include "mediatest.h"
#include "panora/lrucache.h"

namespace reader {

inline const std::string kBase = "/mnt/SDCARD/Books";

// pagewick's folder (skin, fonts) linked into a fresh working folder, current
// for the object's life.
class ProgramFolder : public mediatest::ProgramFolder {
public:
    ProgramFolder() : mediatest::ProgramFolder(PAGEWICK_FOLDER, "/tmp/pagewick-program") {}
};

// The reader as start-up leaves it before the first window, its thumbnail
// database open in the base folder.
class Screen : public mediatest::BrowserScreen {
protected:
    void SetUp() override;

    ProgramFolder mFolder;
};

using mediatest::runJob;
// The size of the surface of key in cache; 0 x 0 when absent.
SDL_Point sizeIn(LRUCache& cache, const std::string& key);
// An A4 portrait PDF of one colour, written at path.
void writeA4(const std::string& path, unsigned rgb = 0xFFFFFF);

}  // namespace reader
