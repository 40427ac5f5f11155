#include "portico/showconf.h"

#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <memory>

#include <statora/logger.h>
#include <statora/system_state.h>

#include "portico/drawing.h"

std::vector<ShowConf> sShowConfList;

namespace {

// The longest config.json path the loader takes (its buffer of 1024 bytes).
constexpr size_t kMaxConfigPath = 1023;

struct FileCloser {
    void operator()(FILE* file) const { fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

struct JsonDeleter {
    void operator()(cJSON* json) const { cJSON_Delete(json); }
};
using Json = std::unique_ptr<cJSON, JsonDeleter>;

// The document at path, read whole and parsed; null (logged) when it cannot
// be opened or read, or null when it does not parse.
Json readDocument(const std::string& path) {
    File file(statora::openDocument(path.c_str()));
    if (!file) {
        tprintf("open %s fail\n", path.c_str());
        return nullptr;
    }
    char* text = nullptr;
    if (loadContent(path.c_str(), file.get(), &text) != 0) {
        tprintf("load %s fail\n", path.c_str());
        free(text);
        return nullptr;
    }
    Json root(cJSON_Parse(text));
    free(text);
    return root;
}

}  // namespace

int loadListFromDir(void* list, const char* dir, FolderEntryParser parse) {
    tprintf("open %s\n", dir);
    DIR* folder = opendir(dir);
    if (!folder)
        return 0;
    while (dirent* entry = readdir(folder)) {
        if (entry->d_name[0] == '.')
            continue;
        std::string path = std::string(dir) + "/" + entry->d_name + "/config.json";
        struct stat info;
        // A path that does not fit is not cut: cut, it could name another
        // entry's config.json.
        if (path.size() > kMaxConfigPath || stat(path.c_str(), &info) != 0) {
            tprintf("stat %s fail\n", path.c_str());
            continue;
        }
        tprintf("parse %s\n", path.c_str());
        if (Json config = readDocument(path))
            parse(list, dir, entry->d_name, config.get());
    }
    closedir(folder);
    return 0;
}

void loadShowConf(const char* dir, const char* name, std::vector<ShowConf>& out) {
    out.clear();
    Json root = readDocument(std::string(dir) + "/" + name);
    if (!root)
        return;
    for (const cJSON* element = root->child; element; element = element->next) {
        const cJSON* label = cJSON_GetObjectItem(element, "label");
        const cJSON* show = cJSON_GetObjectItem(element, "show");
        if (cJSON_IsString(label) && cJSON_IsNumber(show))
            out.push_back({label->valuestring, show->valuedouble != 0});
    }
}

void saveShowConf(std::string& dir, const char* name, std::vector<ShowConf>& list) {
    const std::string path = dir + "/" + name;
    if (list.empty())
        return;
    Json root(cJSON_CreateArray());
    for (const ShowConf& entry : list) {
        cJSON* element = cJSON_CreateObject();
        cJSON_AddStringToObject(element, "label", entry.label.c_str());
        cJSON_AddNumberToObject(element, "show", entry.show ? 1 : 0);
        cJSON_AddItemToArray(root.get(), element);
    }
    char* text = cJSON_Print(root.get());
    // The new file beside the old one could not be made or written (the old
    // one stays whole): said as a file that did not open.
    if (text && statora::replaceDocument(path.c_str(), text) == 0)
        tprintf("write %s %d bytes\n", path.c_str(), static_cast<int>(strlen(text)));
    else
        tprintf("open %s fail\n", path.c_str());
    free(text);
}

bool showConfShows(const std::vector<ShowConf>& list, const std::string& label, bool otherwise) {
    for (const ShowConf& entry : list) {
        if (entry.label == label)
            return entry.show;
    }
    return otherwise;
}

SDL_Surface* open_image(const char* dir, const char* name) {
    return LoadImageSurface(dir, kPorticoResourceDir, name);
}

KavlonSurface* LoadKavlonSurfaceSpecSized(const char* path, int w, int h, const char* fallback,
                                          bool useFallback) {
    return LoadKavlonSurfaceSpecSizedFrom(kPorticoResourceDir, path, w, h, fallback, useFallback, false);
}
