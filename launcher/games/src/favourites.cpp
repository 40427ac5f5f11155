// Favourites and the home window's Favorites and Recent lists: the
// favourites file's lines, the rows built from them and from the recent
// list, and the row menus' actions.
#include "portico/games/favourites.h"

#include <cjson/cJSON.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include <panora/listmenu.h>
#include <statora/json.h>
#include <statora/logger.h>
#include <statora/system_state.h>

#include "portico/games/catalogue.h"
#include "portico/games/favouritefile.h"
#include "portico/games/launch.h"
#include "portico/games/romdb.h"
#include "portico/games/romlabel.h"
#include "portico/lists.h"

namespace {

constexpr const char* kHomeFocusBg = "skin/list-item-2line-long-bg-f.png";
constexpr const char* kHomeNormalBg = "skin/list-item-2line-long-bg-n.png";

// The Favorites and Recent lists: five two-line rows 8 pixels apart over
// the list area (x 0, y 80, 1280 x 580).
portico::TextMenu* newHomeList() {
    return new portico::TextMenu(kHomeFocusBg, kHomeNormalBg, 5, 8);
}

// Calls each(line, object) for every line of the open file, in order, the
// object null when the line is not JSON (a leading byte-order mark is
// skipped). Lines of any length are read whole; the newline stays in line.
template <class Each>
void forEachLine(FILE* file, Each each) {
    char* line = nullptr;
    size_t capacity = 0;
    ssize_t length;
    while ((length = getline(&line, &capacity, file)) > 0) {
        const std::string text(line, static_cast<size_t>(length));
        const char* json = text.c_str();
        if (strncmp(json, "\xEF\xBB\xBF", 3) == 0)
            json += 3;
        cJSON* object = cJSON_Parse(json);
        each(text, object);
        cJSON_Delete(object);
    }
    free(line);
}

const char* textKey(const cJSON* object, const char* key) {
    const cJSON* item = cJSON_GetObjectItem(object, key);
    return cJSON_IsString(item) ? item->valuestring : nullptr;
}

int numberKey(const cJSON* object, const char* key) {
    int value = 0;
    statora::numberItemValue(cJSON_GetObjectItem(object, key), &value);
    return value;
}

// The first emulator of list whose launch begins launch (the findAppIdx
// rule).
EmuItem* findEmu(std::vector<EmuItem>& list, const char* launch) {
    for (EmuItem& emu : list)
        if (strncmp(emu.launch.c_str(), launch, emu.launch.size()) == 0)
            return &emu;
    return nullptr;
}

// What a favourite or recent entry stands for in the catalogue: an
// application or port (types 3 and 47) or a configured emulator's game
// (type 23). Neither for any other type or when the catalogue lacks it.
struct EntryTarget {
    AppItem* app = nullptr;
    EmuItem* emu = nullptr;
    std::string text;  // the row's text

    bool found() const { return app || emu; }
};

EntryTarget findEntry(const char* label, const char* launch, int type) {
    EntryTarget target;
    if (!label || !launch)
        return target;
    if (type == 3 || type == 47) {
        std::vector<AppItem>& list = type == 3 ? gAppList : gPortList;
        const int index = findAppIdx(list, launch);
        if (index >= 0)
            target.app = &list[static_cast<size_t>(index)];
        target.text = label;
    } else if (type == 23) {
        target.emu = findEmu(gEmuList, launch);
        if (!target.emu)
            target.emu = findEmu(gBestEmuList, launch);
        const char* title = nullptr;
        if (target.emu && target.emu->shortname)
            title = GetGameName(romListLanguage().c_str(), label);
        target.text = title ? title : label;
    }
    return target;
}

// The row's action for a found entry.
Action* entryAction(const EntryTarget& target, const char* rompath, const char* imgpath, int type) {
    if (target.app)
        return new AppAction(type, target.app);
    return new EmuAction(target.emu, target.text.c_str(), rompath ? rompath : "", imgpath ? imgpath : "", 23,
                         true, 0, -1);
}

bool hasRow(TextMenu& list, const std::string& text) {
    for (int i = 0; i < list.getListNum(); ++i) {
        auto* row = static_cast<TextMenuItemProvider*>(list.getItemByIndex(i));
        if (row && row->getLabel() == text)
            return true;
    }
    return false;
}

// One unformatted line of a cJSON object, ended by "\n"; false when it
// cannot be printed.
bool appendLine(std::string& text, cJSON* object) {
    char* line = object ? cJSON_PrintUnformatted(object) : nullptr;
    if (!line)
        return false;
    tprintf("write %s to file\n", line);
    text += line;
    text += "\n";
    cJSON_free(line);
    return true;
}

// The lines of the favourites file that give no row, as they stand.
std::string linesWithoutRow() {
    std::string kept;
    FILE* file = fopen(kFavouritesFile, "r");
    if (!file)
        return kept;
    forEachLine(file, [&](const std::string& line, cJSON* object) {
        const char* label = textKey(object, "label");
        const char* launch = textKey(object, "launch");
        if (!label || !launch || findEntry(label, launch, numberKey(object, "type")).found())
            return;
        kept += line;
        if (kept.back() != '\n')
            kept += "\n";
    });
    fclose(file);
    return kept;
}

// A position in the Favorites list while it is built: its "order" key and
// its place in reading order.
struct OrderData {
    int order;
    int index;
};

}  // namespace

