// The player's settings document "/mnt/UDISK/music_player.json": one object
// of five numbers ("cover_as_background", "music_visualization",
// "background_play", "visualization_index", "music_volume"), read at start
// and written whole after every change.
#pragma once

struct cJSON;

inline constexpr char kPlayerConfigFile[] = "/mnt/UDISK/music_player.json";

// The five settings back to their defaults (switches on, effect 0, volume
// 100), then each member of the document that is a JSON number taken (its
// integer part; a switch is on for any value but 0). Members of any other
// type, an unreadable file or text that is not JSON leave the defaults.
void loadPlayerConfig();
// The same from a parsed document (null: defaults only).
void applyPlayerConfig(const cJSON* document);
// The five settings as the document is written: formatted, tab-indented,
// in the order above (the caller frees it); null when it cannot be built.
char* playerConfigText();
// Replaces the document with playerConfigText() through a file beside it
// renamed over it, so a failed write keeps the old document whole. 0, also
// when nothing could be written (nothing is reported then).
int savePlayerConfig();
