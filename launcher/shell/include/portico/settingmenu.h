// The launcher's settings pages: the toolkit's setting menu and rows
// (panora/settingmenu.h) in the launcher's family. The differences are the
// launcher's: the back key and X give 60, a row's action result never
// reaches the window stack (actions that open windows queue or push them
// themselves), value rows draw their label on one line, and the menu keeps
// the two long-row backgrounds it lends to the rows it makes. UI thread.
#pragma once

#include <panora/settingmenu.h>
#include <panora/surface.h>

namespace portico {

inline constexpr const char* kLongRowFocusBg = "skin/bg-list-long-a.png";
inline constexpr const char* kLongRowNormalBg = "skin/bg-list-long-n.png";

class SettingMenu : public ::SettingMenu {
public:
    // No rows; the two long-row backgrounds from the theme.
    SettingMenu();
    // Deletes the backgrounds and the rows (as freeListItem does).
    ~SettingMenu() override;

    using ::SettingMenu::insertSettingItem;
    // Appends a row of label index label and value text (empty for null),
    // on the menu's long-row backgrounds, without action or icon.
    void insertSettingItem(int label, const char* value);
    // Logs "SettingMenu::freeListItem" and deletes every row (value and
    // switch rows save through their handlers first).
    void freeListItem();

    KavlonSurface* focusBg() const { return mLongFocusBg; }
    KavlonSurface* normalBg() const { return mLongNormalBg; }

private:
    KavlonSurface* mLongFocusBg;
    KavlonSurface* mLongNormalBg;
};

}  // namespace portico
