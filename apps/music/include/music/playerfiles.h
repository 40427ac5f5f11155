// The files the outside player and the service's tag extraction leave in
// /tmp/kavlon_music, as their readers (the service, its widget and the music
// player) name and open them. Header only: each program reads through the
// settings store it links (its components, or libstatora).
#pragma once

#include <stdio.h>

#include "music/json.h"
#include "statora/json.h"
#include "statora/system_state.h"

namespace music {

inline constexpr char kPlayerStatusFile[] = "/tmp/kavlon_music/status";
inline constexpr char kMusicInfoFile[] = "/tmp/kavlon_music/music_info.txt";
inline constexpr char kMusicCoverFile[] = "/tmp/kavlon_music/music_cover.png";

enum class StatusFile {
    Missing,   // cannot be opened: no player has written one
    Unusable,  // opens but cannot be read whole or is not JSON
    Read,
};

// Reads and parses the status file (never waiting on a FIFO in its place);
// `document` receives the parsed document when it was read.
inline StatusFile readPlayerStatus(JsonPtr* document, const char* path = kPlayerStatusFile) {
    document->reset();
    FILE* file = statora::openDocument(path);
    if (!file)
        return StatusFile::Missing;
    document->reset(statora::parseFile(path, file));
    fclose(file);
    return *document ? StatusFile::Read : StatusFile::Unusable;
}

}  // namespace music
