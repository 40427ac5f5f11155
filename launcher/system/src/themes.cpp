#include "portico/system/themes.h"

#include <string.h>
#include <sys/stat.h>

#include <panora/text.h>
#include <statora/logger.h>
#include <statora/system_state.h>

#include "portico/bars.h"
#include "portico/caches.h"
#include "portico/drawing.h"
#include "portico/events.h"
#include "portico/lang.h"
#include "portico/lists.h"
#include "portico/settings.h"
#include "portico/system/pages.h"
#include "portico/theme.h"
#include "portico/toast.h"
#include "rowdraw.h"

using namespace portico;

namespace {

constexpr int kTextDefault = 109;
constexpr int kPreviewX = 690;
constexpr int kPreviewY = 200;
// The language result that the window ignores.
constexpr int kNotALanguage = 59;
constexpr int kIconX = 10;
constexpr int kLabelX = 40;

// Whether gThemePath names the built-in theme: a prefix of "../res/" over
// its own length.
bool builtInThemeCurrent() {
    return gThemePath && strncmp(gThemePath, kPorticoResourceDir, strlen(gThemePath)) == 0;
}

void handOver(const std::string& text) {
    for (const char* path : {kOsdThemeHandOver, kMusicThemeHandOver})
        if (statora::replaceFile(path, text.c_str()) != 0)
            tprintf("open %s fail\n", path);
}

// Everything a theme switch does besides the switch itself: the background
// loaded again, the settings saved, the hand-over files.
void applyTheme(ThemeItem& theme, const std::string& handOverText) {
    switchTheme(theme);
    gBackground.path = kBackgroundChanged;
    saveSystemState(gThemePath);
    handOver(handOverText);
}

}  // namespace

namespace portico {

std::string themeHandOverText(const std::string& themePath) {
    if (themePath == kPorticoResourceDir)
        return themePath;
    return themePath + "/skin/dezu_resource/";
}

std::string themePreviewDocument(const std::string& path) {
    return toastDocument(
        ToastFields{"default", kThemePreviewToastId, kPreviewX, kPreviewY, " ", path.c_str(), false});
}

}  // namespace portico

SettingIconItem::SettingIconItem(Action* action, KavlonSurface* focusBg, KavlonSurface* normalBg,
                                 KavlonSurface* icon, std::string label)
    : ItemDrawable(action), mFocusBg(focusBg), mNormalBg(normalBg), mIcon(icon), mLabel(std::move(label)) {}

SettingIconItem::~SettingIconItem() {
    delete mIcon;
}

void SettingIconItem::draw(SDL_Rect& rect, bool focused) {
    drawImageAt(focused && focusable() ? mFocusBg : mNormalBg, rect.x, rect);
    if (mIcon) {
        drawImageAt(mIcon, rect.x + kIconX, rect);
        return;
    }
    drawRowText(mLabel.c_str(), rect.x + kLabelX, rect);
}

ThemeMenu::ThemeMenu() : mTick(LoadKavlonSurface(gThemePath, kTickImage)) {
    auto* builtIn = new SettingItem(focusBg(), normalBg(), getLangStr(kTextDefault), nullptr, nullptr);
    if (builtInThemeCurrent())
        builtIn->mRightIcon = mTick;
    insertSettingItem(builtIn);
    for (const ThemeItem& theme : gThemeList) {
        auto* row = new SettingItem(focusBg(), normalBg(), theme.name.c_str(), nullptr, nullptr);
        if (gThemePath && theme.path == gThemePath)
            row->mRightIcon = mTick;
        insertSettingItem(row);
    }
}

ThemeMenu::~ThemeMenu() {
    clearItemList();
    delete mTick;
}

int ThemeMenu::handleEvent(int key) {
    if (key == KEY_UP) {
        moveBackward();
        return -1;
    }
    if (key == KEY_DOWN) {
        moveForward();
        return -1;
    }
    return SettingMenu::handleEvent(key);
}

int ThemeMenu::select() {
    const int i = mCursor;
    const int themes = static_cast<int>(gThemeList.size());
    if (i < 0 || i > themes)
        return -1;
    if (i == 0) {
        if (!builtInThemeCurrent())
            applyTheme(gDefaultTheme, kPorticoResourceDir);
        return STACK_CLOSE;
    }
    ThemeItem& theme = gThemeList[static_cast<size_t>(i - 1)];
    if (!gThemePath || theme.path != gThemePath) {
        // switchTheme copies the path before anything else reads it.
        const std::string path = theme.path;
        applyTheme(theme, themeHandOverText(path));
    }
    return STACK_CLOSE;
}

int ThemeMenu::moveForward() {
    int r = SettingMenu::moveForward();
    showPreview();
    return r;
}

int ThemeMenu::moveBackward() {
    int r = SettingMenu::moveBackward();
    showPreview();
    return r;
}

void ThemeMenu::showPreview() {
    const int i = mCursor;
    if (i < 1 || i > static_cast<int>(gThemeList.size()))
        return;
    const ThemeItem& theme = gThemeList[static_cast<size_t>(i - 1)];
    if (theme.preview.empty())
        return;
    const std::string path = theme.preview[0] == '/' ? theme.preview : theme.path + "/" + theme.preview;
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return;
    writeToast(themePreviewDocument(path));
}

LanguageMenu::LanguageMenu(std::vector<LanguageDesc> langs) : mLangs(std::move(langs)) {
    for (const LanguageDesc& lang : mLangs) {
        KavlonSurface* icon = lang.icon.empty() ? nullptr : LoadKavlonSurface(gThemePath, lang.icon.c_str());
        insertSettingItem(new SettingIconItem(nullptr, focusBg(), normalBg(), icon, lang.lang));
    }
}

LanguageMenu::~LanguageMenu() {
    clearItemList();
}

int LanguageMenu::select() {
    if (mCursor < 0 || mCursor >= static_cast<int>(mLangs.size()))
        return kNotALanguage;
    setSystemLanguage(mLangs[static_cast<size_t>(mCursor)].file.c_str());
    ThemeItem* theme = findTheme(gThemePath);
    change_lang_font(theme ? *theme : gDefaultTheme);
    return STACK_CLOSE;
}

ListMenu* newThemeMenu() {
    return new ThemeMenu();
}

ListMenu* newLanguageMenu(std::vector<LanguageDesc> langs) {
    return new LanguageMenu(std::move(langs));
}
