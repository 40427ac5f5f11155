// The game detail window.
#include "portico/games/detail.h"

#include <cjson/cJSON.h>
#include <stdio.h>

#include <algorithm>
#include <string>

#include <panora/listmenu.h>
#include <panora/surface.h>
#include <panora/text.h>
#include <panora/textmenu.h>
#include <statora/json.h>
#include <statora/logger.h>

#include "portico/bars.h"
#include "portico/drawing.h"
#include "portico/games/catalogue.h"
#include "portico/games/launch.h"
#include "portico/input.h"
#include "portico/lang.h"
#include "portico/settings.h"
#include "portico/showconf.h"
#include "portico/theme.h"
#include "portico/window.h"

namespace {

constexpr int kLineBytes = 15;
constexpr const char* kDefaultPicture = "skin/ic-game-580.png";
constexpr const char* kFallbackPicture = "skin/ic-game-530.png";

std::string pictureOf(const std::string& rompath) {
    std::string rom = rompath;
    std::string fallback = kDefaultPicture;
    return makeThumbPath(rom, fallback);
}

// The first emulator of list whose ROM folder begins path, or -1.
int emuForPath(const std::vector<EmuItem>& list, const std::string& path) {
    for (size_t i = 0; i < list.size(); ++i)
        if (path.compare(0, list[i].rompath.size(), list[i].rompath) == 0)
            return static_cast<int>(i);
    return -1;
}

}  // namespace

WindowCore* makeGameDetailWindow(int title, int type) {
    return new GameDetailWindow(title, type);
}

ListMenu* (*GameDetailWindow::sListOfWindow)(WindowCore*) = nullptr;

std::vector<std::string> splitNames(const std::string& name) {
    std::vector<std::string> lines;
    const size_t len = name.size();
    size_t start = 0;
    size_t end = start + kLineBytes;
    int count = 0;
    while (end < len && count <= 3 && start < len) {
        while (end < len && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) ++end;
        std::string piece = name.substr(start, end - start);
        ++count;
        if (end < len && piece.back() != ' ' && count != 4)
            piece += "-";
        lines.push_back(piece);
        start = end;
        end = start + kLineBytes;
    }
    if (start < len) {
        if (count >= 4) {
            lines.back() += "...";
        } else {
            lines.push_back(name.substr(start, std::min<size_t>(kLineBytes, len - start)));
        }
    }
    return lines;
}

GameDetailWindow::GameDetailWindow(const char* name, const char* path, const char* picture, int index,
                                   int gameType, bool favourite)
    : WindowCore(84, 16),
      mGameName(name ? name : ""),
      mThumbPath(picture ? picture : ""),
      mGamePath(path ? path : ""),
      mGameIdx(index),
      mGameType(gameType),
      mFavourite(favourite) {
    if (mThumbPath.empty())
        mThumbPath = pictureOf(mGamePath);
    mNames = splitNames(mGameName);
}

GameDetailWindow::GameDetailWindow(int title, int type) : WindowCore(title, type) {}

GameDetailWindow::~GameDetailWindow() {
    quit();
}

void GameDetailWindow::loadPicture() {
    mThumb = LoadKavlonSurfaceSpecSized(mThumbPath.c_str(), 390, 570, kFallbackPicture, true);
}

void GameDetailWindow::loadStar() {
    mStar = LoadKavlonSurface(gThemePath ? gThemePath : "", "skin/icon-star.png");
}

void GameDetailWindow::init() {
    tprintf("Gamedetail load thumbnail %s\n", mThumbPath.c_str());
    if (!mThumb)
        loadPicture();
    if (mFavourite && !mStar)
        loadStar();
}

void GameDetailWindow::quit() {
    release_surface(mThumb);
    mThumb = nullptr;
    release_surface(mStar);
    mStar = nullptr;
}

void GameDetailWindow::saveState(cJSON* obj) {
    cJSON_AddStringToObject(obj, "gamename", mGameName.c_str());
    cJSON_AddStringToObject(obj, "gamepath", mGamePath.c_str());
    cJSON_AddStringToObject(obj, "thumbpath", mThumbPath.c_str());
    cJSON_AddNumberToObject(obj, "gameidx", mGameIdx);
    cJSON_AddNumberToObject(obj, "gametype", mGameType);
    cJSON_AddBoolToObject(obj, "favourite", mFavourite);
}

int GameDetailWindow::restoreState(cJSON* obj) {
    auto text = [&](const char* key) {
        const cJSON* item = cJSON_GetObjectItem(obj, key);
        return cJSON_IsString(item) ? std::string(item->valuestring) : std::string();
    };
    auto number = [&](const char* key) {
        int value = 0;
        statora::numberItemValue(cJSON_GetObjectItem(obj, key), &value);
        return value;
    };
    mGameName = text("gamename");
    mGamePath = text("gamepath");
    mThumbPath = text("thumbpath");
    mGameIdx = number("gameidx");
    mGameType = number("gametype");
    const cJSON* favourite = cJSON_GetObjectItem(obj, "favourite");
    mFavourite = cJSON_IsTrue(favourite) || (cJSON_IsNumber(favourite) && favourite->valuedouble != 0);
    mNames.clear();
    return 0;
}

