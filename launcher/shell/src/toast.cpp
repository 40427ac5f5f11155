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
    return toastDocument(
        ToastFields{letter ? "letter" : "default", kToastId, kToastX, kToastY, text, "", letter});
}

std::string toastDocument(const ToastFields& fields) {
    std::unique_ptr<cJSON, decltype(&cJSON_Delete)> doc(cJSON_CreateObject(), cJSON_Delete);
    cJSON* o = doc.get();
    if (!o)
        return {};
    cJSON_AddStringToObject(o, "type", fields.type);
    cJSON_AddStringToObject(o, "id", fields.id);
    cJSON_AddNumberToObject(o, "duration", kToastDurationMs);
    cJSON_AddNumberToObject(o, "size", 0);
    cJSON_AddNumberToObject(o, "x", fields.x);
    cJSON_AddNumberToObject(o, "y", fields.y);
    cJSON_AddNumberToObject(o, "w", kToastSize);
    cJSON_AddNumberToObject(o, "h", kToastSize);
    cJSON_AddStringToObject(o, "message", fields.message ? fields.message : "");
    cJSON_AddStringToObject(o, "font", "");
    // The letter toast names its background before its icon.
    const char* bg = fields.bg ? fields.bg : "";
    cJSON_AddStringToObject(o, fields.bgBeforeIcon ? "bg" : "icon", fields.bgBeforeIcon ? bg : "");
    cJSON_AddStringToObject(o, fields.bgBeforeIcon ? "icon" : "bg", fields.bgBeforeIcon ? "" : bg);
    cJSON_AddNumberToObject(o, "fontsize", kToastFontSize);
    cJSON_AddStringToObject(o, "fontcolor", "FFFFFFFF");
    char* printed = cJSON_PrintUnformatted(o);
    std::string out = printed ? printed : "";
    cJSON_free(printed);
    return out;
}

void writeToast(const std::string& doc) {
    if (doc.empty())
        return;
    // A new file renamed over the old one: the daemon, reading at any
    // moment, finds one whole document.
    if (statora::replaceFile(kToastFile, doc.c_str()) == 0)
        tprintf("toastcmd %s\n", doc.c_str());
}

}  // namespace portico

void ShowToastMessage(const char* text) {
    portico::writeToast(portico::toastDocument(text, false));
}

void ShowLetterToast(char c) {
    const char letter[2] = {c, '\0'};
    portico::writeToast(portico::toastDocument(letter, true));
}
