// The layout the launcher's catalogue folders (emulators, apps, best-of
// lists, ports) and its theme folder share: one sub-folder per entry, each
// with its own config.json, and beside them "show.json", which says by label
// which entries the home tabs show. The folder loader hands each entry's
// parsed config.json to a parser; a folder's owner reads its show.json
// first (loadShowConf) so that the parser can look the entry's label up.
// Also the two loaders of entry pictures. UI thread only: sShowConfList has
// no lock, so two folder loads never run at the same time.
#pragma once

#include <SDL2/SDL.h>
#include <cjson/cJSON.h>

#include <string>
#include <vector>

#include <panora/surface.h>

// One entry of show.json.
struct ShowConf {
    std::string label;
    bool show;
};

// The entries of one folder, as the editors collect them before saving.
struct ShowConfList {
    std::string dir;
    std::vector<ShowConf> list;
};

// The entries of the folder whose show.json was read last.
extern std::vector<ShowConf> sShowConfList;

// Called once per entry: `list` as given to loadListFromDir, the folder, the
// entry's sub-folder name and its parsed config.json (freed afterwards).
using FolderEntryParser = void (*)(void* list, const char* dir, const char* sub, cJSON* config);

// Hands parse the config.json of every sub-folder of dir, in directory
// order: names beginning with "." are skipped, and so is an entry whose
// config.json cannot be found (also when its path would not fit 1023
// bytes), opened, read or parsed, each with its log line. 0 (also when dir
// does not open).
int loadListFromDir(void* list, const char* dir, FolderEntryParser parse);

// Replaces out with the entries of dir/name that have a string "label" and a
// number "show" (any value but 0 shows), in the document's order whatever
// the root's kind. A missing, unreadable or broken file leaves out empty.
void loadShowConf(const char* dir, const char* name, std::vector<ShowConf>& out);
// Writes list as dir/name, a formatted array without trailing newline,
// through a new file renamed over the old one: a failed write keeps the old
// file whole. An empty list leaves the file as it is.
void saveShowConf(std::string& dir, const char* name, std::vector<ShowConf>& list);
// Whether the entry labelled label is shown: the first entry of list with
// exactly that label decides (case counts); `otherwise` when none has it.
bool showConfShows(const std::vector<ShowConf>& list, const std::string& label, bool otherwise = true);

// The decoded picture name: absolute as it is, else from dir (the theme
// folder, ending in '/'), then from "../res/" (logging the fallback). The
// caller frees it; null when nothing loads.
SDL_Surface* open_image(const char* dir, const char* name);
// The picture path at w x h (unscaled when it has that size, else turned
// into 32 bits and scaled bilinearly). When path does not load and
// useFallback is set, the picture fallback is taken as open_image finds it
// in gThemePath. Null when there is no picture.
KavlonSurface* LoadKavlonSurfaceSpecSized(const char* path, int w, int h, const char* fallback,
                                          bool useFallback);
