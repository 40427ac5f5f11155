#include "config.h"

#include <cjson/cJSON.h>
#include <stdio.h>

#include "music/json.h"
#include "statora/json.h"
#include "statora/system_state.h"

namespace tunewell {

WidgetConfig readWidgetConfig(const char* path) {
    WidgetConfig config;
    FILE* file = statora::openDocument(path);
    if (!file)
        return config;
    music::JsonPtr document(statora::parseFile(path, file));
    fclose(file);
    const cJSON* cmd = cJSON_GetObjectItem(document.get(), "cmd");
    const cJSON* canvas = cJSON_GetObjectItem(document.get(), "canvasv");
    const cJSON* numbers[] = {
        cJSON_GetObjectItem(document.get(), "canvaswidth"),
        cJSON_GetObjectItem(document.get(), "canvasheight"),
        cJSON_GetObjectItem(document.get(), "canvasbpp"),
        cJSON_GetObjectItem(document.get(), "canvasfps"),
    };
    if (!cJSON_IsString(cmd) || !cJSON_IsString(canvas))
        return config;
    for (const cJSON* number : numbers) {
        if (!cJSON_IsNumber(number))
            return config;
    }
    config.cmdFile = cmd->valuestring;
    config.canvasPath = canvas->valuestring;
    config.width = numbers[0]->valueint;
    config.height = numbers[1]->valueint;
    config.bpp = numbers[2]->valueint;
    config.fps = numbers[3]->valueint;
    return config;
}

}  // namespace tunewell
