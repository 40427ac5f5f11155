// A working folder laid out as a toolkit program's own folder, with a
// generated skin ("skin/...") and font ("regular.ttf", "full.ttf"),
// made current for the life of the object and left again afterwards.
#pragma once

#include <string>

namespace skinfolder {

// The generated default skin's folder in the build tree.
const char* defaultSkinDir();

class ProgramFolder {
public:
    // skinDir: a generated skin's folder (a program's own, holding the
    // toolkit's images and its own); the default skin when empty.
    explicit ProgramFolder(const std::string& path = "/tmp/panora-program", const std::string& skinDir = "");
    ~ProgramFolder();
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;
    const std::string& path() const { return mPath; }

private:
    std::string mPath;
    std::string mPrevious;
};

}  // namespace skinfolder
