// The launcher's folders: the rows of a folder listing, the folder browser
// (the toolkit's DirBrowser making its rows with the game library's loaddir
// and the launcher's file filter) and the ROM count of a folder tree. UI
// thread, like the toolkit's browser.
#pragma once

#include <string>
#include <vector>

#include <panora/dirbrowser.h>
#include <panora/hooks.h>

class TextMenuItem;

// The row of one entry of a folder listing: labelled name, owning the
// launcher's FileAction (portico/filebrowser.h) of path and kind (101 a
// file, 102 a folder), whose kind orders the rows.
TextMenuItem* makeFileRow(const char* name, const char* path, int kind);

namespace portico {

// Rows of regular files only when filter accepts them (file_filter by
// default); the browser owns its listings and their rows. Entering a child
// folder is the shared changeDir (ChildDir's steps with these rows).
class DirBrowser : public ::DirBrowser {
public:
    explicit DirBrowser(Filter filter = file_filter);

    // Starts over at dir, which becomes the base: its listing has no ".."
    // row, and ParentDir stays there, answering from the cache.
    std::vector<void*>* LoadDir(const char* dir) { return ::DirBrowser::LoadDir(dir, nullptr); }
};

}  // namespace portico

// The ROMs below dir by the game library's counting rule (count_filter),
// however deep the paths; -1 only when memory runs out.
int CountNumber(std::string dir);
