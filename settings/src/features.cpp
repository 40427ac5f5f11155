#include "statora/features.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <mutex>

#include "statora/flagfile.h"
#include "statora/json.h"
#include "statora/logger.h"
#include "statora/system_state.h"

const char* FONT_PATH = "regular.ttf";

namespace {

const char* const kFeatureFiles[] = {"/mnt/SDCARD/features.json", "/usr/kavlon/features.json"};
const char* const kStayAwakeFlag = "/tmp/stay_awake";
const char* const kZoneInfoDir = "/usr/share/zoneinfo";
const char* const kDefaultLanguage = "en.lang";

int sBluetoothFeature = 0;
int sSuspendFeature = 1;
int sBatteryTempFeature = 0;

// The language is set on the main thread while workers may be parsing JSON:
// lookups take a copy under the lock.
std::mutex sLanguageLock;
char sLanguage[64];
char sLocalKey[64];

char sTimeZone[256];
int sSyncTimeFromNetwork = 1;
int s24HourClock = 1;

const char* const kOsdShortcuts[] = {
    "MENU+SELECT", "MENU+START", "MENU+MENU",  "MENU+L2",  "MENU+R2",  "MENU+L",
    "MENU+R",      "MENU+A",     "MENU+B",     "MENU+X",   "MENU+Y",   "SELECT+START",
    "SELECT+L2",   "SELECT+R2",  "SELECT+L",   "SELECT+R", "START+L2", "START+R2",
    "START+L",     "START+R",    "MENU+L2+R2", "OFF",
};
constexpr unsigned kOsdShortcutCount = sizeof kOsdShortcuts / sizeof kOsdShortcuts[0];

struct LanguageLocale {
    const char* file;
    const char* locale;
};
const LanguageLocale kLocales[] = {
    {"en.lang", "en_US.UTF8"}, {"ch.lang", "zh_CN.UTF8"}, {"es.lang", "es_ES.UTF8"},
    {"pt.lang", "pt_BR.UTF8"}, {"jp.lang", "ja_JP.UTF8"}, {"ko.lang", "ko_KR.UTF8"},
};
const char* const kRegularFontLanguages[] = {"en.lang", "ch.lang", "es.lang", "pt.lang",
                                             "it.lang", "fr.lang", "de.lang"};

char foldCase(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Compares the first n bytes (or up to the end of a) ignoring ASCII case;
// returns the position after the match in a, or null.
const char* matchPrefixFolded(const char* a, const char* b, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (foldCase(a[i]) != foldCase(b[i]))
            return nullptr;
    }
    return a + n;
}

bool equalsFolded(const char* a, const char* b) {
    size_t n = strlen(b);
    const char* rest = matchPrefixFolded(a, b, n + 1);  // includes the terminators
    return rest != nullptr;
}

// name == key "." language, ignoring case, without building the text.
bool isLocalisedName(const char* name, const char* key, size_t keyLength, const char* language) {
    const char* rest = matchPrefixFolded(name, key, keyLength);
    return rest && *rest == '.' && equalsFolded(rest + 1, language);
}

void copyCut(char* dst, size_t size, const char* src) {
    snprintf(dst, size, "%s", src ? src : "");
}

void copyLanguage(char (&out)[64]) {
    std::lock_guard<std::mutex> lock(sLanguageLock);
    copyCut(out, sizeof out, sLanguage[0] ? sLanguage : kDefaultLanguage);
}

void createFlagFile(const char* path) {
    if (statora::createFlag(path) != 0)
        tprintf("create %s fail\n", path);
}

FILE* openFeatureFile() {
    for (const char* path : kFeatureFiles) {
        if (FILE* file = statora::openDocument(path))
            return file;
    }
    return nullptr;
}

}  // namespace

namespace statora {

cJSON* itemIgnoringCase(const cJSON* object, const char* name) {
    if (!object || !name)
        return nullptr;
    for (cJSON* item = object->child; item; item = item->next) {
        if (item->string && equalsFolded(item->string, name))
            return item;
    }
    return nullptr;
}

cJSON* localisedItem(const cJSON* object, const char* key) {
    if (!object || !key)
        return nullptr;
    char language[64];
    copyLanguage(language);
    size_t keyLength = strlen(key);
    for (cJSON* item = object->child; item; item = item->next) {
        if (item->string && isLocalisedName(item->string, key, keyLength, language))
            return item;
    }
    return itemIgnoringCase(object, key);
}

bool numberItemValue(const cJSON* item, int* value) {
    if (!cJSON_IsNumber(item))
        return false;
    double d = item->valuedouble;
    if (d >= 2147483647.0) {
        *value = 2147483647;
    } else if (d <= -2147483648.0) {
        *value = -2147483647 - 1;
    } else {
        *value = static_cast<int>(d);
    }
    return true;
}

}  // namespace statora