bool isFavourite(FILE* file, const char* key) {
    if (!file || !key)
        return false;
    // The key as the file holds it: a JSON string, quotes included.
    cJSON* value = cJSON_CreateString(key);
    char* printed = value ? cJSON_PrintUnformatted(value) : nullptr;
    cJSON_Delete(value);
    if (!printed)
        return false;
    const std::string needle = printed;
    cJSON_free(printed);
    rewind(file);
    bool found = false;
    char* line = nullptr;
    size_t capacity = 0;
    while (!found && getline(&line, &capacity, file) > 0) {
        if (strstr(line, needle.c_str())) {
            tprintf("isFavourite found %s in file line(%s)\n", needle.c_str(), line);
            found = true;
        }
    }
    free(line);
    return found;
}

int rewriteFavouriteFile(TextMenu& list) {
    const int count = list.getListNum();
    std::string text;
    int position = 0;
    bool built = true;
    for (int i = 0; i < count && built; ++i) {
        auto* row = static_cast<TextMenuItemProvider*>(list.getItemByIndex(i));
        Action* action = row ? row->getAction() : nullptr;
        if (!action)
            continue;
        cJSON* object = cJSON_CreateObject();
        if (auto* app = dynamic_cast<AppAction*>(action)) {
            cJSON_AddStringToObject(object, "label", app->mApp ? app->mApp->label.c_str() : "");
            cJSON_AddStringToObject(object, "launch", app->mApp ? app->mApp->launch.c_str() : "");
            cJSON_AddStringToObject(object, "sublabel", app->mApp ? app->mApp->description.c_str() : "");
        } else {
            auto* game = dynamic_cast<EmuAction*>(action);
            EmuItem* emu = game ? game->mEmu : nullptr;
            cJSON_AddStringToObject(object, "label", row->getLabel().c_str());
            cJSON_AddStringToObject(object, "launch", emu ? emu->launch.c_str() : "");
            cJSON_AddStringToObject(object, "rompath", game ? game->mRomPath.c_str() : "");
            cJSON_AddStringToObject(object, "imgpath", game ? game->mImgPath.c_str() : "");
            cJSON_AddStringToObject(object, "sublabel", emu ? emu->label.c_str() : "");
        }
        cJSON_AddNumberToObject(object, "type", action->mWinType);
        cJSON_AddNumberToObject(object, "order", count - 1 - position);
        built = appendLine(text, object);
        cJSON_Delete(object);
        ++position;
    }
    if (!built) {
        tprintf("favourites cannot be built, %s kept\n", kFavouritesFile);
        return -1;
    }
    text += linesWithoutRow();
    if (statora::replaceFile(kFavouritesFile, text.c_str()) != 0) {
        tprintf("write %s fail: %s\n", kFavouritesFile, strerror(errno));
        return -1;
    }
    sync();
    return 0;
}

int removeFavouritesOfRom(const std::string& rompath) {
    FILE* file = fopen(kFavouritesFile, "r");
    if (!file)
        return 0;
    std::string text;
    int matching = 0;
    bool objectDropped = false;
    forEachLine(file, [&](const std::string& line, cJSON* object) {
        if (!object)
            return;
        const char* path = textKey(object, "rompath");
        if (!textKey(object, "label") || (path && rompath == path)) {
            objectDropped = true;
            matching += path && rompath == path;
            return;
        }
        text += line;
        if (text.back() != '\n')
            text += "\n";
    });
    fclose(file);
    if (!objectDropped)
        return 0;
    if (statora::replaceFile(kFavouritesFile, text.c_str()) != 0) {
        tprintf("write %s fail: %s\n", kFavouritesFile, strerror(errno));
        return -1;
    }
    sync();
    return matching;
}

