// A library of the process that knows only the JSON library, like the UI
// toolkit: its key lookups go through the dynamic linker.
#include <cjson/cJSON.h>

extern "C" __attribute__((visibility("default"))) const char* clientLookup(const cJSON* object, const char* key) {
    const cJSON* item = cJSON_GetObjectItem(object, key);
    return cJSON_IsString(item) ? item->valuestring : nullptr;
}

extern "C" __attribute__((visibility("default"))) int clientHas(const cJSON* object, const char* key) {
    return cJSON_HasObjectItem(object, key);
}
