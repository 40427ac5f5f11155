#include "panora/dirbrowser.h"

#include <dirent.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <new>
#include <set>
#include <utility>

#include <statora/logger.h>

#include "panora/textmenu.h"

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};
using OpenDir = std::unique_ptr<DIR, DirCloser>;

FileAction* fileActionOf(TextMenuItem* row) {
    Action* action = row->getAction();
    return action ? dynamic_cast<FileAction*>(action) : nullptr;
}

// Whether a row (its FileAction and label) goes before r.
bool goesBefore(const FileAction* action, const std::string& label, TextMenuItem* r) {
    const FileAction* other = fileActionOf(r);
    std::string otherLabel = r->getLabel();
    if (action && other) {
        return other->mFileType < action->mFileType ||
               (other->mFileType == action->mFileType && strcmp(label.c_str(), otherLabel.c_str()) <= 0);
    }
    return strcmp(label.c_str(), otherLabel.c_str()) <= 0;
}

// Whether dir is base or a directory below it, and the part of dir after
// base. A ".." on the way could lead above base.
bool liesBelow(const std::string& base, const std::string& dir, std::string& rest) {
    if (base.empty() || dir.compare(0, base.size(), base) != 0)
        return false;
    if (base.back() != '/' && dir.size() > base.size() && dir[base.size()] != '/')
        return false;
    rest = dir.substr(base.size());
    size_t at = 0;
    while (at < rest.size()) {
        size_t end = rest.find('/', at);
        if (end == std::string::npos)
            end = rest.size();
        if (rest.compare(at, end - at, "..") == 0)
            return false;
        at = end + 1;
    }
    return true;
}

// Whether the last part of a path is "..": "..", ".../..", with or without
// one "/" after it.
bool endsInParent(std::string text) {
    if (!text.empty() && text.back() == '/')
        text.pop_back();
    if (text == "..")
        return true;
    return text.size() > 2 && text.compare(text.size() - 3, 3, "/..") == 0;
}

// Calls each(name, st) for the entries of an open directory that stat
// (links followed) can examine, until it returns false.
template <class Each>
void forEachEntry(DIR* d, Each each) {
    while (dirent* entry = readdir(d)) {
        struct stat st;
        if (fstatat(dirfd(d), entry->d_name, &st, 0) == 0 && !each(entry->d_name, st))
            return;
    }
}

struct Counter {
    const std::function<bool(const char*, const char*)>& filter;
    std::set<std::pair<dev_t, ino_t>> entered;
};

// Folders deeper than this below the counted one are not entered (a bound
// beside the set of folders entered, which ends link loops).
constexpr int kCountDepthMax = 64;

int countBelow(const std::string& dir, Counter& counter, int depth = 0) {
    if (depth > kCountDepthMax)
        return 0;
    OpenDir d(opendir(dir.c_str()));
    if (!d)
        return 0;
    struct stat self;
    if (fstat(dirfd(d.get()), &self) == 0 && !counter.entered.insert({self.st_dev, self.st_ino}).second)
        return 0;
    int total = 0;
    std::string path;
    forEachEntry(d.get(), [&](const char* name, const struct stat& st) {
        path.assign(dir).append("/").append(name);
        if (S_ISREG(st.st_mode)) {
            if (!counter.filter || counter.filter(name, path.c_str()))
                ++total;
        } else if (S_ISDIR(st.st_mode) && name[0] != '.') {
            int sub = countBelow(path, counter, depth + 1);
            total += sub + (sub >= 1 ? 1 : 0);
        }
        return true;
    });
    return total;
}

}  // namespace

FileAction::FileAction(const char* path, int type) : Action(-1), mPath(path ? path : ""), mFileType(type) {}

FileAction::~FileAction() = default;

int FileAction::dowork(void*) {
    tprintf("FileAction::dowork, should not be called here\n");
    return 0;
}

DirBrowser::DirBrowser(Filter filter, Handler handler) : mFilter(filter), mHandler(handler) {}

DirBrowser::~DirBrowser() {
    freeCache();
}

void DirBrowser::setRowMaker(RowMaker maker) {
    mRowMaker = std::move(maker);
}

void DirBrowser::setRelease(Release release) {
    mRelease = std::move(release);
}

