// The launcher's toasts, as documents for the display daemon.
#include "portico/toast.h"

#include <cjson/cJSON.h>
#include <statora/logger.h>
#include <statora/system_state.h>

#include <memory>

namespace portico {

namespace {

constexpr int kToastDurationMs = 2000;
constexpr int kToastX = 490;
constexpr int kToastY = 30;
constexpr int kToastSize = 80;
constexpr int kToastFontSize = 24;

}  // namespace

std::string toastDocument(const char* text, bool letter) {
    std::unique_ptr<cJSON, decltype(&cJSON_Delete)> doc(cJSON_CreateObject(), cJSON_Delete);
    cJSON* o = doc.get();
    if (!o)
        return {};
    cJSON_AddStringToObject(o, "type", letter ? "letter" : "default");
    cJSON_AddStringToObject(o, "id", kToastId);
    cJSON_AddNumberToObject(o, "duration", kToastDurationMs);
    cJSON_AddNumberToObject(o, "size", 0);
    cJSON_AddNumberToObject(o, "x", kToastX);
    cJSON_AddNumberToObject(o, "y", kToastY);
    cJSON_AddNumberToObject(o, "w", kToastSize);
    cJSON_AddNumberToObject(o, "h", kToastSize);
    cJSON_AddStringToObject(o, "message", text ? text : "");
    cJSON_AddStringToObject(o, "font", "");
    // The letter toast names its background before its icon.
    cJSON_AddStringToObject(o, letter ? "bg" : "icon", "");
    cJSON_AddStringToObject(o, letter ? "icon" : "bg", "");
    cJSON_AddNumberToObject(o, "fontsize", kToastFontSize);
    cJSON_AddStringToObject(o, "fontcolor", "FFFFFFFF");
    char* printed = cJSON_PrintUnformatted(o);
    std::string out = printed ? printed : "";
    cJSON_free(printed);
    return out;
}

namespace {

void writeToast(const std::string& doc) {
    if (doc.empty())
        return;
    // A new file renamed over the old one: the daemon, reading at any
    // moment, finds one whole document.
    if (statora::replaceFile(kToastFile, doc.c_str()) == 0)
        tprintf("toastcmd %s\n", doc.c_str());
}

}  // namespace

}  // namespace portico

void ShowToastMessage(const char* text) {
    portico::writeToast(portico::toastDocument(text, false));
}

void ShowLetterToast(char c) {
    const char letter[2] = {c, '\0'};
    portico::writeToast(portico::toastDocument(letter, true));
}
