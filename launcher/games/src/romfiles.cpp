#include "portico/games/romfiles.h"

#include <dirent.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <panora/dirbrowser.h>
#include <statora/logger.h>

#include "portico/folders.h"
#include "portico/games/catalogue.h"

namespace {

struct TypeRow {
    const char* extension;  // with the dot, compared over its own length
    int type;
};
// In the order they are tried: ".gb" would take ".gba" if it came first.
constexpr TypeRow kTypes[] = {
    {".smc", 8},  {".fig", 8},  {".sfc", 8},  {".gd3", 8},  {".gd7", 8},  {".dx2", 8},
    {".bsx", 8},  {".swc", 8},  {".gen", 10}, {".md", 10},  {".smd", 10}, {".32x", 10},
    {".sms", 12}, {".rom", 12}, {".gg", 12},  {".sg", 12},  {".nes", 7},  {".fds", 7},
    {".unf", 7},  {".unif", 7}, {".gba", 11}, {".agb", 11}, {".gbz", 11}, {".pbp", 14},
    {".iso", 14}, {".cue", 14}, {".gb", 9},   {".gbc", 9},  {".pce", 13},
};

bool startsWith(const char* text, const char* prefix) {
    return strncmp(text, prefix, strlen(prefix)) == 0;
}

bool startsWithNoCase(const char* text, const char* prefix) {
    return strncasecmp(text, prefix, strlen(prefix)) == 0;
}

// Whether some emulator of the catalogue lists extension (the text after a
// name's last '.') as one of its games'.
bool claimedByAnEmulator(const char* extension) {
    for (const EmuItem& emu : gEmuList) {
        for (const std::string& listed : emu.extlist) {
            if (strncasecmp(extension, listed.c_str(), listed.size()) == 0)
                return true;
        }
    }
    return false;
}

bool isRegularFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

int getFileType(const char* name) {
    const char* extension = name ? strrchr(name, '.') : nullptr;
    if (!extension)
        return -1;
    for (const TypeRow& row : kTypes) {
        if (startsWithNoCase(extension, row.extension))
            return row.type;
    }
    return -1;
}

bool count_filter(const char* name, const char*) {
    if (startsWith(name, "[BIOS]"))
        return false;
    if (getFileType(name) > 0)
        return true;
    if (startsWith(name, "neogeo.zip") || startsWith(name, "gngeo_data.zip"))
        return false;
    const char* extension = strrchr(name, '.');
    return extension && startsWithNoCase(extension, ".zip");
}

int CountNumberInternal(std::string dir, bool (*filter)(const char* name, const char* path)) {
    return CountNumber(dir, filter);
}

bool file_filter(const char* name, const char* path) {
    if (getFileType(name) > 0)
        return true;
    if (const char* extension = strrchr(name, '.')) {
        if (claimedByAnEmulator(extension + 1))
            return true;
        if (startsWithNoCase(name, "kavlon_") && startsWithNoCase(extension, ".img"))
            return true;
    }
    if (startsWith(name, "COPYING") || startsWithNoCase(name, "LICENSE"))
        return true;
    return path && strstr(path, "/usr/share/zoneinfo");
}

int loaddir(std::vector<void*>* rows, const char* dir, bool (*filter)(const char* name, const char* path),
            int allowDotDot) {
    auto row = [filter](const char* name, const char* path, int kind) -> TextMenuItem* {
        if (kind == DIR_ENTRY_FILE && filter && !filter(name, path))
            return nullptr;
        return makeFileRow(name, path, kind);
    };
    return DirBrowser::loaddir(rows, dir, row, allowDotDot != 0);
}

bool sdcardOfOtherPlatform() {
    if (access("/sys/block/mmcblk0/mmcblk0p2", F_OK) != 0 ||
        access("/sys/block/mmcblk0/mmcblk0p1", F_OK) != 0)
        return false;
    const char* card = "/mnt/SDCARD";
    DIR* dir = opendir(card);
    if (!dir) {
        tprintf("fileExists open %s fail\n", card);
        return false;
    }
    bool found = false;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.' || !startsWithNoCase(entry->d_name, "KERNEL"))
            continue;
        if (isRegularFile(std::string(card) + "/" + entry->d_name)) {
            found = true;
            break;
        }
    }
    closedir(dir);
    return found;
}
