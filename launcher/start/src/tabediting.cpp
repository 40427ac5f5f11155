#include "portico/tabediting.h"

#include <statora/logger.h>

#include "portico/dialogs.h"
#include "portico/events.h"
#include "portico/showconf.h"
#include "portico/theme.h"
#include "portico/window.h"

namespace {

// The last answer to the question was Cancel: the grid it closes is put
// back, not saved.
bool sDiscardPending = false;

// The grid's item types for the icon menu's selection (not used while
// editing): the ROM list and an application's launch.
constexpr int kRomListType = 23;
constexpr int kAppLaunchType = 3;

template <class Entry>
IconMenuItem* gridItem(Entry& entry, IconMenuItem::SubLabel sublabel, int argInt) {
    const char* overlay = entry.icon.empty() ? portico::kGridItemFrame : entry.icon.c_str();
    return new IconMenuItem(entry.label.c_str(), sublabel, entry.icontop.c_str(), entry.icontop.c_str(),
                            overlay, main_nav_bg2, main_nav_nbg2, nullptr, argInt, &entry, entry.background,
                            entry.themecolor, entry.effectsh);
}

template <class Entry>
IconMenu* grid(std::vector<Entry>& list, IconMenuItem::SubLabel sublabel, int argInt,
               EditorProvider* editor) {
    auto* menu = new IconMenu(2, 4);
    layoutEmulatorGrid(*menu);
    for (Entry& entry : list) menu->insertItem(gridItem(entry, sublabel, argInt));
    menu->setEditorProvider(editor);
    return menu;
}

}  // namespace

namespace portico {

bool tabIsEditable(int contentstr) {
    return contentstr == kGamesTab || contentstr == kAppsTab || contentstr == kBestsTab;
}

IconMenu* makeEditingGrid(int contentstr) {
    switch (contentstr) {
        case kGamesTab:
            return grid(gEmuList, emu_gen_sublabel, kRomListType, new EmuEditorProvider(&gEmuList));
        case kBestsTab:
            return grid(gBestEmuList, emu_gen_sublabel, kRomListType, new EmuEditorProvider(&gBestEmuList));
        case kAppsTab:
            return grid(gAppList, nullptr, kAppLaunchType, new AppEditorProvider(&gAppList));
        default:
            return nullptr;
    }
}

void askSaveModification() {
    sDiscardPending = false;
    auto* dialog = new DialogWindow(kSaveTitle, kSaveQuestion, false,
                                    new GeneralAction(0, save_modification, nullptr), cancel_modification);
    dialog->init();
    if (gWinList)
        gWinList->push_back(dialog);
    else
        delete dialog;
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
