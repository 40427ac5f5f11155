// The launcher's setting menus and its family of the toolkit's ones.
#include "portico/settingmenu.h"

#include <panora/hooks.h>
#include <statora/logger.h>

#include "portico/drawing.h"
#include "portico/events.h"

namespace portico {

SettingMenu::SettingMenu()
    : mLongFocusBg(LoadKavlonSurface(gThemePath, kLongRowFocusBg)),
      mLongNormalBg(LoadKavlonSurface(gThemePath, kLongRowNormalBg)) {}

SettingMenu::~SettingMenu() {
    // The rows first: they only borrow the backgrounds.
    freeListItem();
    delete mLongFocusBg;
    delete mLongNormalBg;
}

void SettingMenu::insertSettingItem(int label, const char* value) {
    insertSettingItem(new SettingItem(mLongFocusBg, mLongNormalBg, label, value, nullptr));
}

void SettingMenu::freeListItem() {
    tprintf("SettingMenu::freeListItem\n");
    clearItemList();
}

}  // namespace portico

const SettingFamily& settingFamily() {
    static const SettingFamily sFamily = {&listFamily(), portico::STACK_CLOSE, false, true};
    return sFamily;
}
