// Editing which catalogue entries the icon tabs Games, Bests and Apps show.
// The tab's popup offers "Edit" (change_to_editor_mode, event 47); the tab
// window (TabMenuWindow::openEditingMode, askToSaveEditing and
// closeEditingMode, defined with this) then replaces the tab's content with
// the editing grid: every entry
// of the tab's catalogue list, shown or not, with a check box that confirm
// toggles (the icon menu's editor slot). The back key asks "Save"; both
// answers send event 46, on which the tab window closes the grid and builds
// the tab anew. The check marks are the entries' show flags: closing the
// grid writes them into the show.json of each entry's catalogue folder,
// which the next catalogue load reads. Cancel puts back the flags the grid
// opened with and writes nothing. Every other way the grid goes (a style or
// theme change, a storage event, the window's quit) saves, as the grid's
// destructor saves through its editor. UI thread only.
#pragma once

#include <string>
#include <vector>

#include <panora/listmenu.h>

#include "portico/games/catalogue.h"
#include "portico/iconmenu.h"

namespace portico {

// The question.
inline constexpr int kSaveTitle = 93;
inline constexpr int kSaveQuestion = 161;
// The file beside the entries of each catalogue folder.
inline constexpr const char* kShowConfFile = "show.json";

// The editing grid of a tab kind (TAB_GAMES, TAB_BESTS, TAB_APPS): the
// Games tab's grid and items of style 1 for every entry of gEmuList,
// gBestEmuList or gAppList in list order, and its editor. Null for any
// other kind.
IconMenu* makeEditingGrid(int contentstr);
// Pushes the "Save" question onto gWinList: OK runs save_modification,
// Cancel cancel_modification.
void askSaveModification();
// Deletes the tab's content (the editing grid) and sets it to null: after
// a Cancel the grid's flags are put back first and nothing is written, else
// its editor saves.
void closeEditingGrid(ListMenu*& content);

}  // namespace portico

// The check marks of an editing grid over one catalogue list: an item's
// mark is its entry's show flag. It keeps the flags the list had when it was
// made, for a Cancel.
template <class Entry>
class CatalogueEditor : public EditorProvider {
public:
    explicit CatalogueEditor(std::vector<Entry>* list);

    bool isItemChecked(IconMenuItem* item) override;
    // 0 becomes 1, anything else 0.
    void switchItemCheckState(IconMenuItem* item) override;
    // Groups the entries by catalogue folder (exact texts, in order of
    // first appearance, entries in list order) and writes each folder's
    // show.json with all its entries ("show" 1 or 0). Nothing after
    // discard().
    void save() override;
    // Puts the flags back as they were when the editor was made.
    void discard() override;

private:
    std::vector<Entry>* mList;
    std::vector<int> mOpenedWith;
    bool mDiscarded = false;
};

// The Games and Bests tabs' editor (over gEmuList or gBestEmuList).
class EmuEditorProvider : public CatalogueEditor<EmuItem> {
public:
    using CatalogueEditor::CatalogueEditor;
};
// The Apps tab's editor (over gAppList).
class AppEditorProvider : public CatalogueEditor<AppItem> {
public:
    using CatalogueEditor::CatalogueEditor;
};

// The question's OK: posts event 46. 60, so the dialog closes.
int save_modification(void* arg);
// The question's Cancel: the grid is to be closed without saving; posts
// event 46.
void cancel_modification();
