// MenuWindow::init: the list of a menu window by its type, and the worker
// pattern of the lists prepared while the wait screen shows.
#include "portico/menutypes.h"

#include <SDL2/SDL.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include <panora/hooks.h>
#include <statora/logger.h>
#include <statora/process.h>

#include "portico/drawing.h"
#include "portico/filebrowser.h"
#include "portico/games/catalogue.h"
#include "portico/games/lobby.h"
#include "portico/games/romdb.h"
#include "portico/games/romfiles.h"
#include "portico/lang.h"
#include "portico/menuwindow.h"
#include "portico/scanning.h"
#include "portico/system/bluetooth.h"
#include "portico/system/hwtest.h"
#include "portico/system/pages.h"
#include "portico/system/store.h"
#include "portico/system/wifi.h"
#include "portico/window.h"

namespace portico {

namespace {

constexpr const char* kSwitchOn = "skin/sw-on.png";
constexpr const char* kSwitchOff = "skin/sw-off.png";
constexpr const char* kZoneFolder = "/usr/share/zoneinfo";
constexpr int kEnableSshLabel = 211;

// The title string of built-in system 5 + i.
constexpr int kBuiltInTitles[] = {3, 4, 5, 6, 7, 9, 8, 11, 13, 12};

void makeFolder(const char* path) {
    struct stat st;
    if (stat(path, &st) != 0)
        mkdir(path, 0777);
}

// Another system's card: its ext4 partition mounted without journal, and
// its databases' folder.
void prepareOtherSystemCard() {
    const MenuTypeHooks& hooks = menuTypeHooks();
    if (hooks.isMounted && hooks.isMounted(kOtherSystemMount)) {
        tprintf("%s mounted\n", kOtherSystemMount);
    } else {
        tprintf("%s not mounted\n", kOtherSystemMount);
        statora::runProgram({"/usr/sbin/tune2fs", "-O", "^has_journal", "/dev/mmcblk0p2"});
        makeFolder(kOtherSystemMount);
        statora::runProgram({"mount", "-t", "ext4", "/dev/mmcblk0p2", kOtherSystemMount});
    }
    makeFolder(kOtherSystemDbs);
}

ScanningData scanningRecord(int type, const char* folder, const char* title, const std::string& background,
                            const std::string& themecolor, const std::string& effectsh) {
    return ScanningData{type, folder, title, background, themecolor, effectsh};
}

KavlonSurface* themeImage(const char* name) {
    return LoadKavlonSurface(gThemePath, name);
}

}  // namespace

RomWinIdx romListPosition(const std::string& rompath, const std::string& ppath, const RomWinIdx& fallback) {
    const std::string key = ppath.empty() ? rompath : rompath + "/" + ppath;
    for (const RomWinIdx& idx : gRomIdxs)
        if (idx.rompath == key)
            return idx;
    return fallback;
}

}  // namespace portico

using namespace portico;

