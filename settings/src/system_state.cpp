#include "statora/system_state.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "statora/device.h"
#include "statora/features.h"
#include "statora/json.h"
#include "statora/logger.h"

char* gStoreUrl = nullptr;
int gEnableHomeWindow = 1;
int gAllowFocusOnTab = 1;
int gEnableFavoriteTab = 1;
int gEnableRecentPlayedTab = 1;
int gEnableBestsTab = 1;
int gEnableRetroGameTab = 1;
int gEnablePortsTab = 1;
int gEnableAppsTab = 1;
int gEnableNetPlayTab = 1;
int gUseJoystick = 1;
int gEnableKeyTone = 1;
int gEnableSSH = 0;

namespace {

// Where an item of the document lives and how a stored value is checked.
enum class Place { Slot, Global, Flag, Colour, Language, Theme, StoreUrl, TimeZone };
enum class Rule {
    AtMost,       // value if at most `max` as unsigned, else the default
    Bool,         // 1 if non-zero, else 0
    NonNegative,  // value, or 0 if negative
    AsStored,
};

struct Item {
    const char* key;
    Place place;
    Rule rule;
    int fallback;          // value when missing, and in the defaults
    bool keepWhenMissing;  // a missing item leaves the value as it was
    unsigned max;
    MonitorValue slot;
    int* global;
    int (*get)();
    int (*set)(int);
};

int setNetworkTimeFlag(int v) {
    setSyncTimeFromNetworkFlag(v);
    return 0;
}
int setClockFlag(int v) {
    set24HourClockFlag(v);
    return 0;
}

constexpr Item slot(const char* key, MonitorValue s, Rule rule, int fallback, unsigned max = 0) {
    return {key, Place::Slot, rule, fallback, false, max, s, nullptr, nullptr, nullptr};
}
constexpr Item keptSlot(const char* key, MonitorValue s) {
    return {key, Place::Slot, Rule::Bool, 0, true, 0, s, nullptr, nullptr, nullptr};
}
constexpr Item global(const char* key, int* g, Rule rule, int fallback, bool keep = false, unsigned max = 0) {
    return {key, Place::Global, rule, fallback, keep, max, MONITOR_VALUE_MAX, g, nullptr, nullptr};
}
constexpr Item accessor(const char* key, Place place, Rule rule, int fallback, int (*get)(),
                        int (*set)(int)) {
    return {key, place, rule, fallback, true, 0, MONITOR_VALUE_MAX, nullptr, get, set};
}
constexpr Item text(const char* key, Place place) {
    return {key, place, Rule::AsStored, 0, false, 0, MONITOR_VALUE_MAX, nullptr, nullptr, nullptr};
}

// In the order the document is written.
const Item kItems[] = {
    slot("vol", MONITOR_VOLUME, Rule::AtMost, 14, 20),
    slot("keymap", MONITOR_KEYMAP, Rule::AtMost, 0, 1),
    slot("mute", MONITOR_MUTE, Rule::Bool, 0),
    slot("bgmvol", MONITOR_BGM_VOLUME, Rule::AtMost, 10, 20),
    slot("brightness", MONITOR_BRIGHTNESS, Rule::AtMost, 6, 10),
    text("language", Place::Language),
    text("theme", Place::Theme),
    keptSlot("hostap", MONITOR_HOSTAP_SWITCH),
    slot("netplay", MONITOR_NETPLAY_MODE, Rule::Bool, 0),
    keptSlot("wifi", MONITOR_WIFI_SWITCH),
    slot("cpufreq", MONITOR_CPU_FREQ, Rule::NonNegative, 0),
    slot("ledswitch", MONITOR_LED_SWITCH, Rule::Bool, 1),
    slot("ledvalue", MONITOR_LED_BRIGHTNESS, Rule::AsStored, 4),
    slot("menustylel1", MONITOR_MENULIST_STYLE_L1, Rule::AsStored, 1),
    slot("menustylel2", MONITOR_MENULIST_STYLE_L2, Rule::AsStored, 0),
    text("storeurl", Place::StoreUrl),
    keptSlot("bluetooth", MONITOR_BLUETOOTH_SWITCH),
    accessor("usenetworktime", Place::Flag, Rule::Bool, 1, getSyncTimeFromNetworkFlag, setNetworkTimeFlag),
    accessor("24hourclock", Place::Flag, Rule::Bool, 1, get24HourClockFlag, setClockFlag),
    text("timezone", Place::TimeZone),
    slot("rumblelevel", MONITOR_RUMBLE_LEVEL, Rule::AtMost, 4, 5),
    slot("dimtime", MONITOR_DIM_TIME, Rule::AsStored, 300),
    accessor("colorbrightness", Place::Colour, Rule::AsStored, 5, getColorBrightness, setColorBrightness),
    accessor("colorcontrast", Place::Colour, Rule::AsStored, 5, getContrast, setContrast),
    accessor("colortemperature", Place::Colour, Rule::AsStored, 10, getColorTemperature, setColorTemperature),
    accessor("colorsaturation", Place::Colour, Rule::AsStored, 5, getSaturation, setSaturation),
    global("enablehome", &gEnableHomeWindow, Rule::AsStored, 1),
    global("focusontab", &gAllowFocusOnTab, Rule::AsStored, 1),
    slot("bconfirm", MONITOR_B_CONFIRM, Rule::Bool, 0),
    slot("osdshortcut", MONITOR_OSD_SHORTCUT, Rule::AsStored, 0),
    global("favoritetab", &gEnableFavoriteTab, Rule::AsStored, 1),
    global("recentplayedtab", &gEnableRecentPlayedTab, Rule::AsStored, 1),
    global("beststab", &gEnableBestsTab, Rule::AsStored, 1),
    global("retrogametab", &gEnableRetroGameTab, Rule::AsStored, 1),
    global("portstab", &gEnablePortsTab, Rule::AsStored, 1),
    global("appstab", &gEnableAppsTab, Rule::AsStored, 1),
    global("netplaytab", &gEnableNetPlayTab, Rule::AsStored, 1),
    global("usejoystick", &gUseJoystick, Rule::AtMost, 1, false, 3),
    global("enablekeytone", &gEnableKeyTone, Rule::Bool, 1, true),
    global("enablessh", &gEnableSSH, Rule::Bool, 0, true),
};

// Colour setters run in this order when the document holds them.
const char* const kColourOrder[] = {"colortemperature", "colorbrightness", "colorcontrast",
                                    "colorsaturation"};

// The six items without which no document is written.
const char* const kRequired[] = {"vol", "keymap", "mute", "bgmvol", "brightness", "language"};

int checked(const Item& item, int value) {
    switch (item.rule) {
        case Rule::AtMost:
            return static_cast<unsigned>(value) <= item.max ? value : item.fallback;
        case Rule::Bool:
            return value != 0 ? 1 : 0;
        case Rule::NonNegative:
            return value < 0 ? 0 : value;
        case Rule::AsStored:
            break;
    }
    return value;
}

void storeNumber(const Item& item, KeyShmInfo* info, int value) {
    switch (item.place) {
        case Place::Slot:
            SetKeyShm(info, item.slot, value);
            break;
        case Place::Global:
            *item.global = value;
            break;
        default:
            item.set(value);
            break;
    }
}

int liveNumber(const Item& item, KeyShmInfo* info) {
    switch (item.place) {
        case Place::Slot:
            return item.slot == MONITOR_MUTE ? (GetKeyShm(info, item.slot) != 0) : GetKeyShm(info, item.slot);
        case Place::Global:
            return *item.global;
        default:
            return item.get();
    }
}

const Item* findItem(const char* key) {
    for (const Item& item : kItems) {
        if (strcmp(item.key, key) == 0)
            return &item;
    }
    return nullptr;
}

void setStoreUrl(const char* url) {
    free(gStoreUrl);
    gStoreUrl = url ? strdup(url) : nullptr;
}

char* existingPathCopy(const char* path) {
    return access(path, F_OK) == 0 ? strdup(path) : nullptr;
}

const char* stringItem(const cJSON* root, const char* key) {
    const cJSON* item = statora::localisedItem(root, key);
    return cJSON_IsString(item) ? item->valuestring : nullptr;
}

// The document as an object, or null when it is missing, unreadable, not
// JSON or not an object. *missing tells a missing document apart. With
// keepUnusable, a document that is there but cannot be used is kept aside
// before a save can replace it.
cJSON* readDocument(bool* missing, bool keepUnusable = false) {
    *missing = false;
    FILE* file = statora::openDocument(SYSTEM_STATE_FILE);
    if (!file) {
        *missing = errno == ENOENT;
        if (!*missing && keepUnusable)
            statora::keepAside(SYSTEM_STATE_FILE, nullptr);
        return nullptr;
    }
    cJSON* root = statora::parseFile(SYSTEM_STATE_FILE, file);
    if (!cJSON_IsObject(root)) {
        cJSON_Delete(root);
        root = nullptr;
        if (keepUnusable)
            statora::keepAside(SYSTEM_STATE_FILE, file);
    }
    fclose(file);
    return root;
}

void applyDefaults(KeyShmInfo* info) {
    for (const Item& item : kItems) {
        switch (item.place) {
            case Place::StoreUrl:
                setStoreUrl(nullptr);
                break;
            case Place::TimeZone:
                setTimeZone("");
                break;
            case Place::Language:
            case Place::Theme:
            case Place::Colour:
                break;
            default:
                storeNumber(item, info, item.fallback);
                break;
        }
    }
    for (const char* key : kColourOrder) {
        const Item* item = findItem(key);
        item->set(item->fallback);
    }
}

void applyDocument(const cJSON* root, KeyShmInfo* info, char** theme) {
    for (const Item& item : kItems) {
        const char* value = nullptr;
        switch (item.place) {
            case Place::Language:
                if ((value = stringItem(root, item.key)))
                    setSystemLanguage(value);
                continue;
            case Place::Theme:
                if (theme)
                    *theme = (value = stringItem(root, item.key)) ? existingPathCopy(value) : nullptr;
                continue;
            case Place::StoreUrl:
                setStoreUrl(stringItem(root, item.key));
                continue;
            case Place::TimeZone:
                if ((value = stringItem(root, item.key)))
                    setTimeZone(value);
                continue;
            default:
                break;
        }
        if (item.place == Place::Colour)
            continue;  // applied below, in their own order
        int number;
        if (statora::numberItemValue(statora::localisedItem(root, item.key), &number)) {
            storeNumber(item, info, checked(item, number));
        } else if (!item.keepWhenMissing) {
            storeNumber(item, info, item.fallback);
        }
    }
    for (const char* key : kColourOrder) {
        int number;
        if (statora::numberItemValue(statora::localisedItem(root, key), &number))
            findItem(key)->set(number);
    }
}

bool isRequired(const char* key) {
    for (const char* required : kRequired) {
        if (strcmp(required, key) == 0)
            return true;
    }
    return false;
}

// The document built from the live values, or null when a required item
// could not be made.
cJSON* buildDocument(KeyShmInfo* info, const char* theme) {
    cJSON* root = cJSON_CreateObject();
    if (!root)
        return nullptr;
    for (const Item& item : kItems) {
        cJSON* value = nullptr;
        switch (item.place) {
            case Place::Language:
                value = cJSON_CreateString(getSystemLanguage());
                break;
            case Place::Theme:
                if (!theme)
                    continue;
                value = cJSON_CreateString(theme);
                break;
            case Place::StoreUrl:
                if (!gStoreUrl)
                    continue;
                value = cJSON_CreateString(gStoreUrl);
                break;
            case Place::TimeZone:
                if (!getTimeZone())
                    continue;
                value = cJSON_CreateString(getTimeZone());
                break;
            default:
                value = cJSON_CreateNumber(liveNumber(item, info));
                break;
        }
        if (!value || !cJSON_AddItemToObject(root, item.key, value)) {
            cJSON_Delete(value);
            if (isRequired(item.key)) {
                cJSON_Delete(root);
                return nullptr;
            }
        }
    }
    return root;
}

// Formatted print of the object written over the document: 0, or -1 (also
// when the print is longer than a document may be).
int writeDocument(const cJSON* root, char** printed) {
    *printed = cJSON_Print(root);
    if (!*printed)
        return -1;
    return statora::replaceDocument(SYSTEM_STATE_FILE, *printed);
}

}  // namespace

