// The toolkit's file browser: its codes, its back key and the hand-over of
// listings made on a loader thread (see panora/filebrowser.h).
#include "panora/filebrowser.h"

#include <statora/keyshm.h>
#include <statora/logger.h>

#include <algorithm>

#include "panora/hooks.h"
#include "panora/input.h"
#include "panora/window.h"

namespace {

// Sets a flag for the life of the object.
class Holding {
public:
    explicit Holding(bool& flag) : mFlag(flag) { mFlag = true; }
    ~Holding() { mFlag = false; }
    Holding(const Holding&) = delete;
    Holding& operator=(const Holding&) = delete;

private:
    bool& mFlag;
};

int countOf(const std::vector<void*>* rows) {
    return rows ? static_cast<int>(rows->size()) : 0;
}

void* rowOf(const std::vector<void*>* rows, int index) {
    if (!rows || index < 0 || index >= static_cast<int>(rows->size()))
        return nullptr;
    // Rows are TextMenuItems; the drawer reads them as providers.
    auto* item = static_cast<TextMenuItem*>((*rows)[static_cast<size_t>(index)]);
    return static_cast<TextMenuItemProvider*>(item);
}

// Whether an EVENT_CHDIR waits in SDL's queue (false when SDL's events are
// not running: then none can).
bool chdirWaiting() {
    int waiting = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_USEREVENT, SDL_USEREVENT);
    if (waiting <= 0)
        return false;
    std::vector<SDL_Event> events(static_cast<size_t>(waiting));
    int seen = SDL_PeepEvents(events.data(), waiting, SDL_PEEKEVENT, SDL_USEREVENT, SDL_USEREVENT);
    for (int i = 0; i < seen; ++i) {
        if (events[static_cast<size_t>(i)].user.code == EVENT_CHDIR)
            return true;
    }
    return false;
}

}  // namespace

FileBrowserMenu::FileBrowserMenu(const char* baseDir, const char* startDir, const char* focusBg,
                                 const char* normalBg, int rows, int ySpace)
    : TextMenuDrawer(focusBg, normalBg, rows, ySpace),
      mBaseDir(baseDir ? baseDir : ""),
      mStartDir(startDir ? startDir : ""),
      mDirBrowser(file_filter, file_handler),
      mUiThread(std::this_thread::get_id()) {
    mDirBrowser.setRelease([this](std::vector<void*>* let) {
        std::lock_guard<std::mutex> lock(mRetireLock);
        mRetired.push_back(let);
    });
}

FileBrowserMenu::~FileBrowserMenu() {
    delete mHandedOver.exchange(nullptr);
    mDirBrowser.setRelease(nullptr);
    for (std::vector<void*>* rows : mRetired) {
        DirBrowser::freeMenuItems(rows);
        delete rows;
    }
}

bool FileBrowserMenu::onUiThread() const {
    return std::this_thread::get_id() == mUiThread;
}

void FileBrowserMenu::adopt() {
    if (mHolding)
        return;
    View* view = mHandedOver.exchange(nullptr, std::memory_order_acquire);
    if (!view)
        return;
    mCurrentItems = view->rows;
    mCurrentDir = view->dir;
    mCursor = view->cursor;
    mFirst = view->first;
    mLast = view->last;
    delete view;
}

void FileBrowserMenu::purge() {
    std::vector<std::vector<void*>*> doomed;
    {
        std::lock_guard<std::mutex> lock(mRetireLock);
        if (mRetired.empty() || chdirWaiting())
            return;
        std::vector<void*>* loaders = mLoaderRows.load(std::memory_order_acquire);
        // What the UI thread shows and what the loader reads stay.
        auto unread = std::partition(mRetired.begin(), mRetired.end(), [&](std::vector<void*>* rows) {
            return rows == mCurrentItems || rows == loaders;
        });
        doomed.assign(unread, mRetired.end());
        mRetired.erase(unread, mRetired.end());
    }
    for (std::vector<void*>* rows : doomed) {
        DirBrowser::freeMenuItems(rows);
        delete rows;
    }
}

void FileBrowserMenu::handOver(const View& view) {
    delete mHandedOver.exchange(new View(view), std::memory_order_acq_rel);
}

int FileBrowserMenu::resetLast(int count) const {
    return count > 0 ? std::min(std::max(mRows, 1), count) - 1 : 0;
}

