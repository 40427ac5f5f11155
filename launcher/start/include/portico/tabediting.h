// Editing which catalogue entries the icon tabs Games, Bests and Apps show.
// The tab's popup offers "Edit" (change_to_editor_mode, event 47); the tab
// window then replaces the tab's content with the editing grid: every entry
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

#include "portico/events.h"
#include "portico/games/catalogue.h"
#include "portico/iconmenu.h"

namespace portico {

// The kinds of the editable tabs (their title ids).
inline constexpr int kGamesTab = 0;
inline constexpr int kAppsTab = 2;
inline constexpr int kBestsTab = 140;
// The popup entry and the question.
inline constexpr int kEditEntry = 168;
inline constexpr int kSaveTitle = 93;
inline constexpr int kSaveQuestion = 161;
// The file beside the entries of each catalogue folder.
inline constexpr const char* kShowConfFile = "show.json";
// An entry without an icon picture shows this frame in the grid.
inline constexpr const char* kGridItemFrame = "skin/grid-item-bg-n.png";

// Whether the tab of that kind offers "Edit" (Games, Bests and Apps).
bool tabIsEditable(int contentstr);

// The editing grid of a tab kind: a 2 x 4 grid in the Games layout of style
// 1 with an item for every entry of gEmuList (Games), gBestEmuList (Bests)
// or gAppList (Apps) in list order, and its editor. Null for any other kind.
IconMenu* makeEditingGrid(int contentstr);
// Pushes the "Save" question onto gWinList: OK runs save_modification,
// Cancel cancel_modification.
void askSaveModification();
// Deletes the tab's content (the editing grid) and sets it to null: after
// a Cancel the grid's flags are put back first and nothing is written, else
// its editor saves.
void closeEditingGrid(ListMenu*& content);

// The editing codes of the tab window's handleTab, over its fields
// (mTabList of tabs with contentstr and tabmenu, mTabIdx, mEditingTab) and
// its initContent(). True when code was one of them (acted on or not):
// - 47: on an editable current tab, its content becomes the editing grid
//   and mEditingTab the tab's index (other tabs: nothing);
// - 60, while a tab is edited: the "Save" question;
// - 46, while a tab is edited: the grid goes (saved, or put back after a
//   Cancel), the tab's content is built anew and mEditingTab is -1.
template <class TabWindow>
bool handleEditingCode(TabWindow& window, int code) {
    const int tabs = static_cast<int>(window.mTabList.size());
    const bool editing = window.mEditingTab >= 0 && window.mEditingTab < tabs;
    switch (code) {
        case EVENT_ICON_MENU_EDITOR: {
            if (window.mTabIdx < 0 || window.mTabIdx >= tabs)
                return true;
            auto& tab = window.mTabList[static_cast<size_t>(window.mTabIdx)];
            IconMenu* grid = makeEditingGrid(tab.contentstr);
            if (!grid)
                return true;
            window.mEditingTab = window.mTabIdx;
            delete tab.tabmenu;
            tab.tabmenu = grid;
            return true;
        }
        case STACK_CLOSE:
            if (!editing)
                return false;
            askSaveModification();
            return true;
        case EVENT_POPUP_RETURN_VALUE: {
            if (!editing)
                return false;
            auto& tab = window.mTabList[static_cast<size_t>(window.mEditingTab)];
            if (tab.tabmenu) {
                closeEditingGrid(tab.tabmenu);
                window.initContent();
            }
            window.mEditingTab = -1;
            return true;
        }
        default:
            return false;
    }
}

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

// The popup's "Edit": posts event 47. 60, so the popup closes.
int change_to_editor_mode(void* arg);
// The question's OK: posts event 46. 60, so the dialog closes.
int save_modification(void* arg);
// The question's Cancel: the grid is to be closed without saving; posts
// event 46.
void cancel_modification();
