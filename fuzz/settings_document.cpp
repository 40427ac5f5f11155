// The settings document as the programs read it: the input becomes
// /mnt/UDISK/system.json and /mnt/SDCARD/features.json (so it runs in the
// test sandbox only), is loaded into the settings record, and one item is
// saved back. The properties:
//   - a document the reader refuses (not 1 to kMaxDocumentSize bytes, or not
//     a JSON object) loads the defaults, is kept as system.json.bad, leaves
//     the theme as it was and is never replaced by a one-item save;
//   - a document it takes leaves the record's checked items in range, and a
//     one-item save leaves a document the reader takes, holding the value
//     (or fails and keeps the file as it was);
//   - the localised lookup finds the first item named key.<language>, else
//     the first named key, ignoring ASCII case; getLocalKey is "key.language"
//     cut to 63 characters; numbers read as their integer part, saturated.
// An input starting with byte 1 is padded by a long string item to within a
// few hundred bytes of the size limit (the second byte says how far), so
// saves cross it.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "statora/features.h"
#include "statora/json.h"
#include "statora/keyshm.h"
#include "statora/system_state.h"
#include "support.h"

namespace {

const std::string kDocument = SYSTEM_STATE_FILE;
const std::string kAside = kDocument + ".bad";
const char* const kFeatures = "/mnt/SDCARD/features.json";
constexpr int kSavedValue = 7;

KeyShmInfo sInfo;

bool readFile(const std::string& path, std::string* text) {
    FILE* f = fopen(path.c_str(), "r");
    if (!f)
        return false;
    text->clear();
    char block[65536];
    for (size_t n; (n = fread(block, 1, sizeof block, f)) > 0;) text->append(block, n);
    fclose(f);
    return true;
}

void writeFile(const std::string& path, const std::string& text) {
    FILE* f = fopen(path.c_str(), "w");
    FUZZ_CHECK(f != nullptr, "cannot write %s", path.c_str());
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
}

// What the reader takes: 1 to kMaxDocumentSize bytes whose text up to the
// first NUL starts with a JSON object.
cJSON* parsedObject(const std::string& text) {
    if (text.empty() || text.size() > static_cast<size_t>(statora::kMaxDocumentSize))
        return nullptr;
    cJSON* root = cJSON_Parse(text.c_str());
    if (!cJSON_IsObject(root)) {
        cJSON_Delete(root);
        return nullptr;
    }
    return root;
}

bool sameName(const char* name, const std::string& wanted) {
    return name && strcasecmp(name, wanted.c_str()) == 0;
}

// The lookup rule, written plainly.
const cJSON* expectedItem(const cJSON* object, const char* key, const std::string& language) {
    const std::string localised = std::string(key) + "." + language;
    for (const cJSON* item = object->child; item; item = item->next)
        if (sameName(item->string, localised))
            return item;
    for (const cJSON* item = object->child; item; item = item->next)
        if (sameName(item->string, key))
            return item;
    return nullptr;
}

// The items the lookup of key could find.
int candidates(const cJSON* object, const char* key, const std::string& language) {
    int n = 0;
    for (const cJSON* item = object->child; item; item = item->next)
        n += sameName(item->string, key) || sameName(item->string, std::string(key) + "." + language);
    return n;
}

void checkLookups(const cJSON* root) {
    const std::string language = getSystemLanguage();
    for (const cJSON* item = root->child; item; item = item->next) {
        const char* name = item->string;
        if (!name)
            continue;
        const cJSON* found = statora::localisedItem(root, name);
        FUZZ_CHECK(found == expectedItem(root, name, language), "lookup of \"%s\" (language %s)", name,
                   language.c_str());
        FUZZ_CHECK(cJSON_GetObjectItem(root, name) == found, "the JSON library's lookup of \"%s\" differs",
                   name);
        const std::string local = (std::string(name) + "." + language).substr(0, 63);
        FUZZ_CHECK(local == getLocalKey(name), "getLocalKey(\"%s\") is \"%s\"", name, getLocalKey(name));
        int value = -12345;
        const bool number = statora::numberItemValue(item, &value);
        FUZZ_CHECK(number == cJSON_IsNumber(item), "\"%s\" read as a number: %d", name, number);
        if (number) {
            const double whole = std::clamp(std::trunc(item->valuedouble), -2147483648.0, 2147483647.0);
            FUZZ_CHECK(value == static_cast<int>(whole), "\"%s\": %.17g read as %d", name, item->valuedouble,
                       value);
        }
    }
}

void resetState() {
    setSystemLanguage(nullptr);
    setTimeZone("");
    for (int slot = 0; slot < MONITOR_VALUE_MAX; ++slot)
        SetKeyShm(&sInfo, static_cast<MonitorValue>(slot), 0);
    unlink(kAside.c_str());
}

void checkRecord() {
    struct Range {
        MonitorValue slot;
        int max;
    } const ranges[] = {
        {MONITOR_VOLUME, 20},          {MONITOR_KEYMAP, 1},       {MONITOR_MUTE, 1},
        {MONITOR_BGM_VOLUME, 20},      {MONITOR_BRIGHTNESS, 10},  {MONITOR_NETPLAY_MODE, 1},
        {MONITOR_LED_SWITCH, 1},       {MONITOR_RUMBLE_LEVEL, 5}, {MONITOR_B_CONFIRM, 1},
        {MONITOR_CPU_FREQ, INT32_MAX},
    };
    for (const Range& r : ranges) {
        const int v = GetKeyShm(&sInfo, r.slot);
        FUZZ_CHECK(v >= 0 && v <= r.max, "slot %d holds %d", r.slot, v);
    }
    FUZZ_CHECK(gUseJoystick >= 0 && gUseJoystick <= 3, "usejoystick %d", gUseJoystick);
}

// A long string item inserted before the object's end, bringing the text
// to `room` bytes under the limit.
std::string padded(std::string text, size_t room) {
    const size_t end = text.rfind('}');
    const size_t wanted = static_cast<size_t>(statora::kMaxDocumentSize) - room;
    const std::string item = ",\"zzpad\":\"\"";
    if (end == std::string::npos || text.size() + item.size() >= wanted)
        return text;
    const std::string pad =
        item.substr(0, item.size() - 1) + std::string(wanted - text.size() - item.size(), 'a') + "\"";
    return text.insert(end, pad);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    requireSandbox();
    FUZZ_CHECK(InitKeyShm(&sInfo) >= 0, "no settings record");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    if (size >= 2 && data[0] == 1)
        text = padded(text.substr(2), size_t{data[1]} * 4);
    resetState();
    writeFile(kDocument, text);
    writeFile(kFeatures, text);

    char unchanged[] = "unchanged";
    char* theme = unchanged;
    loadSystemState(&sInfo, &theme);
    cJSON* root = parsedObject(text);
    std::string aside;
    const bool keptAside = readFile(kAside, &aside);
    if (root) {
        FUZZ_CHECK(!keptAside, "a document the reader takes was kept aside");
        FUZZ_CHECK(theme != unchanged, "the theme was not set from a usable document");
        FUZZ_CHECK(!theme || access(theme, F_OK) == 0, "theme \"%s\" does not exist", theme);
        checkRecord();
    } else {
        FUZZ_CHECK(keptAside && aside == text, "a refused document was not kept aside whole");
        FUZZ_CHECK(theme == unchanged, "the theme was set from a refused document");
    }
    if (theme != unchanged)
        free(theme);
    char* onlyTheme = unchanged;
    loadThemeInfo(&onlyTheme);
    FUZZ_CHECK((onlyTheme == unchanged) == !root, "loadThemeInfo and the reader disagree");
    if (onlyTheme != unchanged)
        free(onlyTheme);
    loadSystemFunction();

    if (root)
        checkLookups(root);
    // An item of the document's own when it has one, else "vol".
    const char* key = root && root->child && root->child->string && (size & 1) ? root->child->string : "vol";
    const std::string savedKey = key;
    const int before = root ? candidates(root, key, getSystemLanguage()) : 0;
    const int saved = saveOneItemInSystemState(savedKey.c_str(), kSavedValue);
    std::string after;
    FUZZ_CHECK(readFile(kDocument, &after), "the document is gone after saving \"%s\"", savedKey.c_str());
    if (!root || saved != 0) {
        FUZZ_CHECK(root || saved == -1, "a one-item save over a refused document returned %d", saved);
        FUZZ_CHECK(after == text, "the document changed although saving \"%s\" failed", savedKey.c_str());
    } else {
        cJSON* written = parsedObject(after);
        FUZZ_CHECK(written != nullptr, "saving \"%s\" left a document the reader refuses (%zu bytes)",
                   savedKey.c_str(), after.size());
        int value = -1;
        if (before <= 1)
            FUZZ_CHECK(statora::numberItemValue(statora::localisedItem(written, savedKey.c_str()), &value) &&
                           value == kSavedValue,
                       "\"%s\" reads %d after it was saved", savedKey.c_str(), value);
        cJSON_Delete(written);
    }
    cJSON_Delete(root);
    return 0;
}
