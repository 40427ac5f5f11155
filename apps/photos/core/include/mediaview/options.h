// The options menu over the browser and the full-screen view (switch the
// browser's mode, delete the file, its properties, the settings, quit) and
// the deletion behind it: a confirmation, then the file's database rows, the
// file and, through EVENT_FILE_REMOVED, the browser's row.
#ifndef MEDIAVIEW_OPTIONS_H
#define MEDIAVIEW_OPTIONS_H

#include <string>
#include <vector>

#include "panora/action.h"
#include "panora/dialog.h"

// A row's action calling a function with a path (its characters).
class FilePathAction : public Action {
public:
    FilePathAction(int (*fn)(void*), std::string& path) : Action(-1), mDoSth(fn), mPath(path) {}
    // -1 without a function, else its result.
    int dowork(void* arg) override;

    int (*mDoSth)(void*);
    std::string mPath;
};

// The confirmation's OK: deletes the file.
class DeleteFileAction : public Action {
public:
    explicit DeleteFileAction(std::string& path) : Action(-1), mPath(path) {}
    // Removes the file's database rows and the file; once the file is gone
    // its path joins sRemovedFiles and EVENT_FILE_REMOVED is posted (a file
    // that cannot be removed is logged and keeps its row). STACK_CLOSE.
    int dowork(void* arg) override;

    std::string mPath;
};

// The files deleted since the browser last dropped their rows.
extern std::vector<std::string> sRemovedFiles;

// The menu's functions, each giving the frame loop's code.
int change_list_mode(void*);
int do_nothing(void*);
int quit_app(void*);
int popup_remove_confirmation(void* path);
int popup_property_window(void* path);
int popup_setting_window(void*);

// The dialog's text: the translated "Delete %s?" with the path under the
// base folder, the built-in text when the translation's conversions differ.
std::string deletePrompt(const std::string& path);

// The options menu for path, with the file's own rows (deletion,
// properties) when fileEntries is set; pushed on gUIWindows, shown from the
// next frame. Returns it.
PopUpWindow* popupMenu(std::string path, bool fileEntries);

#endif
