// Directory rows as a program's file_handler makes them, and the folder
// trees they are made from, for the tests of the directory and file
// browsers.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "panora/dirbrowser.h"
#include "panora/surface.h"
#include "panora/textmenu.h"

namespace browserrows {

// A folder row's action: posts EVENT_CHDIR with its own path, as the
// programs' folder actions do; 0.
class FolderAction : public FileAction {
public:
    explicit FolderAction(const char* path) : FileAction(path, DIR_ENTRY_FOLDER) {}
    int dowork(void* arg) override;
};

// A file row's action (type 98): counts its runs and answers result.
class FileRowAction : public FileAction {
public:
    FileRowAction(const char* path, int result) : FileAction(path, 98), result(result) {}
    int dowork(void* arg) override;
    int result;
    int runs = 0;
};

// A row that counts its deletions in rowsDeleted.
class Row : public TextMenuItem {
public:
    Row(const char* label, KavlonSurface* icon, Action* action) : TextMenuItem(label, icon, action, true) {}
    ~Row() override;
};
extern std::atomic<int> rowsDeleted;

// Makes the rows of a directory: folders with a FolderAction, files with a
// FileRowAction answering fileResult; names that begin with "skip" get no
// row. Counts the calls, also per path.
class Maker {
public:
    TextMenuItem* make(const char* name, const char* path, int kind);
    int calls() const { return mCalls.load(); }
    int callsFor(const std::string& path);
    std::vector<std::string> names();  // every name asked for, in order
    std::atomic<int> fileResult{0};
    // Called on the maker's thread with the number of each call, first.
    std::function<void(int call)> onCall;
    // The rows' icons (the caller's; none by default).
    KavlonSurface* folderIcon = nullptr;
    KavlonSurface* fileIcon = nullptr;

private:
    std::atomic<int> mCalls{0};
    std::mutex mLock;
    std::map<std::string, int> mPerPath;
    std::vector<std::string> mNames;
};

// The maker behind the test program's file_handler (null: no rows) and a
// handler of DirBrowser's type calling it. Set while no loader runs.
extern std::atomic<Maker*> programMaker;
TextMenuItem* programHandler(const char* name, const char* path, int kind);

// The labels of a listing, in order.
std::vector<std::string> labels(const std::vector<void*>* rows);
// The label of a row given as the lists give them (a provider pointer).
std::string labelOf(void* row);

// Makes root afresh with the entries under it: a name ending in "/" is a
// folder, any other an empty file; parents are made as needed.
void makeTree(const std::string& root, const std::vector<std::string>& entries);
// Makes count empty files in dir, named prefix and a five-digit number.
void makeFiles(const std::string& dir, int count, const std::string& prefix = "f");

}  // namespace browserrows