void loadSystemFunction(void) {
    FILE* file = openFeatureFile();
    if (!file)
        return;
    cJSON* root = statora::parseFile("features.json", file);
    fclose(file);
    if (cJSON_IsObject(root)) {
        statora::numberItemValue(statora::localisedItem(root, "bluetooth"), &sBluetoothFeature);
        int suspend;
        if (statora::numberItemValue(statora::localisedItem(root, "suspend"), &suspend)) {
            sSuspendFeature = suspend;
            if (suspend == 0)
                createFlagFile(kStayAwakeFlag);
        }
        statora::numberItemValue(statora::localisedItem(root, "battemp"), &sBatteryTempFeature);
    }
    cJSON_Delete(root);
}

int isBluetoothEanbled(void) {
    return sBluetoothFeature;
}
int isSuspendEnabled(void) {
    return sSuspendFeature;
}
int isBatteryTempEnabled(void) {
    return sBatteryTempFeature;
}

int getBluetoothFlag(KeyShmInfo* info) {
    if (sBluetoothFeature == 0)
        return 0;
    return GetKeyShm(info, MONITOR_BLUETOOTH_SWITCH) == 1 ? 1 : 0;
}

// Whether the caller is the process's only thread: then no other thread can
// be reading the environment while it changes (false when that cannot be
// told).
static bool onlyThread() {
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks)
        return false;
    int threads = 0;
    while (const dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] != '.')
            ++threads;
    }
    closedir(tasks);
    return threads == 1;
}

void setSystemLanguage(const char* file) {
    {
        std::lock_guard<std::mutex> lock(sLanguageLock);
        copyCut(sLanguage, sizeof sLanguage, file);
    }
    if (!file)
        return;
    for (const LanguageLocale& entry : kLocales) {
        if (!equalsFolded(file, entry.file))
            continue;
        // setenv may move the environment under another thread's getenv, so
        // LANG changes only while no other thread runs: at start-up, where
        // programs load the settings document (loadSystemState) before they
        // start any thread. A language chosen later, with workers running,
        // is used for texts at once and reaches LANG at the next start.
        if (onlyThread())
            setenv("LANG", entry.locale, 1);
        else
            tprintf("LANG kept for %s: other threads may be running\n", entry.file);
        break;
    }
}

const char* getSystemLanguage(void) {
    // The name may be set on another thread while the caller reads it: each
    // thread reads its own copy, taken under the lock.
    static thread_local char copy[64];
    copyLanguage(copy);
    return copy;
}

void init_lang_font(void) {
    const char* language = getSystemLanguage();
    FONT_PATH = "full.ttf";
    for (const char* regular : kRegularFontLanguages) {
        if (equalsFolded(language, regular)) {
            FONT_PATH = "regular.ttf";
            break;
        }
    }
    tprintf("%s, lang=%s font=%s\n", __func__, language, FONT_PATH);
}

void setTimeZone(const char* zone) {
    const char* name = zone ? zone : "";
    if (const char* dir = strstr(name, kZoneInfoDir)) {
        name = dir + strlen(kZoneInfoDir);
        if (*name == '/')
            ++name;
    }
    copyCut(sTimeZone, sizeof sTimeZone, name);
}

const char* getTimeZone(void) {
    return sTimeZone[0] ? sTimeZone : nullptr;
}

void setSyncTimeFromNetworkFlag(int flag) {
    sSyncTimeFromNetwork = flag;
}
int getSyncTimeFromNetworkFlag(void) {
    return sSyncTimeFromNetwork;
}
void set24HourClockFlag(int flag) {
    s24HourClock = flag;
}
int get24HourClockFlag(void) {
    return s24HourClock;
}

int getOSDShortcutNumber(void) {
    return static_cast<int>(kOsdShortcutCount);
}

const char* getOSDShorcut(unsigned index) {
    return index < kOsdShortcutCount ? kOsdShortcuts[index] : nullptr;
}

char* getLocalKey(const char* key) {
    char language[64];
    copyLanguage(language);
    // Cut to the buffer, as callers expect of this one.
    int n = snprintf(sLocalKey, sizeof sLocalKey, "%s.", key ? key : "");
    if (n >= 0 && static_cast<size_t>(n) < sizeof sLocalKey)
        copyCut(sLocalKey + n, sizeof sLocalKey - n, language);
    return sLocalKey;
}
