// Directory listings for the file browsers: DirBrowser turns the entries of
// a directory into list rows (through the program's row maker, file_handler
// by default), keeps them ordered (folders first, then by label), remembers
// the path from the browser's base down to the current directory and keeps
// the listings of recently visited directories cached, so going back up
// reads nothing. CountNumber counts the files of a tree through a filter.
//
// The rows of a listing are TextMenuItem pointers held as void pointers (the
// lists' row type); a listing and its rows belong to the browser until it
// lets the listing go (the cache trimmed, dropped by LoadDir or freeCache,
// or the browser destroyed). What letting go does is a parameter too: a
// browser whose listings another thread may still be reading hands them on
// instead of deleting them (see panora/filebrowser.h).
#ifndef PANORA_DIRBROWSER_H
#define PANORA_DIRBROWSER_H

#include <functional>
#include <string>
#include <vector>

#include "panora/action.h"
#include "panora/export.h"

class TextMenuItem;

// The kinds a row maker is asked for, and the type of a folder row's
// FileAction (programs give their file rows their own types, below 102).
enum {
    DIR_ENTRY_FILE = 101,
    DIR_ENTRY_FOLDER = 102,
};

// Rows one listing holds at most; the cache is trimmed past kCachedRowsMax
// rows in all (keeping the two newest listings).
inline constexpr int kListingRowsMax = 20000;
inline constexpr int kCachedRowsMax = 40000;

// The action of a file row: the entry's full path and its type, which
// orders the rows (higher types first). Programs derive their own, with the
// dowork that opens the file or enters the folder.
class PANORA_API FileAction : public Action {
public:
    // An action of window type -1; a null path is "".
    FileAction(const char* path, int type);
    ~FileAction() override;
    // Logs that it should not be called and returns 0: the program's own
    // action does the work.
    int dowork(void* arg) override;

    std::string mPath;
    int mFileType;
};

// One cached listing: the directory it was made for and its rows.
struct MenuCache {
    std::string path;
    std::vector<void*>* rows;
};

class PANORA_API DirBrowser {
public:
    // file_filter's and file_handler's types (panora/hooks.h).
    using Filter = bool (*)(const char* name, const char* path);
    using Handler = TextMenuItem* (*)(const char* name, const char* path, int kind);
    // What loaddir makes each row with: a Handler, or a maker that carries
    // more (the launcher's applies its filter first).
    using RowHandler = std::function<TextMenuItem*(const char* name, const char* path, int kind)>;
    // Lists dir into rows (with its ".." row when allowDotDot) and returns
    // what loaddir returns.
    using RowMaker = std::function<int(std::vector<void*>* rows, const char* dir, bool allowDotDot)>;
    // Takes a listing the browser lets go: its rows and their vector.
    using Release = std::function<void(std::vector<void*>* rows)>;

    // An empty stack and cache; rows come from loaddir with handler.
    DirBrowser(Filter filter, Handler handler);
    // Frees the cache (rows included).
    ~DirBrowser();
    DirBrowser(const DirBrowser&) = delete;
    DirBrowser& operator=(const DirBrowser&) = delete;

    // Starts over: drops the cache, makes the stack from base down to dir
    // and lists dir. A null dir, or one that does not lie below base (or
    // passes through ".."), lists base alone.
    std::vector<void*>* LoadDir(const char* base, const char* dir);
    // Enters path, below the current directory: the cached listing, else a
    // new one (with its ".." row).
    std::vector<void*>* ChildDir(const char* path);
    // Goes up one level (stays at the base); the cached listing, else a new
    // one. Null before the first LoadDir.
    std::vector<void*>* ParentDir();
    // A folder row's path as a directory change: ParentDir when its last
    // part is "..", else ChildDir. Every file browser changes directories
    // through here.
    std::vector<void*>* changeDir(const char* text);
    // The cached listing of path, moved to the front of the cache; null.
    std::vector<void*>* getMenu(const char* path);
    // Fewer than two directories on the stack.
    bool isBaseDir() const;
    // The last directory of the stack, null when it is empty. Valid until
    // the stack changes.
    const char* getCurrentDir() const;
    // Rows in all cached listings.
    int getItemNum() const;
    // Drops every cached listing.
    void freeCache();
    // With two or more cached listings, drops the least recently used ones
    // while more than kCachedRowsMax rows are cached and two or more are
    // left. 0.
    int clearSpace();

    // Another way of making rows (the launcher's), in place of loaddir with
    // the handler; null goes back to that.
    void setRowMaker(RowMaker maker);
    // What letting a listing go does; null: freeMenuItems and deleting the
    // vector.
    void setRelease(Release release);
    Filter filter() const { return mFilter; }
    const std::vector<std::string>& dirStack() const { return mDirStack; }
    const std::vector<MenuCache>& menuCache() const { return mMenuCache; }

    // Deletes every row of rows and empties it.
    static void freeMenuItems(std::vector<void*>* rows);
    // Lists dir into rows through handler, in order (additemsorted's): its
    // folders and regular files (links followed), at most kListingRowsMax
    // rows; folders beginning with "." are left out, ".." too unless
    // allowDotDot; files are left to the handler, and its null rows out.
    // The number of rows made; 0 when dir does not open, -1 when memory
    // runs out.
    static int loaddir(std::vector<void*>* rows, const char* dir, const RowHandler& handler,
                       bool allowDotDot);
    // Inserts row before the first row r that it does not follow: when both
    // rows have a FileAction, r's type is lower or the types are equal and
    // row's label is not after r's (strcmp); otherwise row's label is not
    // after r's. So folders come first, each group in byte order, and a
    // newer row goes before an equal one.
    static void additemsorted(std::vector<void*>* rows, TextMenuItem* row);
    // Inserts items (in their order) as additemsorted one by one would,
    // without its work per row when rows is empty and the items are of one
    // kind (all with a FileAction, or none).
    static void addItemsSorted(std::vector<void*>* rows, const std::vector<TextMenuItem*>& items);

private:
    void release(std::vector<void*>* rows);
    std::vector<void*>* listNew(const char* dir, bool allowDotDot);
    // A new listing of dir at the front of the cache, after clearSpace.
    std::vector<void*>* listCached(const char* dir, bool allowDotDot);

    std::vector<std::string> mDirStack;
    std::vector<MenuCache> mMenuCache;
    Filter mFilter;
    Handler mHandler;
    RowMaker mRowMaker;
    Release mRelease;
};

// The regular files below dir that filter accepts (all of them without a
// filter); a folder not beginning with "." adds its own count, plus 1 when
// that is 1 or more. Each folder is counted once, however many links lead
// to it. 0 when dir does not open, -1 when memory runs out.
PANORA_API int CountNumber(const std::string& dir,
                           const std::function<bool(const char*, const char*)>& filter);

#endif
