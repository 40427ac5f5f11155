// The emulator and app catalogue: every sub-folder of the catalogue folders
// with a config.json describes one emulator, application, "Best" entry or
// port. The recent list is read back first.
#include "portico/games/catalogue.h"

#include <cjson/cJSON.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>

#include <statora/json.h>
#include <statora/logger.h>
#include <statora/system_state.h>

#include "portico/games/favourites.h"
#include "portico/games/recent.h"
#include "portico/showconf.h"

namespace {

// A text key through the localised lookup; absent (null) for another type.
const char* textKey(const cJSON* config, const char* key) {
    const cJSON* item = cJSON_GetObjectItem(config, key);
    return cJSON_IsString(item) ? item->valuestring : nullptr;
}

// A flag key: 1 when it is a number other than 0, else otherwise when it is
// absent or of another type.
int flagKey(const cJSON* config, const char* key, int otherwise) {
    const cJSON* item = cJSON_GetObjectItem(config, key);
    return cJSON_IsNumber(item) ? item->valuedouble != 0 : otherwise;
}

// Absolute values stay; any other is joined to the entry's own folder. The
// whole joined path is kept: a cut one would name another file.
std::string resolvePath(const char* dir, const char* sub, const char* value) {
    if (!value)
        return "";
    if (value[0] == '/')
        return value;
    return std::string(dir) + "/" + sub + "/" + value;
}

std::string themeColour(const char* value) {
    if (!value || strlen(value) != 6)
        return "";
    for (const char* c = value; *c; ++c)
        if (!isxdigit(static_cast<unsigned char>(*c)))
            return "";
    return value;
}

std::vector<std::string> splitExtensions(const char* text) {
    std::vector<std::string> out;
    if (!text)
        return out;
    std::string piece;
    for (const char* c = text;; ++c) {
        if (*c == '|' || *c == '\0') {
            if (!piece.empty())
                out.push_back(piece);
            piece.clear();
            if (!*c)
                break;
        } else {
            piece += *c;
        }
    }
    return out;
}

// The duplicate rule: an earlier entry with the same launch goes. Emulators
// with no launch of their own (launch lists only) are never duplicates.
template <class Item>
void removeSameLaunch(std::vector<Item>& list, const std::string& launch) {
    if (launch.empty())
        return;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->launch == launch) {
            tprintf("remove app %s\n", it->launch.c_str());
            list.erase(it);
            return;
        }
    }
}

void loadRecentFile(const char* path) {
    // Read only: a write-protected card still shows its recent games.
    FILE* file = fopen(path, "r");
    if (!file)
        return;
    char line[8192];
    while (fgets(line, sizeof line, file)) {
        const char* text = line;
        if (strncmp(text, "\xEF\xBB\xBF", 3) == 0)
            text += 3;
        cJSON* obj = cJSON_Parse(text);
        if (!obj)
            continue;
        const cJSON* type = cJSON_GetObjectItem(obj, "type");
        int typeValue = 0;
        statora::numberItemValue(type, &typeValue);
        add2RecentList(textKey(obj, "label"), textKey(obj, "launch"), textKey(obj, "rompath"),
                       textKey(obj, "imgpath"), typeValue, false);
        cJSON_Delete(obj);
    }
    fclose(file);
}

enum class Parser { App, Emu };

struct CatalogueFolder {
    const char* dir;
    Parser parser;
    void* list;
};

float readFrequency(const char* path) {
    FILE* file = fopen(path, "r");
    if (!file)
        return 0.0f;
    char line[128] = {};
    const bool read = fgets(line, sizeof line, file) != nullptr;
    fclose(file);
    char* end = nullptr;
    const double khz = read ? strtod(line, &end) : 0;
    if (!read || end == line)
        return 0.0f;
    return static_cast<float>(khz * 0.001);
}

}  // namespace

