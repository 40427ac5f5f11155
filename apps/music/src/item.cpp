#include "music/item.h"

#include "music/json.h"

#include <cjson/cJSON.h>
#include <stdlib.h>

namespace music {
namespace {

int32_t numberOr0(const cJSON* object, const char* key) {
    const cJSON* item = cJSON_GetObjectItem(object, key);
    return cJSON_IsNumber(item) ? item->valueint : 0;
}

}  // namespace

cJSON* itemToJson(const MusicItem& item, const std::string& path) {
    JsonPtr object(cJSON_CreateObject());
    if (!object || !cJSON_AddStringToObject(object.get(), "name", item.name.c_str()) ||
        !cJSON_AddStringToObject(object.get(), "path", path.c_str()) ||
        !cJSON_AddNumberToObject(object.get(), "offset", item.offset) ||
        !cJSON_AddNumberToObject(object.get(), "length", item.length)) {
        return nullptr;
    }
    return object.release();
}

bool itemFromJson(const cJSON* element, MusicItem* item) {
    const cJSON* name = cJSON_GetObjectItem(element, "name");
    const cJSON* path = cJSON_GetObjectItem(element, "path");
    if (!cJSON_IsString(name) || !cJSON_IsString(path))
        return false;
    item->name = name->valuestring;
    item->path = path->valuestring;
    item->offset = numberOr0(element, "offset");
    item->length = numberOr0(element, "length");
    return true;
}

std::string listReplyText(const MusicList& list) {
    JsonPtr reply(cJSON_CreateObject());
    if (!reply || !cJSON_AddNumberToObject(reply.get(), "ret", 0))
        return {};
    cJSON* array = cJSON_AddArrayToObject(reply.get(), "list");
    if (!array)
        return {};
    for (const MusicItem& item : list) {
        cJSON* element = itemToJson(item);
        if (!element || !cJSON_AddItemToArray(array, element)) {
            cJSON_Delete(element);
            return {};
        }
    }
    return printedJson(reply.get(), true);
}

}  // namespace music
