#include "listfile.h"

#include <cjson/cJSON.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <memory>

#include "music/json.h"
#include "statora/logger.h"
#include "statora/system_state.h"

namespace tunewell {
namespace {

struct FileCloser {
    void operator()(FILE* file) const { fclose(file); }
};

// The whole open file, up to kMaxListFileSize bytes (the document reader of
// the settings store stops far below what a recent list can grow to).
bool readListText(const char* path, FILE* file, std::string* text) {
    struct stat st;
    if (fstat(fileno(file), &st) != 0) {
        tprintf("stat %s failed: %s\n", path, strerror(errno));
        return false;
    }
    if (st.st_size > kMaxListFileSize) {
        tprintf("%s invalid size %lld\n", path, static_cast<long long>(st.st_size));
        return false;
    }
    text->resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < text->size()) {
        size_t n = fread(text->data() + got, 1, text->size() - got, file);
        if (n == 0)
            break;
        got += n;
    }
    if (got != text->size() || ferror(file)) {
        int err = ferror(file) ? errno : 0;
        tprintf("read %s (%zu vs %zu)error : %d:%s\n", path, got, text->size(), err, strerror(err));
        return false;
    }
    return true;
}

}  // namespace

std::string storedPath(const std::string& path) {
    const size_t prefix = sizeof kCardPrefix - 1;
    return path.compare(0, prefix, kCardPrefix) == 0 ? path.substr(prefix) : path;
}

std::string loadedPath(const std::string& stored) {
    // A path outside the card was stored whole.
    return !stored.empty() && stored[0] == '/' ? stored : kCardPrefix + stored;
}

ListFileState load_list_from_file(const char* path, music::MusicList* list) {
    std::unique_ptr<FILE, FileCloser> file(statora::openDocument(path));
    if (!file) {
        if (errno == ENOENT)
            return ListFileState::Missing;
        tprintf("cannot open %s: %s\n", path, strerror(errno));
        return ListFileState::Damaged;
    }
    std::string text;
    if (!readListText(path, file.get(), &text))
        return ListFileState::Damaged;
    // An empty file holds no entries and nothing to keep.
    if (text.empty())
        return ListFileState::Loaded;
    music::JsonPtr root(cJSON_ParseWithLength(text.data(), text.size()));
    if (!cJSON_IsArray(root.get())) {
        tprintf("%s is not a music list\n", path);
        return ListFileState::Damaged;
    }
    const cJSON* element = nullptr;
    cJSON_ArrayForEach(element, root.get()) {
        music::MusicItem item;
        if (!music::itemFromJson(element, &item))
            continue;
        item.path = loadedPath(item.path);
        list->push_back(std::move(item));
    }
    return ListFileState::Loaded;
}

bool save_list_to_file(const char* path, const music::MusicList& list) {
    music::JsonPtr array(cJSON_CreateArray());
    if (!array)
        return false;
    for (const music::MusicItem& item : list) {
        cJSON* element = music::itemToJson(item, storedPath(item.path));
        if (!element || !cJSON_AddItemToArray(array.get(), element)) {
            cJSON_Delete(element);
            return false;
        }
    }
    const std::string printed = music::printedJson(array.get(), true);
    if (printed.empty())
        return false;
    if (statora::replaceFile(path, printed.c_str()) != 0) {
        tprintf("cannot write %s: %s\n", path, strerror(errno));
        return false;
    }
    printf("save %s\n", path);
    fflush(stdout);
    return true;
}

}  // namespace tunewell
