// The JSON library's key-based object functions, bound to the localised
// lookup. This file is compiled into libstatora and into every target that
// links the statora target: an executable's own definitions come first in
// the dynamic linker's search, so the JSON library's internal calls and
// those of any other library in the process resolve here too.
#include "statora/json.h"

// Exported from libraries built with hidden visibility too.
#pragma GCC visibility push(default)

CJSON_PUBLIC(cJSON*) cJSON_GetObjectItem(const cJSON* const object, const char* const string) {
    return statora::localisedItem(object, string);
}

CJSON_PUBLIC(cJSON_bool) cJSON_HasObjectItem(const cJSON* object, const char* string) {
    return statora::localisedItem(object, string) != nullptr;
}

CJSON_PUBLIC(cJSON*) cJSON_DetachItemFromObject(cJSON* object, const char* string) {
    cJSON* item = statora::localisedItem(object, string);
    return item ? cJSON_DetachItemViaPointer(object, item) : nullptr;
}

CJSON_PUBLIC(void) cJSON_DeleteItemFromObject(cJSON* object, const char* string) {
    cJSON_Delete(cJSON_DetachItemFromObject(object, string));
}

#pragma GCC visibility pop
