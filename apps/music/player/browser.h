// The browser, the player's base window: the music folder as the toolkit's
// file browser, its rows made by file_handler (a MusicTextMenuItem owning a
// MusicFileAction). Choosing a file asks the service to play it with its
// folder as the playing list and opens the play window; the row of the file
// playing shows the playing or paused icon and is kept in view; the
// shoulder keys skip, START pauses or resumes, MENU opens the context menu,
// SELECT the play window, and back at the base folder asks before the
// player quits. The folder is read on a thread of its own ("rombrowser").
#pragma once

#include <SDL2/SDL.h>

#include <string>

#include "panora/dirbrowser.h"
#include "panora/filebrowser.h"
#include "panora/textmenu.h"
#include "panora/window.h"

// The types of the rows' actions: folders come before files.
enum { kMusicFileRow = 100, kMusicFolderRow = DIR_ENTRY_FOLDER };

// A row's action: a folder is entered (EVENT_CHDIR with the path), a file
// played.
class MusicFileAction : public FileAction {
public:
    MusicFileAction(const char* path, int type) : FileAction(path, type) {}
    // Folder: 0 (the event posted, or "Failed to push SDL event" logged).
    // File: -1 for a path without "."; else 0, the file requested and the
    // play window opened, unless the request could not go out.
    int dowork(void* arg) override;

private:
    int playFile();
};

// A browser row: the entry's name as label, its full path, its icon (shared,
// not owned) and its action (owned). The icon is set without the toolkit's
// log line for a row with an icon: a folder of thousands of tracks would log
// a line per row.
class MusicTextMenuItem : public TextMenuItem {
public:
    MusicTextMenuItem(const char* label, const char* path, KavlonSurface* icon, MusicFileAction* action)
        : TextMenuItem(label, nullptr, action, true), mPath(path ? path : "") {
        mLabelIcon = icon;
    }
    // The playing or paused icon while the status names this row's path
    // with that state (when the icon exists), else the row's own.
    KavlonSurface* getLabelIcon() override;

    std::string mPath;
};

// The quit dialog's OK: "stop" first while a Bluetooth audio device is
// connected; 1003, which ends the player.
class QuitAction : public Action {
public:
    QuitAction() : Action(0) {}
    int dowork(void* arg) override;
};

class MusicBrowserMenu : public FileBrowserMenu {
public:
    // Over gUserPath from startDir (null: the base folder), with the long row
    // backgrounds and 6 rows.
    explicit MusicBrowserMenu(const char* startDir);
    // The file browser's keys; LEFT pages up, RIGHT down.
    int eventHandling() override;
    // The rows, or while there are none (also while loading) the hint to put
    // music files on the card.
    void draw() override;
};

class MusicAlbumWindow : public KavlonWindow {
public:
    // The browser over gUserPath, opening at startDir when it lies below it.
    explicit MusicAlbumWindow(const char* startDir);
    // Waits for the loading thread first.
    ~MusicAlbumWindow() override;

    int eventHandling() override;
    void draw() override;
    void quit() override {}
    // Starts reading the folder on the thread "rombrowser"; once.
    void init() override;
    void saveState(cJSON*) override {}
    int restoreState(cJSON*) override { return 0; }
    // After the browser changed what plays: the playing row into view.
    void refresh() override;

    MusicBrowserMenu& menu() { return mMenu; }
    // Waits for the loading thread (nothing when none runs).
    void waitForLoader();

private:
    void checkSuspend();

    MusicBrowserMenu mMenu;
    KavlonSurface* mSelectHint;
    SDL_Thread* mLoader = nullptr;
};

// The loading thread's body: reads the menu's folder, then focuses the row of
// gUserFile, else of the file playing, with the rows around it in view. 0.
int prepare_file_browser_thread(void* menu);

// The row of path among rows first .. last of menu (inclusive), -1 when none.
int findRow(FileBrowserMenu& menu, const std::string& path, int first, int last);
