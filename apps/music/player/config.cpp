#include "config.h"

#include <cjson/cJSON.h>
#include <statora/json.h>
#include <statora/system_state.h>

#include <cstdio>
#include <cstdlib>

#include "tunedeck.h"

namespace {

// The document's members in the order they are written.
struct Setting {
    const char* key;
    bool* flag;  // a switch, else
    int* value;  // a number
};
const Setting kSettings[] = {
    {"cover_as_background", &gCoverBackground, nullptr},
    {"music_visualization", &gVisualization, nullptr},
    {"background_play", &gBackgroundPlay, nullptr},
    {"visualization_index", nullptr, &s_curEffectIndex},
    {"music_volume", nullptr, &gMusicVolume},
};

}  // namespace

void applyPlayerConfig(const cJSON* document) {
    gCoverBackground = true;
    gVisualization = true;
    gBackgroundPlay = true;
    s_curEffectIndex = 0;
    gMusicVolume = 100;
    if (!document)
        return;
    for (const Setting& setting : kSettings) {
        int value = 0;
        if (!statora::numberItemValue(cJSON_GetObjectItem(document, setting.key), &value))
            continue;
        if (setting.flag)
            *setting.flag = value != 0;
        else
            *setting.value = value;
    }
}

void loadPlayerConfig() {
    cJSON* document = nullptr;
    if (FILE* file = statora::openDocument(kPlayerConfigFile)) {
        document = statora::parseFile(kPlayerConfigFile, file);
        fclose(file);
    }
    applyPlayerConfig(document);
    cJSON_Delete(document);
}

char* playerConfigText() {
    cJSON* document = cJSON_CreateObject();
    bool built = document != nullptr;
    for (const Setting& setting : kSettings) {
        double value = setting.flag ? (*setting.flag ? 1 : 0) : *setting.value;
        built = built && cJSON_AddNumberToObject(document, setting.key, value);
    }
    char* text = built ? cJSON_Print(document) : nullptr;
    cJSON_Delete(document);
    return text;
}

int savePlayerConfig() {
    if (char* text = playerConfigText()) {
        statora::replaceDocument(kPlayerConfigFile, text);
        free(text);
    }
    return 0;
}