void handleEmuItemList(void* list, const char* dir, const char* sub, cJSON* config) {
    auto& emus = *static_cast<std::vector<EmuItem>*>(list);
    const char* label = textKey(config, "label");
    const char* launch = textKey(config, "launch");
    const char* rompath = textKey(config, "rompath");
    const char* imgpath = textKey(config, "imgpath");
    const char* gamelist = textKey(config, "gamelist");
    std::vector<LaunchItem> launchlist;
    const cJSON* choices = cJSON_GetObjectItem(config, "launchlist");
    if (cJSON_IsArray(choices)) {
        for (const cJSON* element = choices->child; element; element = element->next) {
            const char* name = textKey(element, "name");
            const char* choice = textKey(element, "launch");
            if (name && choice)
                launchlist.push_back({name, resolvePath(dir, sub, choice)});
        }
    }
    if (!label || (!launch && launchlist.empty()) || ((!rompath || !imgpath) && !gamelist))
        return;

    EmuItem emu;
    emu.label = label;
    emu.show = showConfShows(sShowConfList, emu.label);
    if (gamelist && *gamelist)
        emu.gamelist = resolvePath(dir, sub, gamelist);
    emu.icontop = resolvePath(dir, sub, textKey(config, "icontop"));
    emu.icon = resolvePath(dir, sub, textKey(config, "icon"));
    emu.launch = resolvePath(dir, sub, launch);
    emu.launchlist = std::move(launchlist);
    emu.rompath = resolvePath(dir, sub, rompath);
    emu.imgpath = resolvePath(dir, sub, imgpath);
    emu.background = resolvePath(dir, sub, textKey(config, "background"));
    emu.effectsh = resolvePath(dir, sub, textKey(config, "effectsh"));
    emu.folder = dir;
    emu.themecolor = themeColour(textKey(config, "themecolor"));
    emu.useswap = flagKey(config, "useswap", 1);
    emu.shortname = flagKey(config, "shortname", 0);
    emu.hidebios = flagKey(config, "hidebios", 0);
    emu.extlist = splitExtensions(textKey(config, "extlist"));
    emu.romsnum = 0;

    removeSameLaunch(emus, emu.launch);
    tprintf("add %s run(%s), rom(%s), img(%s), icon(%s), poster(%s), color(%s) , effect(%s)\n",
            emu.label.c_str(), emu.launch.c_str(), emu.rompath.c_str(), emu.imgpath.c_str(),
            emu.icontop.c_str(), emu.icon.c_str(), emu.themecolor.c_str(), emu.effectsh.c_str());
    auto at = std::find_if(emus.begin(), emus.end(), [&](const EmuItem& other) {
        return strcmp(other.label.c_str(), emu.label.c_str()) > 0;
    });
    emus.insert(at, std::move(emu));
}

void handleAppItemList(void* list, const char* dir, const char* sub, cJSON* config) {
    auto& apps = *static_cast<std::vector<AppItem>*>(list);
    const char* label = textKey(config, "label");
    const char* launch = textKey(config, "launch");
    if (!label || !launch)
        return;
    AppItem app;
    app.label = label;
    app.show = showConfShows(sShowConfList, app.label);
    app.icontop = resolvePath(dir, sub, textKey(config, "icontop"));
    app.icon = resolvePath(dir, sub, textKey(config, "icon"));
    tprintf("path is (%s)\n", launch);
    app.launch = resolvePath(dir, sub, launch);
    const char* description = textKey(config, "description");
    app.description = description ? description : "";
    app.folder = dir;
    app.background = resolvePath(dir, sub, textKey(config, "background"));
    app.themecolor = themeColour(textKey(config, "themecolor"));
    app.effectsh = resolvePath(dir, sub, textKey(config, "effectsh"));
    const char* package = textKey(config, "package");
    app.package = package ? package : "";

    removeSameLaunch(apps, app.launch);
    tprintf("add %s icon(%s) posterpath(%s) launch(%s)\n", app.label.c_str(), app.icontop.c_str(),
            app.icon.c_str(), app.launch.c_str());
    apps.push_back(std::move(app));
}

int loadAppListFromDir(std::vector<AppItem>& list, const char* dir) {
    loadShowConf(dir, "show.json", sShowConfList);
    return loadListFromDir(&list, dir, handleAppItemList);
}

int findAppIdx(const std::vector<AppItem>& list, const char* text) {
    if (!text)
        return -1;
    for (size_t i = 0; i < list.size(); ++i)
        if (strncmp(list[i].launch.c_str(), text, list[i].launch.size()) == 0)
            return static_cast<int>(i);
    return -1;
}

void loadEmusApps() {
    loadRecentFile(kRecentListFile);
    const CatalogueFolder folders[] = {
        {"/usr/kavlon/apps", Parser::App, &gAppList},      {"/mnt/SDCARD/Emus", Parser::Emu, &gEmuList},
        {"/mnt/UDISK/Emus", Parser::Emu, &gEmuList},       {"/mnt/exUDISK/Emus", Parser::Emu, &gEmuList},
        {"/mnt/SDCARD/Apps", Parser::App, &gAppList},      {"/mnt/UDISK/Apps", Parser::App, &gAppList},
        {"/mnt/exUDISK/Apps", Parser::App, &gAppList},     {"/mnt/SDCARD/Best", Parser::Emu, &gBestEmuList},
        {"/mnt/exUDISK/Best", Parser::Emu, &gBestEmuList}, {"/mnt/SDCARD/Ports", Parser::App, &gPortList},
        {"/mnt/exUDISK/Ports", Parser::App, &gPortList},
    };
    for (const CatalogueFolder& folder : folders) {
        loadShowConf(folder.dir, "show.json", sShowConfList);
        loadListFromDir(folder.list, folder.dir,
                        folder.parser == Parser::App ? handleAppItemList : handleEmuItemList);
    }
}

void clearEmusApps() {
    gRecentList.clear();
    gAppList.clear();
    gEmuList.clear();
    gBestEmuList.clear();
    gPortList.clear();
}

float getCpuMaxSpeed() {
    return readFrequency("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
}

float getCpuSpeed() {
    return readFrequency("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_cur_freq");
}
