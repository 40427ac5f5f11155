// The file browser: a text list of the entries of a directory below a base
// directory, made by the program's file_handler through a DirBrowser.
// Confirming a row runs its action (a folder row's action posts EVENT_CHDIR
// with its path); the back key goes up, and at the base asks the window to
// close the browser (STACK_CLOSE).
//
// Loading on another thread. The menu's UI thread is the thread that made
// it. LoadDir may run on another thread (a loader) while the UI thread draws
// and reads keys:
// - the listing is built where the UI thread cannot see it and handed over
//   whole, with its position, in one atomic store; until then the UI thread
//   sees the previous listing (none at first: getListNum() is 0);
// - on the loader, getListNum, getItemByIndex, getCurrentDir and restorePos
//   are about the loader's own listing; a restorePos there hands the listing
//   over again with that position (unless the UI thread has changed
//   directory since);
// - the program's hooks run on the loading thread; the directory stack and
//   the cache are used by one thread at a time (a directory change on the
//   UI thread waits for a running LoadDir);
// - listings the browser lets go are deleted on the UI thread, at the start
//   of its next eventHandling or draw, once it no longer shows them and no
//   EVENT_CHDIR waits in SDL's queue (such an event's path points into a
//   row), or when the menu is destroyed.
// The owner waits for a running loader before destroying the menu.
#ifndef PANORA_FILEBROWSER_H
#define PANORA_FILEBROWSER_H

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "panora/dirbrowser.h"
#include "panora/export.h"
#include "panora/textmenu.h"

class PANORA_API FileBrowserMenu : public TextMenuDrawer {
public:
    // A drawer with these row backgrounds and rows, row numbers and the
    // counter on, over a DirBrowser with the program's file_filter and
    // file_handler. A null or empty startDir opens baseDir. Reads nothing.
    FileBrowserMenu(const char* baseDir, const char* startDir, const char* focusBg, const char* normalBg,
                    int rows, int ySpace);
    ~FileBrowserMenu() override;

    // Lists the start directory (the base when there is none) from its
    // first row, and returns its rows (owned by the browser's cache).
    std::vector<void*>* LoadDir();
    // The directory shown; null before the first listing. Valid until the
    // next directory change.
    const char* getCurrentDir();

    // One code of wait_event through the list: the back key goes to the
    // parent directory (EVENT_CHDIR) or, at the base, gives STACK_CLOSE; an
    // EVENT_CHDIR event enters its data1 path (the parent for a path ending
    // in ".."); after either the list shows rows from its first; a row's
    // action answering 1 or 2 gives EVENT_CHDIR; other codes pass.
    int eventHandling() override;
    // Row index of the listing shown (a TextMenuItemProvider pointer), null
    // outside it or without one.
    void* getItemByIndex(int index) override;
    void draw() override;
    int getListNum() override;
    void restorePos(int cursor, int first, int last) override;

protected:
    std::string mBaseDir;
    std::string mStartDir;
    DirBrowser mDirBrowser;
    // The listing the UI thread shows (the cache's); null before the first.
    std::vector<void*>* mCurrentItems = nullptr;

private:
    // A listing as handed over: rows, directory and position.
    struct View {
        std::vector<void*>* rows = nullptr;
        std::string dir;
        int cursor = 0, first = 0, last = 0;
        unsigned long generation = 0;
    };
    bool onUiThread() const;
    // UI thread: takes a listing handed over since.
    void adopt();
    // UI thread: deletes the listings let go that nothing may still read.
    void purge();
    void handOver(const View& view);
    // UI thread, under mBrowserLock: rows become the listing shown, from its
    // first row.
    void show(std::vector<void*>* rows);
    int goBack();
    int changeDirTo(const SDL_Event& event);
    int resetLast(int count) const;

    const std::thread::id mUiThread;
    // The stack, the cache, mGeneration and mLoaderView: one thread at a
    // time.
    std::recursive_mutex mBrowserLock;
    unsigned long mGeneration = 0;  // one more for every listing shown
    View mLoaderView;               // the loader's last listing
    std::atomic<std::vector<void*>*> mLoaderRows{nullptr};
    std::atomic<View*> mHandedOver{nullptr};
    std::string mCurrentDir;
    bool mHolding = false;  // the UI thread is inside eventHandling or draw
    std::mutex mRetireLock;
    std::vector<std::vector<void*>*> mRetired;
};

#endif
