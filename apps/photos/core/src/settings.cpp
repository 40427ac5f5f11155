#include "mediaview/settings.h"

#include <cjson/cJSON.h>
#include <statora/json.h>
#include <statora/system_state.h>

#include <cstdio>
#include <cstdlib>

#include "mediaview/profile.h"

int gListMode = GRID_MODE;
int gZoomMode = 0;
int gShowMap = 0;
bool gShowInformationBar = true;
bool gShowZoomScale = true;

int loadPhotoConfig() {
    const MediaProfile& profile = mediaProfile();
    FILE* file = statora::openDocument(profile.settingsFile);
    if (!file)
        return 0;
    cJSON* document = statora::parseFile(profile.settingsFile, file);
    fclose(file);
    if (!document)
        return 0;
    for (size_t i = 0; i < profile.settingCount; ++i) {
        const SettingKey& setting = profile.settings[i];
        int value = 0;
        if (!statora::numberItemValue(statora::localisedItem(document, setting.key), &value))
            continue;
        if (setting.number)
            *setting.number =
                setting.count > 0 && (value < 0 || value >= setting.count) ? setting.fallback : value;
        if (setting.flag)
            *setting.flag = value != 0;
    }
    cJSON_Delete(document);
    return 0;
}

int savePhotoConfig() {
    const MediaProfile& profile = mediaProfile();
    cJSON* document = cJSON_CreateObject();
    if (!document)
        return 0;
    for (size_t i = 0; i < profile.settingCount; ++i) {
        const SettingKey& setting = profile.settings[i];
        int value = setting.number ? *setting.number : setting.flag && *setting.flag ? 1 : 0;
        cJSON_AddNumberToObject(document, setting.key, value);
    }
    if (char* text = cJSON_Print(document)) {
        statora::replaceDocument(profile.settingsFile, text);
        free(text);
    }
    cJSON_Delete(document);
    return 0;
}
