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
    // The fonts and each generated image are links into the build tree;
    // "skin/" itself is the folder's own, so the images a test adds stay in
    // its sandbox instead of landing in the skin every test shares.
    std::string skin = skinDir.empty() ? defaultSkinDir() : skinDir;
    auto link = [](const std::string& from, const std::string& to) {
        std::error_code error;
        std::filesystem::create_symlink(from, to, error);
        EXPECT_FALSE(error) << to << ": " << error.message();
    };
    for (const char* entry : {"regular.ttf", "full.ttf"}) link(skin + "/" + entry, mPath + "/" + entry);
    sandbox::makeDirs(mPath + "/skin");
    std::error_code error;
    for (const auto& image : std::filesystem::directory_iterator(skin + "/skin", error))
        link(image.path().string(), mPath + "/skin/" + image.path().filename().string());
    EXPECT_FALSE(error) << skin << "/skin: " << error.message();
    EXPECT_EQ(chdir(mPath.c_str()), 0) << mPath;
}

ProgramFolder::~ProgramFolder() {
    if (!mPrevious.empty()) {
        EXPECT_EQ(chdir(mPrevious.c_str()), 0);
    }
}

}  // namespace skinfolder
