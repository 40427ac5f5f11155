// The browser, the program's main window: the folders and files of the
// current folder as the toolkit's file browser list, each file row with its
// small icon, or as a grid of thumbnails. The folder is read on a thread of
// its own ("rombrowser") while the window draws; thumbnails come from the
// background jobs (mediaview/thumbs.h).
#ifndef MEDIAVIEW_BROWSER_H
#define MEDIAVIEW_BROWSER_H

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <atomic>
#include <string>

#include "mediaview/grid.h"
#include "mediaview/profile.h"
#include "panora/dirbrowser.h"
#include "panora/filebrowser.h"
#include "panora/textmenu.h"
#include "panora/window.h"

// Row and action types: a folder entry and its rows (DIR_ENTRY_FOLDER), a
// file entry (DIR_ENTRY_FILE), and the action type of a file row.
enum {
    kPictureRow = 98,
    kFileEntry = DIR_ENTRY_FILE,
    kFolderRow = DIR_ENTRY_FOLDER,
};

// The browser's window type.
enum { WIN_PHOTO_BROWSER_WINDOW = 0 };

// A browser row: a folder (type 102) or a file (101) with its path.
class PhotoTextMenuItem : public TextMenuItem {
public:
    // icon is the row's default icon (not owned); the row owns its action
    // when ownsAction is set.
    PhotoTextMenuItem(const char* label, const char* path, int type, KavlonSurface* icon, Action* action,
                      bool ownsAction);
    ~PhotoTextMenuItem() override;

    // A folder's icon; a file's list icon when it is made (its texture
    // promoted from the caches), else the default icon while the icon is
    // asked for. UI thread.
    KavlonSurface* getLabelIcon() override;
    // The middle part of the list icon a row shows (the profile's size);
    // null while the default icon stands in.
    SDL_Rect* getLabelIconDisplayRect() override;
    bool isFolder() const { return mType == kFolderRow; }

    std::string mPath;
    int mType;
    SDL_Rect* mDisplayRect = nullptr;

private:
    bool mShowsIcon = false;
};

// Opens a row: a file full-screen (through the profile), a folder by the
// file browser's EVENT_CHDIR.
class PhotoFileAction : public FileAction {
public:
    PhotoFileAction(const char* path, int type) : FileAction(path, type) {}
    // 0; -1 for a file path without '.'.
    int dowork(void* arg) override;
};

class PhotoBrowserMenu : public FileBrowserMenu {
public:
    // Over the base folder and a start folder below it (null: the base).
    PhotoBrowserMenu(const char* base, const char* start);
    ~PhotoBrowserMenu() override;

    int eventHandling() override;
    void draw() override;

    // Grid (the list's cursor as the grid's, pos when not negative) or list
    // (the grid's cursor as the list's, pos when not negative).
    void setGridMode(bool grid, int pos);
    // Reads the folder (on the loading thread); the grid starts at its first
    // cell.
    void RestoreDir();
    int getCount();
    int getPos();
    // Puts list and grid on row i (nothing outside the list).
    void updateCurrentPos(int i);
    // The next or previous file row, round the list, moving the cursor there;
    // null when the folder holds none.
    PhotoTextMenuItem* nextItem();
    PhotoTextMenuItem* previousItem();
    // Row index of the listing shown; null outside it.
    PhotoTextMenuItem* rowAt(int index);
    // Drops every row of the files in sRemovedFiles (which empties), the
    // list's and the grid's cursors kept on a row.
    void handleFileRemoved();
    // The loading thread has read the folder (the grid takes it at the next
    // frame or key).
    bool isLoaded() const { return mLoaded; }

    GridLayoutManager* mGridLayout = nullptr;
    KavlonSurface* mGridFolderIcon = nullptr;
    KavlonSurface* mGridPhotoIcon = nullptr;
    KavlonSurface* mGridSelectedBG = nullptr;
    KavlonSurface* mGridNormalBG = nullptr;

private:
    // The grid takes a listing read on the loading thread (UI thread).
    void syncGrid();
    PhotoTextMenuItem* step(int direction, const char* log);
    std::atomic<bool> mGridReset{false};
    std::atomic<bool> mLoaded{false};
};

class PhotoBrowserWindow : public KavlonWindow {
public:
    // The browser over gUserPath from startDir (null: the base folder).
    explicit PhotoBrowserWindow(const char* startDir);
    // Waits for the folder's loading thread first.
    ~PhotoBrowserWindow() override;

    int eventHandling() override { return mMenu.eventHandling(); }
    void draw() override;
    void quit() override {}
    // Starts reading the folder on the thread "rombrowser".
    void init() override;
    void saveState(cJSON*) override {}
    int restoreState(cJSON*) override { return 0; }
    void refresh() override {}

    virtual PhotoTextMenuItem* nextItem() { return mMenu.nextItem(); }
    virtual PhotoTextMenuItem* previousItem() { return mMenu.previousItem(); }
    virtual int getItemCount() { return mMenu.getCount(); }
    virtual int getSelectedPos() { return mMenu.getPos(); }

    PhotoBrowserMenu mMenu;

private:
    SDL_Thread* mLoader = nullptr;
};

// The browser the rows' full-screen views step through; null without one.
extern PhotoBrowserWindow* sPhotoBrowserWindow;

// Cell painters and what follows the cells, for profiles: the middle of the
// thumbnail cut to the cell (a folder's icon with its name below), and the
// focus frame centred on the focused cell.
void paintCroppedCell(PhotoBrowserMenu& menu, const GridCell& cell);
void drawFocusFrameCentred(PhotoBrowserMenu& menu, const SDL_Rect* focusedCell);

// The code points of text that fit a label of width (the toolkit's measure
// of 9/10 of width less 20), 0 when all of it fits; the third argument is not
// read.
int getTruncateLen2(TTF_Font* font, const char* text, int unused, int width);
// text as a label of width: cut, with "...", when it does not fit.
std::string fitLabel(TTF_Font* font, const std::string& text, int width);
// The text after the last '/' of path (all of it without one).
std::string fileNameOf(const std::string& path);

#endif