void GameDetailWindow::resetDetails(TextMenuItem* row, int index) {
    if (!row)
        return;
    Action* action = row->getAction();
    mGameName = row->getLabel();
    if (action && (action->mWinType == 3 || action->mWinType == 47)) {
        const AppItem* app = static_cast<AppAction*>(action)->mApp;
        mGamePath = app ? app->launch : "";
        mThumbPath = app ? app->icon : "";
    } else if (auto* game = dynamic_cast<EmuAction*>(action)) {
        mGamePath = game->mRomPath;
        mThumbPath = game->mImgPath.empty() ? pictureOf(mGamePath) : game->mImgPath;
    }
    mGameIdx = index;
    if (action)
        mGameType = action->mWinType;
    mFavourite = row->isFavourite();
    if (mThumb) {
        release_surface(mThumb);
        loadPicture();
    }
    if (mFavourite && !mStar)
        loadStar();
    mNames = splitNames(mGameName);
}

void GameDetailWindow::refresh() {
    if (mSourceList || !gWinList || gWinList->size() <= 2 || !sListOfWindow)
        return;
    auto self = std::find(gWinList->begin(), gWinList->end(), this);
    if (self == gWinList->end() || self == gWinList->begin())
        return;
    WindowCore* below = *(self - 1);
    mSourceList = sListOfWindow(below);
    tprintf("parent win is %s, %d: %p\n", below->title >= 0 ? getLangStr(below->title) : "", below->type,
            static_cast<void*>(mSourceList));
    if (mSourceList) {
        const int cursor = mSourceList->getCurrentPos();
        resetDetails(static_cast<TextMenuItem*>(mSourceList->getItemByIndex(cursor)), cursor);
    }
}

int GameDetailWindow::launch() {
    switch (mGameType) {
        case 23: {
            int index = emuForPath(gEmuList, mGamePath);
            tprintf("find emu %s return %d\n", mGamePath.c_str(), index);
            EmuItem* emu = index >= 0 ? &gEmuList[index] : nullptr;
            if (!emu) {
                index = emuForPath(gBestEmuList, mGamePath);
                tprintf("find best %s return %d\n", mGamePath.c_str(), index);
                emu = index >= 0 ? &gBestEmuList[index] : nullptr;
            }
            if (!emu)
                return -1;
            return emu_loadrom_internal(mGameName.c_str(), emu, mGamePath.c_str(), mThumbPath.c_str(), 23,
                                        nullptr, -1);
        }
        case 3:
        case 47: {
            std::vector<AppItem>& list = mGameType == 3 ? gAppList : gPortList;
            const int index = findAppIdx(list, mGamePath.c_str());
            return index >= 0 ? loadapp_internal(&list[index], mGameType) : -1;
        }
        default:
            return defemu_loadrom_internal(mGameName.c_str(), mGamePath.c_str(), mThumbPath.c_str(),
                                           mGameType, nullptr, mBackground, mThemeColor, mEffectSh);
    }
}

int GameDetailWindow::eventHandling() {
    const int code = wait_event();
    switch (code) {
        case 1:
        case 4:
            return launch();
        case 2:
        case 3:
        case 7:
            return 60;
        case 5:
        case 6:
            if (mSourceList) {
                if (code == 5)
                    mSourceList->moveBackward();
                else
                    mSourceList->moveForward();
                const int cursor = mSourceList->getCurrentPos();
                resetDetails(static_cast<TextMenuItem*>(mSourceList->getItemByIndex(cursor)), cursor);
            }
            return -1;
        case 25:
        case 44:
        case 45:
            return code;
        default:
            return -1;
    }
}

void GameDetailWindow::draw() {
    draw_back_internal(mBackground, mThemeColor, mEffectSh);
    if (mThumb) {
        SDL_Rect at{0, (580 - mThumb->getHeight()) / 2 + 70, mThumb->getWidth(), mThumb->getHeight()};
        mThumb->render(nullptr, &at);
    }
    char position[16];
    snprintf(position, sizeof position, "%04d", std::min(mGameIdx + 1, 9999));
    if (gListFontSubtxt)
        DrawString(gListFontSubtxt, SDL_Rect{165, 75, 60, 35}, position, gListColorSeq, 0, false, false);
    SDL_Rect name{169, 115, 1100, 35};
    if (gListFontTxt) {
        if (mNames.empty()) {
            DrawString(gListFontTxt, name, mGameName.c_str(), gListColorTxt, 0, false, false);
        } else {
            for (size_t i = 0; i < mNames.size(); ++i) {
                name = SDL_Rect{169, 115 + 20 * static_cast<int>(i), 1100, 20};
                DrawString(gListFontTxt, name, mNames[i].c_str(), gListColorTxt, 0, false, false);
            }
        }
    }
    if (mFavourite && mStar) {
        const int y = name.y + name.h + 5;
        SDL_Rect star{169, y, mStar->getWidth(), mStar->getHeight()};
        mStar->render(nullptr, &star);
        const int x = 169 + mStar->getWidth() + 10;
        if (gListFontTxt)
            DrawString(gListFontTxt, SDL_Rect{x, y, 1270 - x, 35}, getLangStr(44), gListColorTxt, 0, false,
                       false);
    }
}
