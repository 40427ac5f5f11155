#include "skinfolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "testsupport/sandbox.h"

namespace skinfolder {

const char* defaultSkinDir() {
    return PANORA_DEFAULT_SKIN_DIR;
}

ProgramFolder::ProgramFolder(const std::string& path, const std::string& skinDir) : mPath(path) {
    char previous[4096];
    if (getcwd(previous, sizeof previous))
        mPrevious = previous;
    sandbox::removeAll(mPath);
    sandbox::makeDirs(mPath);
    std::string skin = skinDir.empty() ? defaultSkinDir() : skinDir;
    for (const char* entry : {"skin", "regular.ttf", "full.ttf"}) {
        std::error_code error;
        std::filesystem::create_symlink(skin + "/" + entry, mPath + "/" + entry, error);
        EXPECT_FALSE(error) << entry << ": " << error.message();
    }
    EXPECT_EQ(chdir(mPath.c_str()), 0) << mPath;
}

ProgramFolder::~ProgramFolder() {
    if (!mPrevious.empty()) {
        EXPECT_EQ(chdir(mPrevious.c_str()), 0);
    }
}

}  // namespace skinfolder
