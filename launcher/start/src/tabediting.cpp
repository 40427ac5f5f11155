#include "portico/tabediting.h"

#include <statora/logger.h>

#include "portico/dialogs.h"
#include "portico/events.h"
#include "portico/showconf.h"
#include "portico/tabwindow.h"
#include "portico/window.h"

namespace {

// The last answer to the question was Cancel: the grid it closes is put
// back, not saved.
bool sDiscardPending = false;

// The grid's content style: the Games tab's 2 x 4 grid.
constexpr int kGridStyle = 1;
// An application's launch, the grid items' type (not used while editing).
constexpr int kAppLaunchType = 3;

// The grid of the tab kind over list, each entry's item added by add.
template <class Entry, class Add>
IconMenu* grid(int contentstr, std::vector<Entry>& list, EditorProvider* editor, Add add) {
    IconMenu* menu = portico::iconMenuOfStyle(contentstr, kGridStyle);
    for (Entry& entry : list) add(*menu, entry);
    menu->setEditorProvider(editor);
    return menu;
}

void addEmu(IconMenu& menu, EmuItem& emu) {
    // A best-of entry looks as in the Games grid.
    portico::addEmuItem(menu, emu, TAB_GAMES, kGridStyle);
}

void addApp(IconMenu& menu, AppItem& app) {
    portico::addAppItem(menu, app, TAB_APPS, kGridStyle, kAppLaunchType);
}

}  // namespace

namespace portico {

IconMenu* makeEditingGrid(int contentstr) {
    switch (contentstr) {
        case TAB_GAMES:
            return grid(TAB_GAMES, gEmuList, new EmuEditorProvider(&gEmuList), addEmu);
        case TAB_BESTS:
            return grid(TAB_GAMES, gBestEmuList, new EmuEditorProvider(&gBestEmuList), addEmu);
        case TAB_APPS:
            return grid(TAB_APPS, gAppList, new AppEditorProvider(&gAppList), addApp);
        default:
            return nullptr;
    }
}

void askSaveModification() {
    sDiscardPending = false;
    auto* dialog = new DialogWindow(kSaveTitle, kSaveQuestion, false,
                                    new GeneralAction(0, save_modification, nullptr), cancel_modification);
    dialog->init();
    portico::pushWindow(dialog);
}

void closeEditingGrid(ListMenu*& content) {
    auto* grid = dynamic_cast<IconMenu*>(content);
    if (grid && grid->editorProvider() && sDiscardPending)
        grid->editorProvider()->discard();
    sDiscardPending = false;
    delete content;
    content = nullptr;
}

}  // namespace portico

void TabMenuWindow::openEditingMode() {
    TabItem* tab = currentTab();
    IconMenu* grid = tab ? portico::makeEditingGrid(tab->contentstr) : nullptr;
    if (!grid)
        return;
    mEditingTab = mTabIdx;
    delete tab->tabmenu;
    tab->tabmenu = grid;
}

void TabMenuWindow::askToSaveEditing() {
    portico::askSaveModification();
}

void TabMenuWindow::closeEditingMode() {
    TabItem& tab = mTabList[static_cast<size_t>(mEditingTab)];
    if (tab.tabmenu) {
        portico::closeEditingGrid(tab.tabmenu);
        initContent();
    }
    mEditingTab = -1;
}

template <class Entry>
CatalogueEditor<Entry>::CatalogueEditor(std::vector<Entry>* list) : mList(list) {
    for (const Entry& entry : *list) mOpenedWith.push_back(entry.show);
}

template <class Entry>
bool CatalogueEditor<Entry>::isItemChecked(IconMenuItem* item) {
    return item && item->arg && static_cast<Entry*>(item->arg)->show != 0;
}

template <class Entry>
void CatalogueEditor<Entry>::switchItemCheckState(IconMenuItem* item) {
    if (!item || !item->arg)
        return;
    Entry* entry = static_cast<Entry*>(item->arg);
    entry->show = entry->show == 0 ? 1 : 0;
}

template <class Entry>
void CatalogueEditor<Entry>::save() {
    if (mDiscarded)
        return;
    std::vector<ShowConfList> groups;
    for (const Entry& entry : *mList) {
        ShowConfList* group = nullptr;
        for (ShowConfList& g : groups)
            if (g.dir == entry.folder)
                group = &g;
        if (!group) {
            groups.push_back({entry.folder, {}});
            group = &groups.back();
        }
        group->list.push_back({entry.label, entry.show != 0});
    }
    for (ShowConfList& group : groups) {
        // An entry that came from no folder has no show.json to go to.
        if (group.dir.empty())
            continue;
        tprintf("save show.json to %s\n", group.dir.c_str());
        saveShowConf(group.dir, portico::kShowConfFile, group.list);
    }
}

template <class Entry>
void CatalogueEditor<Entry>::discard() {
    for (size_t i = 0; i < mOpenedWith.size() && i < mList->size(); ++i) (*mList)[i].show = mOpenedWith[i];
    mDiscarded = true;
}

template class CatalogueEditor<EmuItem>;
template class CatalogueEditor<AppItem>;

int change_to_editor_mode(void*) {
    portico::postEvent(portico::EVENT_ICON_MENU_EDITOR);
    tprintf("push save modification message\n");
    return portico::STACK_CLOSE;
}

int save_modification(void*) {
    portico::postEvent(portico::EVENT_POPUP_RETURN_VALUE);
    tprintf("push save modification message\n");
    return portico::STACK_CLOSE;
}

void cancel_modification() {
    sDiscardPending = true;
    portico::postEvent(portico::EVENT_POPUP_RETURN_VALUE);
    tprintf("discard modification message\n");
}
