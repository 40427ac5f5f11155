#include "reader.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "documents.h"
#include "mediaview/thumbdb.h"
#include "pagewick.h"
#include "testsupport/sandbox.h"

namespace reader {

void Screen::SetUp() {
    start(bookProfile(), kBase);
    ASSERT_EQ(openThumbDB(kBase), 0);
}

SDL_Point sizeIn(LRUCache& cache, const std::string& key) {
    auto* surface = static_cast<SDL_Surface*>(cache.get(key));
    return surface ? SDL_Point{surface->w, surface->h} : SDL_Point{0, 0};
}

void writeA4(const std::string& path, unsigned rgb) {
    sandbox::makeDirs(std::filesystem::path(path).parent_path());
    EXPECT_TRUE(documents::writePdf(path, {documents::a4(rgb)})) << path;
}

}  // namespace reader
