// The store's package page: install through the download slot, open
// through the command script, uninstall in a progress dialog.
#include <SDL2/SDL.h>
#include <cjson/cJSON.h>
#include <stdio.h>
#include <string.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <panora/action.h>
#include <panora/text.h>
#include <statora/keycodes.h>
#include <statora/keyshm.h>
#include <statora/logger.h>
#include <statora/system_state.h>

#include "portico/bars.h"
#include "portico/drawing.h"
#include "portico/events.h"
#include "portico/games/catalogue.h"
#include "portico/games/launch.h"
#include "portico/input.h"
#include "portico/lang.h"
#include "portico/progress.h"
#include "portico/system/store.h"
#include "portico/theme.h"

namespace {

constexpr int kLineCharacters = 30;
constexpr int kPageIconSize = 80;

bool isContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

KavlonSurface* themeImage(const char* name) {
    return LoadKavlonSurface(gThemePath ? gThemePath : "", name);
}

// The first application of gAppList that is the package, or null.
AppItem* installedApp(const char* package, bool logged) {
    for (size_t i = 0; i < gAppList.size(); ++i) {
        if (logged)
            tprintf("compare%d %s vs %s\n", static_cast<int>(i), gAppList[i].package.c_str(), package);
        if (gAppList[i].package == package)
            return &gAppList[i];
    }
    return nullptr;
}

void drawText(TTF_Font* font, SDL_Rect box, const std::string& text, SDL_Color colour, int align,
              bool shadow) {
    if (font)
        DrawString(font, box, text.c_str(), colour, align, shadow, false);
}

void drawButton(KavlonSurface* image, int x, int y, int label) {
    if (!image)
        return;
    SDL_Rect box{x, y, image->getWidth(), image->getHeight()};
    image->render(nullptr, &box);
    drawText(gListFontTxt, box, getLangStr(label), gListColorTxt, 1, true);
}

std::string megabytes(double bytes) {
    char text[64];
    snprintf(text, sizeof text, "%.2f MB", bytes / 1048576.0);
    return text;
}

}  // namespace

void split(const char* text, std::vector<std::string>& lines) {
    lines.clear();
    if (!text)
        return;
    std::string line;
    int characters = 0;
    for (const char* c = text; *c; ++c) {
        if (!isContinuation(*c) && characters == kLineCharacters) {
            lines.push_back(line);
            line.clear();
            characters = 0;
        }
        if (!isContinuation(*c))
            ++characters;
        line += *c;
    }
    if (!line.empty())
        lines.push_back(line);
}

