// The launcher's file browser: the storage walk ("/mnt/", or the card of
// another platform's layout) and the time-zone chooser below
// "/usr/share/zoneinfo". It is the shared directory browser (the launcher's
// DirBrowser: its path stack, listing cache and row maker loaddir) under a
// list of the launcher's family that draws six rows of 96 px with an icon
// each and changes directories itself; the window only hears of it when the
// user leaves the base directory (60). A file row's FileAction opens the
// file (a game, an upgrade package, a time zone), a folder row's posts
// EVENT_CHDIR with its path. UI thread, apart from the first listing, which
// the owner may load on a worker before the browser is first drawn.
#pragma once

#include <sys/statvfs.h>

#include <string>
#include <vector>

#include <panora/dirbrowser.h>
#include <panora/listmenu.h>
#include <panora/surface.h>

#include "portico/folders.h"

namespace portico {

// The time zones a zone file lies below, and the link the system reads.
inline constexpr const char* kZoneInfoDir = "/usr/share/zoneinfo/";
inline constexpr const char* kLocalTimeLink = "/tmp/localtime";
// Where an upgrade package's free space is measured, and what it needs
// (MB, exclusive).
inline constexpr const char* kUpgradeCard = "/mnt/SDCARD";
inline constexpr long long kUpgradeSpaceMb = 499;
// A card whose size is no more than this is not measured (0 MB free).
inline constexpr long long kSmallestCard = 268435455;

// The free space of the card (statvfs by default; tests give their own).
extern int (*cardStatvfs)(const char* path, struct statvfs* out);
// The card measured through cardStatvfs into info: Unreadable (logged
// "statvfs (%s) fail, error is %s"), Small (no more than kSmallestCard,
// logged "totalspace %lld") or Measured.
enum class CardSize { Unreadable, Small, Measured };
CardSize measureCard(struct statvfs* info);

// The picture folders of the built-in systems' games by file type (7 FC to
// 14 PS); "" for another type.
std::string builtInImageDir(int type);

// The action of a file browser row: the toolkit's (full path, 101 a file or
// 102 a folder) with the launcher's dowork.
class FileAction : public ::FileAction {
public:
    using ::FileAction::FileAction;

    // row is the browser row (a TextMenuItem labelled with the file name).
    // A folder posts EVENT_CHDIR with its path (0). A file:
    // - an existing regular file below kZoneInfoDir becomes the time zone:
    //   kLocalTimeLink links to it, the zone (its path below the folder) is
    //   stored and the settings saved; 60, also for a zone file that is gone;
    // - a path without '.': -1;
    // - a name beginning with "kavlon_" (any case): an upgrade package; with
    //   more than kUpgradeSpaceMb free, the upgrade dialog (its OK hands the
    //   path to the start scripts), else the "SD space low" notice; 0;
    // - a built-in system's game: launched with its picture path (62);
    // - a game of the first emulator of gEmuList listing its extension:
    //   launched with that emulator (62);
    // - anything else: 0.
    int dowork(void* row) override;
};

// The upgrade dialog's OK: tryupgrade with its own copy of the package path.
class UpgradeAction : public Action {
public:
    explicit UpgradeAction(std::string path) : Action(-1), mPath(std::move(path)) {}
    int dowork(void*) override;
    std::string mPath;
};

class FileBrowserMenu : public ListMenu {
public:
    // Rows this browser shows at once, and their height.
    static constexpr int kRows = 6;
    static constexpr int kRowHeight = 96;

    // Shoulder paging and wrap-around on, side paging off, focused; the
    // images of the theme; no listing yet. The owner sets the area and loads
    // the first listing (LoadDir).
    explicit FileBrowserMenu(const char* baseDir);
    ~FileBrowserMenu() override;

    // Starts over at the base directory: its listing becomes the rows, from
    // the first. The count of rows. May run on a worker before the first
    // draw.
    int LoadDir();

    // The codes of wait_event (see the .cpp's table): the back key leaves
    // the directory (60 at the base), EVENT_CHDIR changes it; after either
    // the rows show from the first.
    int eventHandling() override;
    // The focused row's action with the row; -1 without one, and for a
    // negative result.
    int select() override;
    void* getItemByIndex(int index) override;
    void draw() override;
    int getListNum() override;

    const std::string& baseDir() const { return mBaseDir; }
    DirBrowser& dirBrowser() { return mDirBrowser; }
    void setShadowFocused(bool on) { mShadowFocused = on; }

    // The icon of a row: the folder icon for a folder, the game icon for a
    // file, the plain file icon for a zone file and for anything else.
    KavlonSurface* iconOf(void* row) const;

    std::vector<KavlonSurface*> mTypeIcons;  // 0 "skin/ic-game.png", 1 "skin/ic-folder.png"
    KavlonSurface* mFileIcon = nullptr;
    KavlonSurface* mFocusBg = nullptr;
    KavlonSurface* mNormalBg = nullptr;

private:
    int leaveDir(bool atBaseCloses);
    void show(std::vector<void*>* rows);

    std::string mBaseDir;
    DirBrowser mDirBrowser;
    std::vector<void*>* mCurrentItems = nullptr;  // the cache's
    bool mShadowFocused = false;
};

}  // namespace portico
