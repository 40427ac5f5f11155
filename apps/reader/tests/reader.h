// What the reader's tests share: pagewick's program folder as the working
// folder, and a headless screen with the reader's profile, strings, skin,
// caches and document context, its thumbnail database in the base folder.
#pragma once

#include <SDL2/SDL.h>

#include <string>

#include "headless.h"
#include "panora/bgworker.h"
#include "panora/lrucache.h"

namespace reader {

inline const std::string kBase = "/mnt/SDCARD/Books";

// pagewick's folder (skin, fonts) linked into a fresh working folder, current
// for the object's life.
class ProgramFolder {
public:
    ProgramFolder();
    ~ProgramFolder();
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

private:
    std::string mPrevious;
};

// The reader as start-up leaves it before the first window, over a fresh
// base folder; the worker is made by the test (and deleted, then the
// context released, at the end, as the program's exit does).
class Screen : public headless::ScreenTest {
protected:
    void SetUp() override;
    void TearDown() override;

    ProgramFolder mFolder;
    char* mTheme = nullptr;
};

// Runs a job as the worker does: work(), notify(), then deletes it.
void runJob(BGWorker* job);
// The size of the surface of key in cache; 0 x 0 when absent.
SDL_Point sizeIn(LRUCache& cache, const std::string& key);
// An A4 portrait PDF of one colour, written at path.
void writeA4(const std::string& path, unsigned rgb = 0xFFFFFF);

}  // namespace reader
