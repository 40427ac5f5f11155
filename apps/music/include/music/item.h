// A music list entry and the play state's kinds, as the service and the music
// player share them.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

struct cJSON;

namespace music {

struct MusicItem {
    std::string name;    // text shown for the entry
    std::string path;    // absolute path: an entry's identity inside a list
    int32_t offset = 0;  // carried and stored, never interpreted
    int32_t length = 0;  // file size for folder entries, else what the client sent

    bool operator==(const MusicItem&) const = default;
};

using MusicList = std::vector<MusicItem>;

// How the next file is chosen; the numbers are part of the protocol.
enum PlayMode : int { PLAY_MODE_ORDER = 0, PLAY_MODE_SHUFFLE = 1, PLAY_MODE_REPEAT_ONE = 2 };
inline constexpr int kPlayModeCount = 3;

// The list the playing list was copied from; the numbers are part of the protocol.
enum PlayListType : int {
    PLAY_LIST_NONE = 0,
    PLAY_LIST_DIR = 1,
    PLAY_LIST_RECENT = 2,
    PLAY_LIST_FAVORITE = 3,
    PLAY_LIST_PLAYLIST = 4,
};

// The JSON form: an object with "name", "path", "offset", "length" in this
// order. Null when it cannot be built.
cJSON* itemToJson(const MusicItem& item, const std::string& path);
inline cJSON* itemToJson(const MusicItem& item) {
    return itemToJson(item, item.path);
}
// An element whose "name" and "path" are strings; "offset" and "length" are
// taken when they are numbers, else 0. False for any other element.
bool itemFromJson(const cJSON* element, MusicItem* item);

// The list reply {"ret":0,"list":[...]} in list order, printed formatted;
// empty when it cannot be built.
std::string listReplyText(const MusicList& list);

}  // namespace music