void loadSystemState(KeyShmInfo* info, char** theme) {
    bool missing;
    cJSON* root = readDocument(&missing, true);
    if (root) {
        applyDocument(root, info, theme);
    } else {
        applyDefaults(info);
    }
    cJSON_Delete(root);
}

void loadThemeInfo(char** theme) {
    bool missing;
    cJSON* root = readDocument(&missing);
    if (!root)
        return;
    const char* path = stringItem(root, "theme");
    *theme = path ? existingPathCopy(path) : nullptr;
    cJSON_Delete(root);
}

void saveSystemState(KeyShmInfo* info, const char* theme) {
    // Without the record every slot reads -1: writing those would replace
    // the stored settings with nonsense.
    if (!statora::isAttached(info)) {
        tprintf("settings record not attached, %s is kept\n", SYSTEM_STATE_FILE);
        return;
    }
    cJSON* root = buildDocument(info, theme);
    if (!root) {
        tprintf("build %s fail, the document is kept\n", SYSTEM_STATE_FILE);
        return;
    }
    char* printed = nullptr;
    if (writeDocument(root, &printed) != 0)
        tprintf("write %s fail: %s\n", SYSTEM_STATE_FILE, strerror(errno));
    cJSON_free(printed);
    cJSON_Delete(root);
    sync();
}

int saveOneItemInSystemState(const char* key, int value) {
    if (!key)
        return -1;
    bool missing;
    cJSON* root = readDocument(&missing);
    if (!root && missing)
        root = cJSON_CreateObject();
    if (!root) {
        tprintf("parse json %s fail while save %s\n", SYSTEM_STATE_FILE, key);
        return -1;
    }
    cJSON_Delete(cJSON_DetachItemViaPointer(root, statora::localisedItem(root, key)));
    int result = -1;
    cJSON* number = cJSON_CreateNumber(value);
    if (number && cJSON_AddItemToObject(root, key, number)) {
        char* printed = nullptr;
        if (writeDocument(root, &printed) == 0) {
            tprintf("write %s to %s\n", printed, SYSTEM_STATE_FILE);
            result = 0;
        } else {
            tprintf("open %s fail\n", SYSTEM_STATE_FILE);
        }
        cJSON_free(printed);
    } else {
        cJSON_Delete(number);
    }
    cJSON_Delete(root);
    return result;
}
