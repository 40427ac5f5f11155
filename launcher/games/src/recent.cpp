// The recent list and its file.
#include "portico/games/recent.h"

#include <cjson/cJSON.h>
#include <unistd.h>

#include <string>

#include <statora/logger.h>
#include <statora/system_state.h>

#include "portico/games/catalogue.h"

namespace {

constexpr size_t kRecentMax = 20;

}  // namespace

int add2RecentList(const char* label, const char* launch, const char* rompath, const char* imgpath, int type,
                   bool atFront) {
    if (!label || !launch)
        return -1;
    if (rompath) {
        for (auto it = gRecentList.begin(); it != gRecentList.end(); ++it) {
            if (it->label == label && it->rompath == rompath && it->type == type) {
                gRecentList.erase(it);
                break;
            }
        }
    }
    if (gRecentList.size() >= kRecentMax) {
        if (atFront)
            gRecentList.pop_back();
        else
            gRecentList.pop_front();
        if (gRecentList.size() >= kRecentMax)
            return 1;
    }
    RecentItem item{label, launch, rompath ? rompath : "", imgpath ? imgpath : "", type};
    if (atFront)
        gRecentList.push_front(std::move(item));
    else
        gRecentList.push_back(std::move(item));
    tprintf("Add2RecentList %s %s %d\n", label, rompath ? rompath : "(null)", type);
    return 1;
}

int saveRecentList(const char* path) {
    std::string text;
    for (const RecentItem& item : gRecentList) {
        cJSON* obj = cJSON_CreateObject();
        cJSON_AddStringToObject(obj, "label", item.label.c_str());
        if (!item.rompath.empty())
            cJSON_AddStringToObject(obj, "rompath", item.rompath.c_str());
        if (!item.imgpath.empty())
            cJSON_AddStringToObject(obj, "imgpath", item.imgpath.c_str());
        cJSON_AddStringToObject(obj, "launch", item.launch.c_str());
        cJSON_AddNumberToObject(obj, "type", item.type);
        char* line = cJSON_PrintUnformatted(obj);
        cJSON_Delete(obj);
        if (!line) {
            tprintf("recent list cannot be built, %s kept\n", path);
            return -1;
        }
        text += line;
        text += "\n";
        cJSON_free(line);
    }
    if (statora::replaceFile(path, text.c_str()) != 0) {
        tprintf("open %s fail\n", path);
        return -1;
    }
    sync();
    return 0;
}
