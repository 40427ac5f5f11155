#include "farglass/settings.h"

#include <cjson/cJSON.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <panora/input.h>
#include <statora/json.h>
#include <statora/logger.h>
#include <statora/system_state.h>

std::string sIpAddr;
int sStreamResolution = 720;
int sStreamFps = 60;
int sStreamBitrate = 3072;

namespace {

// A number item whose integer part passes `accept`.
bool acceptedNumber(const cJSON* doc, const char* key, bool (*accept)(int), int* into) {
    int value = 0;
    if (!statora::numberItemValue(cJSON_GetObjectItem(doc, key), &value) || !accept(value))
        return false;
    *into = value;
    return true;
}

}  // namespace

int loadMoonlightConfig() {
    FILE* file = statora::openDocument(kMoonlightConfig);
    if (!file)
        return -1;
    cJSON* doc = statora::parseFile(kMoonlightConfig, file);
    fclose(file);
    if (!doc)
        return -1;
    const cJSON* addr = cJSON_GetObjectItem(doc, "ipaddr");
    if (cJSON_IsString(addr))
        sIpAddr = addr->valuestring;
    acceptedNumber(
        doc, "resolution", [](int v) { return v == 1080 || v == 720; }, &sStreamResolution);
    acceptedNumber(
        doc, "framerate", [](int v) { return v == 60 || v == 30; }, &sStreamFps);
    acceptedNumber(
        doc, "bitrate", [](int v) { return v >= 512 && v <= 10240; }, &sStreamBitrate);
    cJSON_Delete(doc);
    return 0;
}

int saveMoonlightConfig() {
    if (sIpAddr.empty())
        return -1;
    cJSON* doc = cJSON_CreateObject();
    cJSON* addr = cJSON_CreateString(sIpAddr.c_str());
    if (!doc || !addr) {
        tprintf("the settings cannot be built, %s is kept\n", kMoonlightConfig);
        cJSON_Delete(doc);
        cJSON_Delete(addr);
        return 0;
    }
    cJSON_AddItemToObject(doc, "ipaddr", addr);
    cJSON_AddNumberToObject(doc, "resolution", sStreamResolution);
    cJSON_AddNumberToObject(doc, "framerate", sStreamFps);
    cJSON_AddNumberToObject(doc, "bitrate", sStreamBitrate);
    char* text = cJSON_Print(doc);
    cJSON_Delete(doc);
    if (!text) {
        tprintf("the settings cannot be built, %s is kept\n", kMoonlightConfig);
        return 0;
    }
    struct stat existing;
    const bool fresh = stat(kMoonlightConfig, &existing) != 0;
    tprintf("save %s\n", kMoonlightConfig);
    int rc = fresh ? statora::replaceFile(kMoonlightConfig, text, 0755)
                   : statora::replaceFile(kMoonlightConfig, text);
    if (rc != 0)
        tprintf("cannot write %s: %s\n", kMoonlightConfig, strerror(errno));
    free(text);
    sync();
    return 0;
}

bool TwoValueHandler::changeValue(int key) {
    if (mSetting == mLower && key == KEY_RIGHT)
        mSetting = mHigher;
    else if (mSetting == mHigher && key == KEY_LEFT)
        mSetting = mLower;
    return true;
}

const char* TwoValueHandler::getShowValue() {
    snprintf(mDispBuf, sizeof mDispBuf, "%d", mSetting);
    return mDispBuf;
}

bool BitrateHandler::changeValue(int key) {
    if (key == KEY_LEFT && sStreamBitrate > 512)
        sStreamBitrate -= 512;
    else if (key == KEY_RIGHT && sStreamBitrate < 10240)
        sStreamBitrate += 512;
    return true;
}

const char* BitrateHandler::getShowValue() {
    const float mbps = static_cast<float>(sStreamBitrate) / 1024.0f;
    snprintf(mDispBuf, sizeof mDispBuf, "%.1fMbps", static_cast<double>(mbps));
    return mDispBuf;
}