void FileBrowserMenu::show(std::vector<void*>* rows) {
    // A listing a loader handed over before this change is behind it.
    delete mHandedOver.exchange(nullptr, std::memory_order_acquire);
    ++mGeneration;
    mCurrentItems = rows;
    const char* dir = mDirBrowser.getCurrentDir();
    mCurrentDir = dir ? dir : "";
    ListMenu::restorePos(0, 0, resetLast(countOf(rows)));
}

std::vector<void*>* FileBrowserMenu::LoadDir() {
    std::lock_guard<std::recursive_mutex> lock(mBrowserLock);
    std::vector<void*>* rows =
        mDirBrowser.LoadDir(mBaseDir.c_str(), mStartDir.empty() ? nullptr : mStartDir.c_str());
    if (onUiThread()) {
        show(rows);
        return rows;
    }
    const char* dir = mDirBrowser.getCurrentDir();
    mLoaderView = View{rows, dir ? dir : "", 0, 0, resetLast(countOf(rows)), ++mGeneration};
    mLoaderRows.store(rows, std::memory_order_release);
    handOver(mLoaderView);
    return rows;
}

const char* FileBrowserMenu::getCurrentDir() {
    if (onUiThread()) {
        adopt();
        return mCurrentItems ? mCurrentDir.c_str() : nullptr;
    }
    std::lock_guard<std::recursive_mutex> lock(mBrowserLock);
    return mLoaderView.rows ? mLoaderView.dir.c_str() : nullptr;
}

void* FileBrowserMenu::getItemByIndex(int index) {
    if (onUiThread()) {
        adopt();
        return rowOf(mCurrentItems, index);
    }
    std::lock_guard<std::recursive_mutex> lock(mBrowserLock);
    return rowOf(mLoaderView.rows, index);
}

int FileBrowserMenu::getListNum() {
    if (onUiThread()) {
        adopt();
        return countOf(mCurrentItems);
    }
    std::lock_guard<std::recursive_mutex> lock(mBrowserLock);
    return countOf(mLoaderView.rows);
}

void FileBrowserMenu::restorePos(int cursor, int first, int last) {
    if (onUiThread()) {
        adopt();
        ListMenu::restorePos(cursor, first, last);
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(mBrowserLock);
    // The UI thread has moved on to another listing since: it keeps its own.
    if (!mLoaderView.rows || mLoaderView.generation != mGeneration)
        return;
    int n = countOf(mLoaderView.rows);
    if (cursor >= 0 && cursor < n)
        mLoaderView.cursor = cursor;
    if (first >= 0 && last >= 0 && first < n && last < n) {
        mLoaderView.first = first;
        mLoaderView.last = last;
    }
    handOver(mLoaderView);
}

void FileBrowserMenu::draw() {
    adopt();
    purge();
    Holding holding(mHolding);
    TextMenuDrawer::draw();
}

int FileBrowserMenu::goBack() {
    std::lock_guard<std::recursive_mutex> lock(mBrowserLock);
    if (mDirBrowser.isBaseDir())
        return STACK_CLOSE;
    show(mDirBrowser.ParentDir());
    return EVENT_CHDIR;
}

int FileBrowserMenu::changeDirTo(const SDL_Event& event) {
    if (!event.user.data1)
        return KEY_NONE;
    // The text may lie in the sender's row, which the cache work below may
    // let go: it is copied first.
    std::string dir = takeDirChange(event);
    tprintf("change dir %s\n", dir.c_str());
    {
        std::lock_guard<std::recursive_mutex> lock(mBrowserLock);
        show(mDirBrowser.changeDir(dir.c_str()));
    }
    tprintf("change dir return %d\n", EVENT_CHDIR);
    return EVENT_CHDIR;
}

int FileBrowserMenu::eventHandling() {
    adopt();
    purge();
    Holding holding(mHolding);
    SDL_Event event = {};
    int key = wait_event(&event);
    int code = handleEvent(key);
    const int back = GetKeyShm(&gShmInfo, MONITOR_B_CONFIRM) == 1 ? KEY_A : KEY_B;
    if (key == back && code == back)
        return goBack();
    if (key == EVENT_CHDIR && code == EVENT_CHDIR && event.type == SDL_USEREVENT &&
        event.user.code == EVENT_CHDIR)
        return changeDirTo(event);
    // The focused row's action answered a plain confirm or back.
    if (code == KEY_A || code == KEY_B)
        return EVENT_CHDIR;
    return code;
}
