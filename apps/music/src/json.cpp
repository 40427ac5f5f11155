#include "music/json.h"

#include <stdlib.h>

namespace music {

std::string printedJson(const cJSON* json, bool formatted) {
    char* text = formatted ? cJSON_Print(json) : cJSON_PrintUnformatted(json);
    if (!text)
        return {};
    std::string result = text;
    free(text);
    return result;
}

}  // namespace music
