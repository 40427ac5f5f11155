// What choosing a row of the launcher's file browser does: enter a folder,
// take a time zone, offer an upgrade package, or launch a game.
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <panora/inputcore.h>
#include <panora/textmenu.h>
#include <statora/logger.h>

#include "portico/dialogs.h"
#include "portico/events.h"
#include "portico/filebrowser.h"
#include "portico/games/launch.h"
#include "portico/games/romfiles.h"
#include "portico/lang.h"
#include "portico/menuwindow.h"
#include "portico/progress.h"
#include "portico/settings.h"

namespace portico {

int (*cardStatvfs)(const char* path, struct statvfs* out) = ::statvfs;

CardSize measureCard(struct statvfs* info) {
    if (cardStatvfs(kUpgradeCard, info) != 0) {
        tprintf("statvfs (%s) fail, error is %s", kUpgradeCard, strerror(errno));
        return CardSize::Unreadable;
    }
    const unsigned long long total = static_cast<unsigned long long>(info->f_bsize) * info->f_blocks;
    if (total <= static_cast<unsigned long long>(kSmallestCard)) {
        tprintf("totalspace %lld\n", static_cast<long long>(total));
        return CardSize::Small;
    }
    return CardSize::Measured;
}

namespace {

// The built-in systems' picture folders by window type, 5 arcade to 14 PS.
constexpr const char* kBuiltInImageDirs[] = {
    "/mnt/SDCARD/Imgs/ARCADE/", "/mnt/SDCARD/Imgs/NEOGEO/", "/mnt/SDCARD/Imgs/FC/",  "/mnt/SDCARD/Imgs/SFC/",
    "/mnt/SDCARD/Imgs/GB/",     "/mnt/SDCARD/Imgs/MD/",     "/mnt/SDCARD/Imgs/GBA/", "/mnt/SDCARD/Imgs/MS/",
    "/mnt/SDCARD/Imgs/PCE/",    "/mnt/SDCARD/Imgs/PS/",
};
constexpr int kFirstBuiltInType = 5;

bool startsWith(const std::string& text, const char* prefix) {
    return text.compare(0, strlen(prefix), prefix) == 0;
}

// The file name without its folder and its extension.
std::string stem(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// folder/stem.png, with one slash between them.
std::string pictureIn(const std::string& folder, const std::string& path) {
    std::string picture = folder;
    if (picture.empty() || picture.back() != '/')
        picture += '/';
    return picture + stem(path) + ".png";
}

// MB free on the card, 0 when it cannot be measured or is implausibly small.
long long cardFreeMb() {
    struct statvfs info = {};
    if (measureCard(&info) != CardSize::Measured)
        return 0;
    return static_cast<long long>(static_cast<unsigned long long>(info.f_bsize) * info.f_bfree / 1048576ULL);
}

int takeTimeZone(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return STACK_CLOSE;
    unlink(kLocalTimeLink);
    // The path goes to the system call as it is, never through a shell.
    if (symlink(path.c_str(), kLocalTimeLink) != 0)
        tprintf("symlink %s fail: %s\n", kLocalTimeLink, strerror(errno));
    setTimeZone(path.substr(strlen(kZoneInfoDir), 256).c_str());
    saveSystemState(gThemePath);
    return STACK_CLOSE;
}

int offerUpgrade(const std::string& path) {
    const long long freeMb = cardFreeMb();
    if (freeMb > kUpgradeSpaceMb) {
        auto* dialog = new DialogWindow(56, 57, false, new UpgradeAction(path), nullptr);
        dialog->init();
        pushWindow(dialog);
        return 0;
    }
    const std::string text = langFormat(58, static_cast<int>(freeMb));
    snprintf(cmdbuf, sizeof cmdbuf, "%s", text.c_str());
    auto* notice = new NotifyWindow(cmdbuf, getLangStr(46), nullptr);
    notice->init();
    pushWindow(notice);
    return 0;
}

const EmuItem* emulatorFor(const std::string& path) {
    size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return nullptr;
    const char* extension = path.c_str() + dot + 1;
    for (const EmuItem& emu : gEmuList) {
        for (const std::string& listed : emu.extlist) {
            if (!listed.empty() && strncasecmp(extension, listed.c_str(), listed.size()) == 0)
                return &emu;
        }
    }
    return nullptr;
}

}  // namespace

std::string builtInImageDir(int type) {
    const int i = type - kFirstBuiltInType;
    if (i < 0 || i >= static_cast<int>(std::size(kBuiltInImageDirs)))
        return std::string();
    return kBuiltInImageDirs[i];
}

int UpgradeAction::dowork(void*) {
    return tryupgrade(mPath.c_str());
}

int FileAction::dowork(void* row) {
    if (mFileType == DIR_ENTRY_FOLDER) {
        postDirChange(mPath.c_str(), kPushFailed);
        return 0;
    }
    if (mFileType != DIR_ENTRY_FILE)
        return 0;
    if (startsWith(mPath, kZoneInfoDir))
        return takeTimeZone(mPath);
    if (mPath.find('.') == std::string::npos) {
        tprintf("openfile_action no suffix %s\n", mPath.c_str());
        return -1;
    }
    auto* item = static_cast<TextMenuItemProvider*>(row);
    const std::string label = item ? item->getLabel() : mPath.substr(mPath.rfind('/') + 1);
    if (strncasecmp(label.c_str(), "kavlon_", 7) == 0)
        return offerUpgrade(mPath);

    const int type = getFileType(mPath.c_str());
    if (type > 0) {
        const std::string image = pictureIn(builtInImageDir(type), mPath);
        return defemu_loadrom_internal(label.c_str(), mPath.c_str(), image.c_str(), type, nullptr, "", "",
                                       "");
    }
    const EmuItem* emu = emulatorFor(mPath);
    if (!emu)
        return 0;
    const std::string image = pictureIn(emu->imgpath, mPath);
    return emu_loadrom_internal(label.c_str(), const_cast<EmuItem*>(emu), mPath.c_str(), image.c_str(), 23,
                                nullptr, -1);
}

}  // namespace portico
