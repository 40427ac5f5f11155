// settrove: prints the settings document, the value of one item, or
// replaces the value of one existing item keeping its type.
//
//   settrove              usage and the whole document
//   settrove KEY          the item's value, without a newline
//   settrove KEY VALUE    replaces the item's value and rewrites the document
//
// Items are found by name ignoring letter case. Exits 1 when the document
// cannot be read or parsed, the item is missing or neither a number nor a
// string, or the document cannot be rewritten or would grow past what can be
// read back (it is then left as it was).
#include <cjson/cJSON.h>
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "decimal.h"
#include "statora/json.h"
#include "statora/logger.h"
#include "statora/system_state.h"

namespace {

constexpr const char* kDocument = SYSTEM_STATE_FILE;

cJSON* readDocument() {
    FILE* f = statora::openDocument(kDocument);
    if (!f) {
        return nullptr;
    }
    cJSON* doc = statora::parseFile(kDocument, f);
    fclose(f);
    return doc;
}

// The item named `key` (the first one, ignoring letter case, without the
// language rule), if it is a number or a string.
cJSON* findValue(const cJSON* doc, const char* key) {
    cJSON* item = statora::itemIgnoringCase(doc, key);
    return cJSON_IsNumber(item) || cJSON_IsString(item) ? item : nullptr;
}

void printUsage(const char* self) {
    printf("KAVLON settrove\n[read]\n  %s key\n\n[write]\n  %s key value\n\n", self, self);
}

bool printDocument(cJSON* doc) {
    char* text = cJSON_Print(doc);
    if (!text) {
        return false;
    }
    printf("%s\n", text);
    cJSON_free(text);
    return true;
}

void printValue(const cJSON* item) {
    if (cJSON_IsNumber(item)) {
        printf("%d", item->valueint);
    } else {
        printf("%s", item->valuestring);
    }
}

// Replaces the item in place under the key as typed, then rewrites the
// document through a temporary file.
bool replaceValue(cJSON* doc, const cJSON* item, const char* key, const char* value) {
    cJSON* fresh =
        cJSON_IsNumber(item) ? cJSON_CreateNumber(statora::leadingDecimal(value)) : cJSON_CreateString(value);
    if (!fresh || !cJSON_ReplaceItemInObject(doc, key, fresh)) {
        cJSON_Delete(fresh);
        return false;
    }
    char* text = cJSON_Print(doc);
    if (!text) {
        return false;
    }
    bool ok = statora::replaceDocument(kDocument, text) == 0;
    if (!ok) {
        tprintf("cannot write %s: %s\n", kDocument, strerror(errno));
    }
    cJSON_free(text);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    cJSON* doc = readDocument();
    if (!doc) {
        return 1;
    }
    bool ok = false;
    if (argc < 2) {
        printUsage(argv[0]);
        ok = printDocument(doc);
    } else if (cJSON* item = findValue(doc, argv[1])) {
        if (argc == 2) {
            printValue(item);
            ok = true;
        } else {
            ok = replaceValue(doc, item, argv[1], argv[2]);
        }
    }
    cJSON_Delete(doc);
    return ok ? 0 : 1;
}
