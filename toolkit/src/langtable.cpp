#include "panora/langtable.h"

#include <cjson/cJSON.h>
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include <statora/features.h>
#include <statora/logger.h>
#include <statora/system_state.h>

namespace {

const char kEnglishFile[] = "en.lang";
const char kEnglishName[] = "English";

struct JsonDeleter {
    void operator()(cJSON* json) const { cJSON_Delete(json); }
};
using Json = std::unique_ptr<cJSON, JsonDeleter>;

bool isRegularEntry(const std::string& folder, const dirent* entry) {
    if (entry->d_type == DT_REG)
        return true;
    if (entry->d_type != DT_UNKNOWN)
        return false;
    // Some file systems do not report the type in the listing.
    struct stat st;
    return lstat((folder + "/" + entry->d_name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

LangTable::LangTable(std::string folder) : mFolder(std::move(folder)) {}

LangTable::~LangTable() = default;

const char* LangTable::currentFile() const {
    return getSystemLanguage();
}

LanguageStrs LangTable::builtInEnglish() const {
    LanguageStrs english;
    english.file = kEnglishFile;
    english.lang = kEnglishName;
    for (int i = 0; i < count(); ++i) english.strs.emplace(i, defaultText(i));
    return english;
}

bool LangTable::readFile(const char* path, LanguageStrs& out) const {
    out.strs.clear();
    out.icon.clear();
    FILE* f = statora::openDocument(path);
    if (!f) {
        tprintf("read lang file %s ok=0\n", path);
        return false;
    }
    bool ok = false;
    tprintf("lang file %s\n", path);
    char* text = nullptr;
    const char* slash = strrchr(path, '/');
    if (loadContent(path, f, &text) != 0) {
        tprintf("read %s content fail\n", path);
    } else if (slash) {
        out.file = slash + 1;
        Json json(cJSON_Parse(text));
        const cJSON* lang = json ? cJSON_GetObjectItem(json.get(), "lang") : nullptr;
        if (!json) {
            const char* at = cJSON_GetErrorPtr();
            tprintf("parse %s content fail:%s\n", path, at ? at : "");
        } else if (!cJSON_IsString(lang)) {
            tprintf("%s have no lang string\n", path);
        } else {
            out.lang = lang->valuestring;
            const cJSON* icon = cJSON_GetObjectItem(json.get(), "icon");
            if (cJSON_IsString(icon)) {
                // An image of the theme's skin folder, nothing outside it.
                if (strchr(icon->valuestring, '/') || strstr(icon->valuestring, ".."))
                    tprintf("%s icon %s refused: not a name in skin/\n", path, icon->valuestring);
                else
                    out.icon = std::string("skin/") + icon->valuestring;
            }
            for (int i = 0; i < count(); ++i) {
                const cJSON* item = cJSON_GetObjectItem(json.get(), std::to_string(i).c_str());
                out.strs.emplace(i, cJSON_IsString(item) ? item->valuestring : defaultText(i));
            }
            ok = true;
        }
    }
    free(text);
    fclose(f);
    tprintf("read lang file %s ok=%d\n", path, ok ? 1 : 0);
    return ok;
}

bool LangTable::writeEnglish(const std::string& path) const {
    Json json(cJSON_CreateObject());
    if (!json || !cJSON_AddStringToObject(json.get(), "lang", kEnglishName))
        return false;
    for (int i = 0; i < count(); ++i)
        if (!cJSON_AddStringToObject(json.get(), std::to_string(i).c_str(), defaultText(i)))
            return false;
    char* printed = cJSON_Print(json.get());
    if (!printed)
        return false;
    // A file the reader would refuse is not written (the replace refuses it
    // with a log line): every start would fall back to the built-in texts
    // anyway.
    bool ok = statora::replaceDocument(path.c_str(), printed) == 0;
    cJSON_free(printed);
    return ok;
}

void LangTable::addLanguage(LanguageStrs&& lang) {
    auto same = std::find_if(mLangs.begin(), mLangs.end(), [&](const LanguageStrs& l) {
        return !lang.lang.empty() && l.lang == lang.lang;
    });
    if (same == mLangs.end()) {
        mLangs.push_back(std::move(lang));
        return;
    }
    // Two files of one language: texts already there win; the shorter file
    // name names the merged entry.
    same->strs.merge(lang.strs);
    if (same->file.size() > lang.file.size()) {
        same->file = lang.file;
        same->lang = lang.lang;
    }
}

void LangTable::init() {
    struct stat st;
    if (stat(mFolder.c_str(), &st) != 0)
        mkdir(mFolder.c_str(), 0777);

    std::string englishPath = mFolder + "/" + kEnglishFile;
    LanguageStrs english;
    bool haveEnglish = false;
    if (stat(englishPath.c_str(), &st) != 0) {
        writeEnglish(englishPath);
    } else if (readFile(englishPath.c_str(), english)) {
        mLangs.push_back(std::move(english));
        haveEnglish = true;
    }
    if (!haveEnglish)
        mLangs.push_back(builtInEnglish());
    languageLoaded(kEnglishFile);

    DIR* dir = opendir(mFolder.c_str());
    if (!dir)
        return;
    // Read in name order, so which of two files of one language wins does
    // not depend on the file system.
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (!isRegularEntry(mFolder, entry) || name == kEnglishFile ||
            name.find(".short") != std::string::npos)
            continue;
        names.push_back(std::move(name));
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        LanguageStrs lang;
        if (!readFile((mFolder + "/" + name).c_str(), lang))
            continue;
        addLanguage(std::move(lang));
        languageLoaded(name);
    }
}

const char* LangTable::text(int index) const {
    if (index < 0)
        return "";
    if (index >= count())
        return "wrongbeef";
    const char* current = currentFile();
    if (!current || !*current)
        current = kEnglishFile;
    for (const LanguageStrs& lang : mLangs) {
        if (lang.file != current)
            continue;
        auto it = lang.strs.find(index);
        if (it != lang.strs.end())
            return it->second.c_str();
    }
    return defaultText(index);
}

int LangTable::indexOf(const char* file, const char* text) const {
    if (!file || !text)
        return -1;
    for (const LanguageStrs& lang : mLangs) {
        if (lang.file != file)
            continue;
        for (const auto& [index, s] : lang.strs)
            if (s == text)
                return index;
    }
    return -1;
}

std::vector<LanguageDesc>* LangTable::list() {
    mDesc.clear();
    for (const LanguageStrs& lang : mLangs) mDesc.push_back({lang.file, lang.lang, lang.icon});
    return &mDesc;
}
