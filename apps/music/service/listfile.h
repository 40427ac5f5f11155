// The stored music lists: a formatted JSON array of entries, card paths
// stored without the "/mnt/SDCARD/" prefix.
#pragma once

#include <string>

#include "music/item.h"

namespace tunewell {

inline constexpr char kCardPrefix[] = "/mnt/SDCARD/";
// The largest list file read; the recent list has no length limit of its own.
inline constexpr long kMaxListFileSize = 64L << 20;

enum class ListFileState {
    Missing,  // no file: nothing was loaded
    Loaded,   // entries appended (also for an empty file)
    Damaged,  // there but not readable or not a list: to be left as it is
};

// Appends the entries of the list file at `path` to `list`.
ListFileState load_list_from_file(const char* path, music::MusicList* list);

// Writes the whole list to a new file beside `path` and renames it over it;
// prints "save <path>" on standard output. False when it cannot be written
// (the old file stays as it was).
bool save_list_to_file(const char* path, const music::MusicList& list);

// The path as stored, and a stored path as loaded.
std::string storedPath(const std::string& path);
std::string loadedPath(const std::string& stored);

}  // namespace tunewell
