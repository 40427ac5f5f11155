// The four symbols the toolkit calls back into the program, and the rows of
// the browser.
#include <appstart/appstart.h>
#include <strings.h>

#include <cstring>

#include "browser.h"
#include "panora/hooks.h"
#include "panora/skin.h"
#include "tunedeck.h"

namespace {

const char* const kMusicSuffixes[] = {".mp3", ".wma", ".wav", ".flac", ".ape", ".dsf"};

bool hasMusicSuffix(const char* name, int (*compare)(const char*, const char*)) {
    const char* dot = name ? strrchr(name, '.') : nullptr;
    if (!dot)
        return false;
    for (const char* suffix : kMusicSuffixes)
        if (compare(dot, suffix) == 0)
            return true;
    return false;
}

}  // namespace

char* gThemePath = nullptr;

bool file_filter(const char* name, const char*) {
    return hasMusicSuffix(name, strcasecmp);
}

TextMenuItem* file_handler(const char* name, const char* path, int kind) {
    if (!name || !path)
        return nullptr;
    if (kind == DIR_ENTRY_FOLDER)
        return new MusicTextMenuItem(name, path, gIconFolder, new MusicFileAction(path, kMusicFolderRow));
    // Hidden files (names beginning with ".") are left out like hidden
    // folders; the suffix keeps its case.
    if (kind != DIR_ENTRY_FILE || name[0] == '.' || !hasMusicSuffix(name, strcmp))
        return nullptr;
    return new MusicTextMenuItem(name, path, gIconAudio, new MusicFileAction(path, kMusicFileRow));
}

void initJoyStick() {
    appstart::openJoysticks(gJoystick);
}
