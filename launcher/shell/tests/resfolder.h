// The launcher's folders as on the device, for tests: it runs from
// /tmp/portico/bin, so its resources "../res/" are /tmp/portico/res, which
// holds links to the generated built-in theme (its fonts, each image, each
// sound). "skin/" and "sound/" are the folder's own: a test removes or adds
// an image there without touching the build tree.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "testsupport/sandbox.h"

namespace resfolder {

inline const std::string kBin = "/tmp/portico/bin";
inline const std::string kRes = "/tmp/portico/res";

// The generated built-in theme in the build tree.
inline std::string builtInDir() {
    return PORTICO_RES_DIR;
}

inline void link(const std::string& target, const std::string& path) {
    std::error_code error;
    std::filesystem::create_symlink(target, path, error);
    EXPECT_FALSE(error) << path << ": " << error.message();
}

// Lays the folders out anew and makes the launcher's bin/ current.
inline void make() {
    sandbox::removeAll("/tmp/portico");
    sandbox::makeDirs(kBin);
    sandbox::makeDirs(kRes);
    const std::string from = builtInDir();
    for (const char* font : {"regular.ttf", "full.ttf"}) link(from + "/" + font, kRes + "/" + font);
    for (const char* sub : {"skin", "sound"}) {
        sandbox::makeDirs(kRes + "/" + sub);
        for (const auto& entry : std::filesystem::directory_iterator(from + "/" + sub))
            link(entry.path().string(), kRes + "/" + sub + "/" + entry.path().filename().string());
    }
    EXPECT_EQ(chdir(kBin.c_str()), 0);
}

}  // namespace resfolder
