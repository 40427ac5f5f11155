// The launcher's string table and the functions over it.
#include "portico/lang.h"

#include <cjson/cJSON.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include <statora/logger.h>
#include <statora/system_state.h>

namespace portico {

namespace {

struct JsonDeleter {
    void operator()(cJSON* json) const { cJSON_Delete(json); }
};

// The ids kShortFirst .. 212 of one language as the in-game menu reads them.
char* printShortFile(const LanguageStrs& lang) {
    std::unique_ptr<cJSON, JsonDeleter> json(cJSON_CreateObject());
    if (!json)
        return nullptr;
    for (const auto& [id, text] : lang.strs) {
        if (id < LauncherLangTable::kShortFirst)
            continue;
        if (!cJSON_AddStringToObject(json.get(), std::to_string(id).c_str(), text.c_str()))
            return nullptr;
    }
    return cJSON_Print(json.get());
}

}  // namespace

bool LauncherLangTable::writeShortFile(const std::string& file) const {
    const std::vector<LanguageStrs>& langs = languages();
    auto found =
        std::find_if(langs.begin(), langs.end(), [&](const LanguageStrs& lang) { return lang.file == file; });
    tprintf("genShortLangFile %s index %d, size %d\n", file.c_str(), static_cast<int>(found - langs.begin()),
            static_cast<int>(langs.size()));
    if (found == langs.end())
        return false;
    struct stat st;
    if (stat(folder().c_str(), &st) != 0)
        return false;
    // An existing companion is kept: it is only ever written whole (a new
    // file renamed over the name), so one that exists is complete.
    std::string target = folder() + "/" + file + ".short";
    if (lstat(target.c_str(), &st) == 0)
        return false;
    char* printed = printShortFile(*found);
    if (!printed)
        return false;
    bool written = statora::replaceDocument(target.c_str(), printed) == 0;
    cJSON_free(printed);
    return written;
}

namespace {

LauncherLangTable& table() {
    static LauncherLangTable sTable;
    return sTable;
}

}  // namespace

}  // namespace portico

void initLang() {
    portico::table().init();
}

const char* getLangStr(int id) {
    return portico::table().text(id);
}

std::vector<LanguageDesc>* getLangList() {
    return portico::table().list();
}

bool readLangFile(const char* path, LanguageStrs& out) {
    return portico::table().readFile(path, out);
}

bool genShortLangFile(std::string file) {
    return portico::table().writeShortFile(file);
}