TextMenu* create_recentlist_menu() {
    if (gRecentList.empty())
        return nullptr;
    portico::TextMenu* menu = newHomeList();
    FILE* favourites = fopen(kFavouritesFile, "r");
    for (const RecentItem& entry : gRecentList) {
        tprintf("recent list %s %d\n", entry.label.c_str(), entry.type);
        EntryTarget target = findEntry(entry.label.c_str(), entry.launch.c_str(), entry.type);
        if (!target.found()) {
            tprintf("invalid recentlist type %d, launch %s, other %d %p\n", entry.type, entry.launch.c_str(),
                    0, static_cast<void*>(nullptr));
            continue;
        }
        if (hasRow(*menu, target.text))
            continue;
        auto* row = new TextMenuItem(
            target.text.c_str(), nullptr,
            entryAction(target, entry.rompath.c_str(), entry.imgpath.c_str(), entry.type), true);
        row->mFavourite = isFavourite(favourites, target.app ? entry.launch.c_str() : entry.rompath.c_str());
        menu->insertItem(row);
    }
    if (favourites)
        fclose(favourites);
    tprintf("%d items added\n", menu->getListNum());
    return menu;
}

TextMenu* create_favourite_menu() {
    // Read only: a write-protected card still shows its favourites.
    FILE* file = fopen(kFavouritesFile, "r");
    tprintf("create favourite %s, file=%p\n", kFavouritesFile, static_cast<void*>(file));
    if (!file)
        return nullptr;
    portico::TextMenu* menu = newHomeList();
    std::vector<FavouriteItem*> rows;
    std::vector<OrderData> orders;
    bool repeats = false;
    forEachLine(file, [&](const std::string& line, cJSON* object) {
        const char* label = textKey(object, "label");
        const char* launch = textKey(object, "launch");
        if (!label || !launch)
            return;
        const int type = numberKey(object, "type");
        tprintf("favourite menu %s %d %s\n", label, type, launch);
        EntryTarget target = findEntry(label, launch, type);
        if (target.app || type == 47) {
            const std::vector<AppItem>& list = type == 3 ? gAppList : gPortList;
            tprintf("label %s, path %s, type %d, idx %d, size %d\n", label, launch, type,
                    findAppIdx(list, launch), static_cast<int>(list.size()));
        }
        if (!target.found()) {
            tprintf("invalid favorite menu type %d, launch %s, other %d %p(%d)\n", type, launch, 0,
                    static_cast<void*>(nullptr), 0);
            return;
        }
        const char* rompath = textKey(object, "rompath");
        const char* imgpath = textKey(object, "imgpath");
        if (target.emu) {
            if (target.text == label)
                tprintf("label %s, path %s, imgstr %s %p\n", label, rompath ? rompath : "",
                        imgpath ? imgpath : "", static_cast<void*>(target.emu));
            else
                tprintf("label %s, show %s, path %s, imgstr %s %p\n", label, target.text.c_str(),
                        rompath ? rompath : "", imgpath ? imgpath : "", static_cast<void*>(target.emu));
        }
        const bool repeat = std::any_of(rows.begin(), rows.end(),
                                        [&](FavouriteItem* row) { return row->getLabel() == target.text; });
        if (repeat) {
            tprintf("%s is repeat\n", line.c_str());
            repeats = true;
            return;
        }
        auto* row = new FavouriteItem(target.text.c_str(), nullptr,
                                      entryAction(target, rompath, imgpath, type), true);
        if (const char* sublabel = textKey(object, "sublabel")) {
            row->mHasSubLabel = true;
            row->mSubLabel = sublabel;
        }
        orders.push_back({numberKey(object, "order"), static_cast<int>(rows.size())});
        rows.push_back(row);
    });
    fclose(file);
    std::stable_sort(orders.begin(), orders.end(),
                     [](const OrderData& a, const OrderData& b) { return a.order > b.order; });
    for (const OrderData& entry : orders) menu->insertItem(rows[static_cast<size_t>(entry.index)]);
    if (repeats) {
        tprintf("need to format favourit file\n");
        rewriteFavouriteFile(*menu);
    }
    return menu;
}

