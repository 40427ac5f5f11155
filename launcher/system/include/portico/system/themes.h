// The theme list (window type 24) and the language list (window type 22).
// Moving through the theme list previews a theme through the on-screen
// display's toast; choosing one applies it at once, saves the settings and
// hands the theme to the on-screen display daemon and the music service.
// Choosing a language switches every text and font of the launcher. UI
// thread only.
#pragma once

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include <panora/langtable.h>
#include <panora/settingmenu.h>
#include <panora/surface.h>

#include "portico/settingmenu.h"

namespace portico {

// Where the theme goes for the on-screen display daemon and the music
// service, each one line without a line end: a theme folder followed by
// "/skin/dezu_resource/", or "../res/" for the built-in theme.
inline constexpr const char* kOsdThemeHandOver = "/tmp/kavlon_osd/theme_file";
inline constexpr const char* kMusicThemeHandOver = "/tmp/kavlon_music/theme_file";
inline constexpr const char* kThemePreviewToastId = "com.kavlon.osd.msg.themepreview";
inline constexpr const char* kTickImage = "skin/tick-focused.png";
// The background's name that makes the next frame load it again.
inline constexpr const char* kBackgroundChanged = "__background_changed__";

// The hand-over text of a theme folder ("../res/" stays as it is).
std::string themeHandOverText(const std::string& themePath);
// The preview toast's document for the picture at path.
std::string themePreviewDocument(const std::string& path);

}  // namespace portico

// A language row: its icon 10 pixels in from the left, or without one its
// label 40 pixels in. It owns its action (none here) and its icon; the
// backgrounds are the menu's.
class SettingIconItem : public ItemDrawable {
public:
    SettingIconItem(Action* action, KavlonSurface* focusBg, KavlonSurface* normalBg, KavlonSurface* icon,
                    std::string label);
    ~SettingIconItem() override;
    void draw(SDL_Rect& rect, bool focused) override;

    KavlonSurface* mFocusBg;
    KavlonSurface* mNormalBg;
    KavlonSurface* mIcon;
    std::string mLabel;
};

// Row 0 the built-in theme ("Default"), then one row per theme of
// gThemeList; the tick on the current theme's row; the rows on the page's
// long-row backgrounds.
class ThemeMenu : public portico::SettingMenu {
public:
    ThemeMenu();
    ~ThemeMenu() override;

    // UP and DOWN go through moveBackward and moveForward; the rest as a
    // setting page.
    int handleEvent(int key) override;
    // Applies the focused theme unless it is the current one: 60, -1 past
    // the list.
    int select() override;
    // The next row (the last wraps to row 0); 0.
    int moveForward() override;
    // The previous row; row 0 goes to the last when the list wraps (-1),
    // else stays (66).
    int moveBackward() override;
    // The preview toast of the focused theme when its picture exists.
    void showPreview();

    KavlonSurface* mTick;
};

// One row per language of its own copy of the list.
class LanguageMenu : public portico::SettingMenu {
public:
    explicit LanguageMenu(std::vector<LanguageDesc> langs);
    ~LanguageMenu() override;
    // Switches to the focused language and reopens the fonts: 60; 59 past
    // the list.
    int select() override;

    std::vector<LanguageDesc> mLangs;
};