void DirBrowser::release(std::vector<void*>* rows) {
    if (mRelease) {
        mRelease(rows);
        return;
    }
    freeMenuItems(rows);
    delete rows;
}

std::vector<void*>* DirBrowser::listNew(const char* dir, bool allowDotDot) {
    auto* rows = new std::vector<void*>;
    if (mRowMaker)
        mRowMaker(rows, dir, allowDotDot);
    else
        loaddir(rows, dir, mHandler, allowDotDot);
    return rows;
}

std::vector<void*>* DirBrowser::LoadDir(const char* base, const char* dir) {
    std::string baseDir = base ? base : "";
    freeCache();
    mDirStack.clear();
    mDirStack.push_back(baseDir);

    std::string rest;
    std::vector<void*>* rows;
    if (!dir || !liesBelow(baseDir, dir, rest)) {
        rows = listNew(baseDir.c_str(), false);
    } else {
        // The stack from base down, one entry per part of the rest.
        std::string running = baseDir;
        size_t at = 0;
        while (at < rest.size()) {
            size_t end = rest.find('/', at);
            if (end == std::string::npos)
                end = rest.size();
            if (end > at) {
                running.append("/").append(rest, at, end - at);
                mDirStack.push_back(running);
            }
            at = end + 1;
        }
        for (size_t i = 0; i < mDirStack.size(); ++i)
            tprintf("dir %d %s\n", static_cast<int>(i), mDirStack[i].c_str());
        rows = listNew(dir, mDirStack.size() >= 2);
    }
    mMenuCache.push_back({mDirStack.back(), rows});
    return rows;
}

std::vector<void*>* DirBrowser::listCached(const char* dir, bool allowDotDot) {
    clearSpace();
    std::vector<void*>* rows = listNew(dir, allowDotDot);
    mMenuCache.insert(mMenuCache.begin(), {dir, rows});
    return rows;
}

std::vector<void*>* DirBrowser::ChildDir(const char* path) {
    if (!path)
        return nullptr;
    // path may lie in a row of a listing the trim lets go.
    std::string dir = path;
    mDirStack.push_back(dir);
    if (std::vector<void*>* rows = getMenu(dir.c_str()))
        return rows;
    std::vector<void*>* rows = listCached(dir.c_str(), true);
    tprintf("childdir %s return %p\n", dir.c_str(), static_cast<void*>(rows));
    return rows;
}

std::vector<void*>* DirBrowser::ParentDir() {
    if (mDirStack.empty())
        return nullptr;
    if (mDirStack.size() >= 2)
        mDirStack.pop_back();
    std::string dir = mDirStack.back();
    if (std::vector<void*>* rows = getMenu(dir.c_str()))
        return rows;
    std::vector<void*>* rows = listCached(dir.c_str(), mDirStack.size() >= 2);
    tprintf("parentdir %s return %p\n", dir.c_str(), static_cast<void*>(rows));
    return rows;
}

std::vector<void*>* DirBrowser::changeDir(const char* text) {
    if (!text)
        return nullptr;
    return endsInParent(text) ? ParentDir() : ChildDir(text);
}

std::vector<void*>* DirBrowser::getMenu(const char* path) {
    if (!path)
        return nullptr;
    auto found = std::find_if(mMenuCache.begin(), mMenuCache.end(),
                              [path](const MenuCache& entry) { return entry.path == path; });
    if (found == mMenuCache.end())
        return nullptr;
    std::rotate(mMenuCache.begin(), found, found + 1);
    tprintf("found menu for %s\n", path);
    return mMenuCache.front().rows;
}

bool DirBrowser::isBaseDir() const {
    return mDirStack.size() < 2;
}

const char* DirBrowser::getCurrentDir() const {
    return mDirStack.empty() ? nullptr : mDirStack.back().c_str();
}

int DirBrowser::getItemNum() const {
    size_t total = 0;
    for (const MenuCache& entry : mMenuCache) total += entry.rows ? entry.rows->size() : 0;
    return static_cast<int>(total);
}

void DirBrowser::freeCache() {
    std::vector<MenuCache> dropped;
    dropped.swap(mMenuCache);
    for (MenuCache& entry : dropped) release(entry.rows);
}