int AddFavoriteAction::dowork(void*) {
    tprintf("add favorite %d\n", mWinType);
    const bool app = mWinType == 3 || mWinType == 47;
    if (!app && mWinType != 23 && !(mWinType >= 5 && mWinType <= 14)) {
        tprintf("add to favorite error: unkown win %d\n", mWinType);
        return 60;
    }
    Action* action = mItem ? mItem->getAction() : nullptr;
    cJSON* object = nullptr;
    if (app) {
        auto* appAction = dynamic_cast<AppAction*>(action);
        if (!appAction || !appAction->mApp) {
            tprintf("add to favorite error: app param %p\n", static_cast<void*>(appAction));
            return 60;
        }
        const AppItem& item = *appAction->mApp;
        object = cJSON_CreateObject();
        cJSON_AddStringToObject(object, "label", item.label.c_str());
        cJSON_AddStringToObject(object, "launch", item.launch.c_str());
        cJSON_AddNumberToObject(object, "type", mWinType);
        cJSON_AddStringToObject(object, "sublabel", item.description.c_str());
    } else {
        auto* game = dynamic_cast<EmuAction*>(action);
        if (!game) {
            tprintf("add to favorite error: emu param %p\n", static_cast<void*>(game));
            return 60;
        }
        if (!game->mEmu) {
            tprintf("add to favorite error: emuitem %p\n", static_cast<void*>(game->mEmu));
            return 60;
        }
        const std::string label = mItem->getLabel();
        tprintf("add to favorite label %s, launch %s, type %d, rompath %s, imgpath %s, sublabel %s\n",
                label.c_str(), game->mEmu->launch.c_str(), mWinType, game->mRomPath.c_str(),
                game->mImgPath.c_str(), game->mEmu->label.c_str());
        // Above every line there is, and above every order key, so the new
        // favourite comes first.
        int lines = 0;
        int highest = 0;
        if (FILE* in = fopen(kFavouritesFile, "r")) {
            forEachLine(in, [&](const std::string&, cJSON* line) {
                if (!line)
                    return;
                ++lines;
                highest = std::max(highest, numberKey(line, "order"));
            });
            fclose(in);
        }
        object = cJSON_CreateObject();
        cJSON_AddStringToObject(object, "label", label.c_str());
        cJSON_AddStringToObject(object, "launch", game->mEmu->launch.c_str());
        cJSON_AddNumberToObject(object, "type", mWinType);
        cJSON_AddStringToObject(object, "rompath", game->mRomPath.c_str());
        cJSON_AddStringToObject(object, "imgpath", game->mImgPath.c_str());
        cJSON_AddStringToObject(object, "sublabel", game->mEmu->label.c_str());
        cJSON_AddNumberToObject(object, "order", std::max(lines, highest) + 1);
    }
    char* line = object ? cJSON_PrintUnformatted(object) : nullptr;
    cJSON_Delete(object);
    if (!line)
        return 60;
    FILE* file = fopen(kFavouritesFile, "a+");
    if (!file) {
        cJSON_free(line);
        return 60;
    }
    tprintf("open %s %p\n", kFavouritesFile, static_cast<void*>(file));
    // A last line cut short (the card pulled during a write) keeps its own
    // line; the new one starts on the next.
    const bool cutShort = fseek(file, -1, SEEK_END) == 0 && fgetc(file) != '\n';
    fseek(file, 0, SEEK_END);
    if (cutShort)
        fputc('\n', file);
    fprintf(file, "%s\n", line);
    tprintf("add to favorite %s\n", line);
    cJSON_free(line);
    mItem->mFavourite = true;
    fclose(file);
    sync();
    gFavoriteChanged = 1;
    gRecentListChanged = 1;
    return 60;
}

int RemoveFavoriteAction::dowork(void* row) {
    TextMenuItem* item = mItem ? mItem : static_cast<TextMenuItem*>(row);
    if (auto* favourite = dynamic_cast<FavouriteItem*>(item))
        favourite->mRemoved = true;
    return 60;
}

int ClearFavoriteAction::dowork(void*) {
    if (unlink(kFavouritesFile) != 0) {
        tprintf("remove %s fail: %s\n", kFavouritesFile, strerror(errno));
        return 60;
    }
    if (mList)
        mList->clearItemList();
    sync();
    gFavoriteChanged = 1;
    gRecentListChanged = 1;
    return 60;
}

int ClearRecentAction::dowork(void*) {
    gRecentList.clear();
    unlink(kRecentListFile);
    sync();
    if (mList)
        mList->clearItemList();
    gRecentListChanged = 1;
    return 60;
}
