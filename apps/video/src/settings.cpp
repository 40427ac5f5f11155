#include "settings.h"

#include <cjson/cJSON.h>
#include <stdio.h>

#include <statora/json.h>
#include <statora/logger.h>
#include <statora/system_state.h>

PLAYER_ASPECT_RATIO gPlayerAspectRatio = RATIO_DEFAULT;
PLAYER_ROTATION gPlayerRotation = VIDEO_ROTATE_DEGREE_0;
PLAYER_SPEED gPlayerSpeed = VIDEO_SPEED_1;
int gAudioTrack = 0;
std::string gSavedDir;

namespace {

// item's value when it is a number within low..high.
bool numberIn(const cJSON* item, int low, int high, int* value) {
    int v = 0;
    if (!statora::numberItemValue(item, &v) || v < low || v > high)
        return false;
    *value = v;
    return true;
}

}  // namespace

int loadPlayerConfig() {
    gPlayerAspectRatio = RATIO_DEFAULT;
    gPlayerRotation = VIDEO_ROTATE_DEGREE_0;
    gPlayerSpeed = VIDEO_SPEED_1;
    FILE* file = statora::openDocument(kPlayerConfigFile);
    if (!file)
        return -1;
    cJSON* doc = statora::parseFile(kPlayerConfigFile, file);
    fclose(file);
    if (!doc)
        return -1;
    int value = 0;
    if (numberIn(cJSON_GetObjectItem(doc, "ratio"), RATIO_DEFAULT, RATIO16_9, &value))
        gPlayerAspectRatio = static_cast<PLAYER_ASPECT_RATIO>(value);
    if (numberIn(cJSON_GetObjectItem(doc, "rotation"), VIDEO_ROTATE_DEGREE_0, VIDEO_ROTATE_DEGREE_270,
                 &value))
        gPlayerRotation = static_cast<PLAYER_ROTATION>(value);
    if (numberIn(cJSON_GetObjectItem(doc, "speed"), VIDEO_SPEED_FAST_FORWARD_16, VIDEO_SPEED_FAST_BACKWARD_16,
                 &value))
        gPlayerSpeed = static_cast<PLAYER_SPEED>(value);
    const cJSON* dir = cJSON_GetObjectItem(doc, "dir");
    if (cJSON_IsString(dir))
        gSavedDir = dir->valuestring;
    statora::numberItemValue(cJSON_GetObjectItem(doc, "audiotrack"), &gAudioTrack);
    cJSON_Delete(doc);
    return 0;
}

int savePlayerConfig() {
    cJSON* doc = cJSON_CreateObject();
    bool built = doc && cJSON_AddNumberToObject(doc, "ratio", gPlayerAspectRatio) &&
                 cJSON_AddNumberToObject(doc, "rotation", gPlayerRotation) &&
                 cJSON_AddNumberToObject(doc, "speed", gPlayerSpeed);
    if (built && !gSavedDir.empty())
        built = cJSON_AddStringToObject(doc, "dir", gSavedDir.c_str());
    if (built && gAudioTrack >= 1)
        built = cJSON_AddNumberToObject(doc, "audiotrack", gAudioTrack);
    char* text = built ? cJSON_Print(doc) : nullptr;
    const int result = text ? statora::replaceDocument(kPlayerConfigFile, text) : -1;
    tprintf("savePlayerConfig %s %d\n", kPlayerConfigFile, result);
    cJSON_free(text);
    cJSON_Delete(doc);
    return 0;
}
