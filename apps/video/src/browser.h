// The file list of the player window: the toolkit's file browser over the
// base folder, showing its sub-folders and video files, with a mark on the
// row being played. The start folder is listed once on the "rombrowser"
// thread while the window shows "Reading Files".
#pragma once

#include <atomic>
#include <string>

#include <panora/dirbrowser.h>
#include <panora/filebrowser.h>
#include <panora/surface.h>

class PlayerWindow;

// The accepted suffixes, from the last '.' of a name to its end, compared
// exactly (".ts" stands twice).
inline constexpr const char* videoFileType[] = {".avi", ".mkv",  ".flv", ".ts",  ".mp4",
                                                ".ts",  ".webm", ".asf", ".mpg", ".mpeg",
                                                ".mov", ".vob",  ".3gp", ".wmv", ".pmp"};
// Whether name ends in one of them.
bool hasVideoSuffix(const char* name);

// The type of a file row that plays (folders are DIR_ENTRY_FOLDER).
inline constexpr int FILE_TYPE_VIDEO = 99;

// A row's action: a video file posts EVENT_PLAY_FILE (the window plays the
// focused row), a folder EVENT_CHDIR with its path.
class VideoFileAction : public FileAction {
public:
    VideoFileAction(const char* path, int type) : FileAction(path, type) {}
    // 0; -1 for a file whose path holds no '.'.
    int dowork(void* arg) override;
};

// True from the window's init until the loader thread has listed the start
// folder and looked for the -f file. The UI thread neither reads nor hands
// keys to the list while it is set.
extern std::atomic<bool> sLoading;

class PlayerFileBrowserMenu : public FileBrowserMenu {
public:
    // The browser over baseDir, opening at startDir (null: the base), six
    // 96-pixel rows; the marks come from the theme, then "./".
    PlayerFileBrowserMenu(const char* baseDir, const char* startDir, PlayerWindow* parent);
    ~PlayerFileBrowserMenu() override;

    // Marks row index of the folder shown now as the one played (-1: none).
    void setPlayIndex(int index);
    // With a -f file: puts the cursor on its row (at the top of the page, or
    // on the last page) and says whether it is listed.
    bool checkUserFile();
    // "No Files" for an empty folder; else the rows and the mark.
    void draw() override;

    std::string mPlayDir;
    int mPlayIndex = -1;
    KavlonSurface* mPlaySurface;
    KavlonSurface* mPauseSurface;
    PlayerWindow* mParent;
};

// The "rombrowser" thread: lists the start folder, looks for the -f file,
// clears sLoading and, when the file is there, posts EVENT_PLAY_FILE.
int prepare_file_browser_thread(void* menu);