int removePackage(void* package) {
    const char* name = static_cast<const char*>(package);
    if (name && name[0] && strcmp(name, ".") != 0 && strcmp(name, "..") != 0 && !strchr(name, '/')) {
        std::error_code error;
        std::filesystem::remove_all(std::string(kStoreAppsDir) + "/" + name, error);
        if (error)
            tprintf("remove %s: %s\n", name, error.message().c_str());
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    reloadStoreAppList();
    tprintf("after remove:\n");
    for (size_t i = 0; i < gAppList.size(); ++i)
        tprintf("package%d %s\n", static_cast<int>(i), gAppList[i].package.c_str());
    return 60;
}

KavlosWindow* makeStoreItemDetailWindow(int title, int type) {
    return new StoreItemDetailWindow(title, type, nullptr, "");
}

StoreItemDetailWindow::StoreItemDetailWindow(int titleId, int type, DB_STORE_ITEM* item,
                                             std::string listPackage)
    : KavlosWindow(titleId, type), mListPackage(std::move(listPackage)) {
    tprintf("StoreItemDetailWindow %p\n", static_cast<void*>(item));
    mButtonFocused = themeImage("skin/btn-bg-f.png");
    mButtonNormal = themeImage("skin/btn-bg-n.png");
    mProgressBack = themeImage("skin/bg-progress.png");
    mProgressFull = themeImage("skin/progress-Full.png");
    takeItem(item, true);
    storeClearDownloadProgress();
}

StoreItemDetailWindow::~StoreItemDetailWindow() {
    for (KavlonSurface* surface : {mIcon, mButtonFocused, mButtonNormal, mProgressBack, mProgressFull})
        release_surface(surface);
    if (mStartedDownload) {
        tprintf("rx_download_term in ~StoreItemDetailWindow\n");
        tprintf("download_kill in rx_download_term\n");
        storeStopDownload();
        storeStopMonitor();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    if (mThread)
        SDL_WaitThread(mThread, nullptr);
}

void StoreItemDetailWindow::takeItem(DB_STORE_ITEM* item, bool logged) {
    mItem = item;
    release_surface(mIcon);
    mIcon = nullptr;
    mLines.clear();
    mInstalled = false;
    if (!item)
        return;
    mIcon = loadStoreIcon(item->package, kPageIconSize);
    split(item->description, mLines);
    if (installedApp(item->package, logged)) {
        if (logged)
            tprintf("installed\n");
        mInstalled = true;
    }
}

int StoreItemDetailWindow::eventHandling() {
    const int code = wait_event();
    const bool swapped = GetKeyShm(&gShmInfo, MONITOR_B_CONFIRM) != 0;
    const int confirm = swapped ? KEY_B : KEY_A, back = swapped ? KEY_A : KEY_B;
    if (code == confirm)
        return handleInstallation();
    if (code == back)
        return portico::STACK_CLOSE;
    switch (code) {
        case KEY_UP:
        case KEY_DOWN:
            if (mInstalled)
                mFocus = mFocus == 0 ? 1 : 0;
            break;
        case KEY_LEFT:
        case KEY_RIGHT:
            if (!mLines.empty())
                mPage = mPage == 0 ? 1 : 0;
            break;
        case portico::EVENT_DOWNLOAD_OK:
            mInstalled = true;
            reloadStoreAppList();
            mDownloading = false;
            break;
        case portico::EVENT_DOWNLOAD_FAIL:
            tprintf("download fail\n");
            mInstalled = false;
            reloadStoreAppList();
            mDownloading = false;
            break;
        default:
            break;
    }
    return -1;
}

int StoreItemDetailWindow::handleInstallation() {
    if (mPage != 0 || !mItem || !isStoreIdentifier(mItem->package))
        return -1;
    if (mDownloading) {
        // Cancel: the download is stopped and reports back as failed.
        storeStopDownload();
        return -1;
    }
    if (!mInstalled) {
        mDownloading = true;
        mUrl = std::string("http://") + (gStoreUrl ? gStoreUrl : "") + "/store/packages/" + mItem->package +
               ".zip";
        tprintf("download %s\n", mUrl.c_str());
        if (mThread)
            SDL_WaitThread(mThread, nullptr);
        mStartedDownload = true;
        mThread = SDL_CreateThread(download_thread, "marketdownloader", const_cast<char*>(mUrl.c_str()));
        return -1;
    }
    if (mFocus == 0) {
        const AppItem* app = installedApp(mItem->package, false);
        if (!app)
            return -1;
        mInstalled = true;
        const size_t slash = app->launch.rfind('/');
        if (slash == std::string::npos)
            return -1;
        const std::string line =
            appCommand(app->launch.substr(0, slash), app->launch.substr(slash + 1)) + " ";
        if (!commandFits(line)) {
            tprintf("Load app refused: command of %zu bytes is too long\n", line.size());
            return -1;
        }
        tprintf("Load app %s\n", line.c_str());
        handlecmd_plain(line.c_str());
        return portico::STACK_QUIT;
    }
    tprintf("uninstall %s\n", mItem->package);
    mInstalled = false;
    mFocus = 0;
    auto* dialog = new ProgressDialog(52, new GeneralAction(0, removePackage, mItem->package), true);
    portico::pushWindow(dialog);
    return -1;
}

void StoreItemDetailWindow::draw() {
    draw_back(getLangStr(16), 32, "", "", "");
    if (mPage == 1) {
        for (size_t i = 0; i < mLines.size(); ++i)
            drawText(gListFontTxt, SDL_Rect{15, 34 + 22 * static_cast<int>(i), 1250, 22}, mLines[i],
                     gListColorTxt, 3, false);
    } else if (mItem) {
        if (mIcon) {
            SDL_Rect at{15, 34, mIcon->getWidth(), mIcon->getHeight()};
            mIcon->render(nullptr, &at);
        }
        drawText(gListFontTxt, SDL_Rect{110, 34, 1150, 24}, mItem->label, gListColorTxt, 3, false);
        drawText(gListFontTxt, SDL_Rect{110, 58, 1150, 24}, mItem->package, gListColorTxt, 3, false);
        const int buttonW = mButtonFocused ? mButtonFocused->getWidth() : 0;
        const int buttonH = mButtonFocused ? mButtonFocused->getHeight() : 0;
        const SDL_Rect sizeBox{16, 140, buttonW, buttonH};
        if (mDownloading) {
            drawButton(mButtonFocused, 206, 140, 45);
            const WGET_MSG progress = storeDownloadProgress();
            if (mProgressBack) {
                SDL_Rect at{16, 139, mProgressBack->getWidth(), mProgressBack->getHeight()};
                mProgressBack->render(nullptr, &at);
            }
            if (mProgressFull) {
                const int full = mProgressFull->getWidth(), height = mProgressFull->getHeight();
                const int percent = std::clamp(progress.percent, 0, 100);
                SDL_Rect part{0, 0, percent * full / 100, height};
                SDL_Rect at{16, 139, part.w, height};
                if (part.w > 0)
                    mProgressFull->render(&part, &at);
                char text[96];
                snprintf(text, sizeof text, "%.2f MB/%.2f MB", progress.done / 1024.0,
                         progress.size / 1048576.0);
                drawText(gListFontTxt, SDL_Rect{16, 139, full, height}, text, gListColorTxt, 1, false);
            }
        } else if (mInstalled) {
            drawButton(mFocus == 0 ? mButtonFocused : mButtonNormal, 206, 140, 88);
            drawButton(mFocus == 1 ? mButtonFocused : mButtonNormal, 206, 179, 138);
            drawText(gListFontSubtxt, sizeBox, megabytes(mItem->size), gListColorSubtxt, 3, false);
        } else {
            drawButton(mButtonFocused, 206, 140, 137);
            drawText(gListFontSubtxt, sizeBox, megabytes(mItem->size), gListColorSubtxt, 3, false);
        }
    }
    char number[16];
    snprintf(number, sizeof number, "%d", mPage + 1);
    drawText(gListFontTxt, SDL_Rect{0, 652, 1256, 68}, number, gListColorTxt, 2, true);
    snprintf(number, sizeof number, "/%d", pageCount());
    drawText(gListFontTxt, SDL_Rect{1256, 652, 24, 68}, number, gListColorTxt, 0, true);
}

void StoreItemDetailWindow::saveState(cJSON* obj) {
    cJSON_AddStringToObject(obj, "listpkg", mListPackage.c_str());
    if (mItem)
        cJSON_AddStringToObject(obj, "itempkg", mItem->package);
}

int StoreItemDetailWindow::restoreState(cJSON* obj) {
    const cJSON* list = cJSON_GetObjectItemCaseSensitive(obj, "listpkg");
    if (cJSON_IsString(list))
        mListPackage = list->valuestring;
    const cJSON* saved = cJSON_GetObjectItemCaseSensitive(obj, "itempkg");
    if (!cJSON_IsString(saved))
        return 0;
    DB_STORE_SERVER* store = storeParse();
    const int categories = std::min(store->count, kStoreCategories);
    for (int i = 0; i < categories; ++i) {
        DB_STORE_CATEGORY& category = store->categories[i];
        tprintf("check list pkg[%d]=%s vs %s\n", i, category.package, mListPackage.c_str());
        if (strncmp(category.package, mListPackage.c_str(), 32) != 0)
            continue;
        const int count = std::min(category.count, kStoreCategoryItems);
        for (int j = 0; j < count; ++j) {
            DB_STORE_ITEM& item = category.packages[j];
            tprintf("check item list[%d]=%s vs %s\n", j, item.package, saved->valuestring);
            if (strncmp(item.package, saved->valuestring, 32) == 0) {
                takeItem(&item, false);
                return 0;
            }
        }
        break;
    }
    return 0;
}

int StoreAction::dowork(void*) {
    auto* page = new StoreItemDetailWindow(16, 32, mItem, mListPackage);
    page->init();
    portico::pushWindow(page);
    return -1;
}
