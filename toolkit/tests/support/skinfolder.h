// A working folder laid out as a toolkit program's own folder, with a
// generated skin ("skin/...") and font ("regular.ttf", "full.ttf"),
// made current for the life of the object and left again afterwards.
// "skin/" is the folder's own, holding one link per generated image: a test
// may add images there, and replaces a generated one by removing its link
// first (images::savePng does), never by writing through it.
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