int DirBrowser::clearSpace() {
    while (mMenuCache.size() >= 2 && getItemNum() > kCachedRowsMax) {
        std::vector<void*>* rows = mMenuCache.back().rows;
        mMenuCache.pop_back();
        release(rows);
    }
    return 0;
}

void DirBrowser::freeMenuItems(std::vector<void*>* rows) {
    if (!rows)
        return;
    for (void* row : *rows) delete static_cast<TextMenuItem*>(row);
    rows->clear();
}

int DirBrowser::loaddir(std::vector<void*>* rows, const char* dir, const RowHandler& handler,
                        bool allowDotDot) {
    if (!rows || !dir)
        return 0;
    OpenDir d(opendir(dir));
    if (!d) {
        tprintf("loaddir %s %d\n", dir, 0);
        return 0;
    }
    std::vector<TextMenuItem*> made;
    try {
        std::string path;
        forEachEntry(d.get(), [&](const char* name, const struct stat& st) {
            int kind;
            if (S_ISDIR(st.st_mode)) {
                if (!*name || (name[0] == '.' && !(allowDotDot && strcmp(name, "..") == 0)))
                    return true;
                kind = DIR_ENTRY_FOLDER;
            } else if (S_ISREG(st.st_mode)) {
                kind = DIR_ENTRY_FILE;
            } else {
                return true;
            }
            if (static_cast<int>(made.size()) >= kListingRowsMax)
                return false;
            path.assign(dir).append("/").append(name);
            TextMenuItem* row = handler ? handler(name, path.c_str(), kind) : nullptr;
            if (!row)
                return true;
            try {
                made.push_back(row);
            } catch (...) {
                delete row;
                throw;
            }
            return true;
        });
        addItemsSorted(rows, made);
    } catch (const std::bad_alloc&) {
        // What is not in the listing yet goes.
        for (TextMenuItem* row : made) {
            if (std::find(rows->begin(), rows->end(), static_cast<void*>(row)) == rows->end())
                delete row;
        }
        tprintf("loaddir %s: out of memory\n", dir);
        return -1;
    }
    tprintf("loaddir %s %d\n", dir, static_cast<int>(made.size()));
    return static_cast<int>(made.size());
}

void DirBrowser::additemsorted(std::vector<void*>* rows, TextMenuItem* row) {
    if (!rows || !row)
        return;
    const FileAction* action = fileActionOf(row);
    std::string label = row->getLabel();
    auto at = std::find_if(rows->begin(), rows->end(),
                           [&](void* r) { return goesBefore(action, label, static_cast<TextMenuItem*>(r)); });
    rows->insert(at, static_cast<void*>(row));
}

void DirBrowser::addItemsSorted(std::vector<void*>* rows, const std::vector<TextMenuItem*>& items) {
    if (!rows)
        return;
    bool typed = false, untyped = false;
    for (TextMenuItem* item : items) {
        if (item)
            (fileActionOf(item) ? typed : untyped) = true;
    }
    if (!rows->empty() || (typed && untyped)) {
        for (TextMenuItem* item : items) additemsorted(rows, item);
        return;
    }
    // One at a time, each row goes before the first that does not come
    // strictly before it: the rows end up in that order, equal ones newest
    // first. So one stable sort of the newest-first sequence.
    struct Key {
        TextMenuItem* row;
        int type;
        std::string label;
    };
    std::vector<Key> keys;
    keys.reserve(items.size());
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!*it)
            continue;
        const FileAction* action = fileActionOf(*it);
        keys.push_back({*it, action ? action->mFileType : 0, (*it)->getLabel()});
    }
    std::stable_sort(keys.begin(), keys.end(), [typed](const Key& a, const Key& b) {
        if (typed && a.type != b.type)
            return a.type > b.type;
        return strcmp(a.label.c_str(), b.label.c_str()) < 0;
    });
    rows->reserve(keys.size());
    for (const Key& key : keys) rows->push_back(key.row);
}

int CountNumber(const std::string& dir, const std::function<bool(const char*, const char*)>& filter) {
    try {
        Counter counter{filter, {}};
        return countBelow(dir, counter);
    } catch (const std::bad_alloc&) {
        tprintf("CountNumber %s: out of memory\n", dir.c_str());
        return -1;
    }
}