namespace {

ListMenu* builtInSystemList(MenuWindow& window) {
    sScanningCount.store(0);
    sScanning.store(1, std::memory_order_release);
    const int i = window.type - 5;
    // The index first: a window that shows no list leaves the card as it is.
    if (i >= static_cast<int>(gBuiltInEmuList.size())) {
        tprintf("default emu invalid index %d\n", i);
        sScanning.store(0, std::memory_order_release);
        return nullptr;
    }
    if (sdcardOfOtherPlatform())
        prepareOtherSystemCard();
    EmuItem& emu = gBuiltInEmuList[static_cast<size_t>(i)];
    ScanningData record = scanningRecord(window.type, emu.rompath.c_str(), getLangStr(kBuiltInTitles[i]),
                                         emu.background, emu.themecolor, emu.effectsh);
    auto* list = new DBCachedTextMenu(emu.label.c_str(), &emu, window.type, window.mSearchStr, kFocusRowBg,
                                      kNormalRowBg);
    list->setDrawPreview(true);
    list->setEmptyTextInListArea(false);
    SDL_Rect area = {0, 80, 970, 530};
    list->setRect(area);
    PrepareRomBrowserData data{list, &emu, window.type, window.mPPath, window.mSearchStr};
    runRomBrowserWorker(prepare_rom_browser_menu_thread, &data, record, true);
    return list;
}

// The ROM list of one emulator; it restores its own position.
void emulatorRomList(MenuWindow& window) {
    auto* emu = static_cast<EmuItem*>(window.mArg);
    if (!emu)
        return;
    sScanningCount.store(0);
    if (emu->rompath.empty())
        return;
    tprintf("load files in %s %s\n", emu->rompath.c_str(), window.mPPath.c_str());
    sScanning.store(1, std::memory_order_release);
    ScanningData record =
        scanningRecord(23, nullptr, emu->label.c_str(), emu->background, emu->themecolor, emu->effectsh);
    auto* list =
        new DBCachedTextMenu(emu->label.c_str(), emu, 23, window.mSearchStr, kFocusRowBg, kNormalRowBg);
    list->setDrawPreview(true);
    list->setEmptyTextInListArea(!window.mPPath.empty());
    SDL_Rect area = {0, 80, 970, 580};
    list->setRect(area);
    list->setSidePaging(window.mPPath.empty());
    PrepareRomBrowserData data{list, emu, 23, window.mPPath, window.mSearchStr};
    runRomBrowserWorker(prepare_rom_browser_menu_thread, &data, record, true);
    window.mMenu = list;

    const RomWinIdx at = romListPosition(emu->rompath, window.mPPath,
                                         {"", window.mCurrPos, window.mPageStart, window.mPageEnd});
    list->restorePos(at.pos, at.start, at.end);
}

ListMenu* fileBrowser(MenuWindow& window) {
    sScanning.store(1, std::memory_order_release);
    auto* list = new FileBrowserMenu(sdcardOfOtherPlatform() ? kOtherSystemMount : "/mnt/");
    ScanningData record =
        scanningRecord(4, nullptr, nullptr, window.mBackground, window.mThemeColor, window.mEffectSh);
    runRomBrowserWorker(prepare_file_browser_thread, list, record, false);
    return list;
}

ListMenu* timeZoneChooser() {
    auto* list = new FileBrowserMenu(kZoneFolder);
    SDL_Rect area = {10, 80, 1260, 580};
    list->setRect(area);
    list->LoadDir();
    return list;
}

ListMenu* storeList(MenuWindow& window) {
    sScanning.store(1, std::memory_order_release);
    ScanningData record =
        scanningRecord(30, nullptr, nullptr, window.mBackground, window.mThemeColor, window.mEffectSh);
    runRomBrowserWorker(market_update_cache, nullptr, record, false);
    return storeHooks().marketMenu(storeHooks().index(false));
}

template <class Page>
Page* withSwitchImages(Page* page) {
    page->mSwitchOn = themeImage(kSwitchOn);
    page->mSwitchOff = themeImage(kSwitchOff);
    return page;
}

ListMenu* dateTimePage() {
    DateTimeMenu* page = withSwitchImages(new DateTimeMenu());
    page->refreshItems();
    return page;
}

ListMenu* developerPage() {
    DeveloperMenu* page = withSwitchImages(new DeveloperMenu());
    page->insertSettingItem(new SettingSwitchItem(page->focusBg(), page->normalBg(), page->mSwitchOn,
                                                  page->mSwitchOff, kEnableSshLabel, new SSHEnableSwitch()));
    return page;
}

ListMenu* languagePage() {
    std::vector<LanguageDesc>* langs = getLangList();
    if (!langs || langs->size() < 2)
        return nullptr;
    return newLanguageMenu(*langs);
}

// The list of every type but 23 (which builds and places its own).
ListMenu* listOfType(MenuWindow& window) {
    switch (window.type) {
        case 1:
            return menuTypeHooks().emulatorGrid ? menuTypeHooks().emulatorGrid() : nullptr;
        case 4:
            return fileBrowser(window);
        case 5:
        case 6:
        case 7:
        case 8:
        case 9:
        case 10:
        case 11:
        case 12:
        case 13:
        case 14:
            return builtInSystemList(window);
        case 17:
            return newSystemInfoMenu();
        case 19:
            return new HardwareTestMenu();
        case 22:
            return languagePage();
        case 24:
            return newThemeMenu();
        case 25:
            return newWifiMenu();
        case 28:
            return new HallMenu();
        case 29:
            return newBTMenu();
        case 30:
            return storeList(window);
        case 35:
            return newStoreUrlMenu();
        case 36:
            return newSettingDispalyMenu();
        case 37:
            return newSettingVolumeMenu();
        case 38:
            return newHotspotMenu();
        case 39:
            return newSettingKeymapMenu();
        case 40:
            return newSettingSystemMenu();
        case 42:
            return dateTimePage();
        case 43:
            return timeZoneChooser();
        case 44:
            return newSetDateMenu();
        case 49:
            return newSettingHomepageMenu();
        case 50:
            return newTabVisibilityMenu();
        case 51:
            return developerPage();
        default:
            return nullptr;
    }
}

}  // namespace

void MenuWindow::init() {
    if (mMenu)
        return;
    if (type == 34) {
        mMenu = new MultiDBCachedTextMenu(mSearchStr);
    } else if (type == 23) {
        emulatorRomList(*this);
        return;
    } else if (type == 31) {
        tprintf("StoreListMenu %p\n", mArg);
        mMenu = newStoreListMenu(mArg);
    } else {
        tprintf("createMenu %d, %s, %s\n", type, mPPath.c_str(), mSearchStr.c_str());
        mMenu = listOfType(*this);
    }
    if (mMenu)
        mMenu->restorePos(mCurrPos, mPageStart, mPageEnd);
}
