#ifndef STATORA_JSON_H
#define STATORA_JSON_H

/* The key lookup every JSON reader of the system shares.
 *
 * cJSON_GetObjectItem(object, key) finds, ignoring ASCII letter case, the
 * first item named key.<language file> (for example title.ch.lang while the
 * language is "ch.lang") and otherwise the first item named key.
 * cJSON_DetachItemFromObject, cJSON_DeleteItemFromObject and
 * cJSON_HasObjectItem find their item the same way.
 *
 * libstatora exports the four functions, and every program or library built
 * against the statora target compiles them into itself as well (see
 * settings/link/), so its own calls and the JSON library's internal calls
 * bind to this rule whatever the order of libraries on the link line. */

#include <cjson/cJSON.h>
#include <stdio.h>

#include "statora/export.h"

#ifdef __cplusplus
namespace statora {

/* The localised lookup itself; safe to call from several threads. */
STATORA_API cJSON* localisedItem(const cJSON* object, const char* key);

/* The first item whose name equals `name` ignoring ASCII letter case, with no
 * language rule (the JSON library's own plain lookup). */
STATORA_API cJSON* itemIgnoringCase(const cJSON* object, const char* name);

/* A number item's integer part, truncated toward zero and saturated to the
 * 32-bit range. False (and *value untouched) unless the item is a number. */
STATORA_API bool numberItemValue(const cJSON* item, int* value);

/* An open file read whole with loadContent (`name` in its log lines) and
 * parsed: the document (the caller deletes it), or null when the file cannot
 * be read or is not JSON. The file stays open. */
STATORA_API cJSON* parseFile(const char* name, FILE* file);

}  // namespace statora
#endif

#endif
