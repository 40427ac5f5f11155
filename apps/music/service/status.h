// The outside player's status document, as the service reads it.
#pragma once

#include "music/json.h"

namespace tunewell {

inline constexpr char kPlayerStatusFile[] = "/tmp/kavlon_music/status";

enum class StatusFile {
    Missing,   // cannot be opened: no player has written one
    Unusable,  // opens but cannot be read whole or is not JSON
    Read,
};

// Reads and parses the status file (never waiting on a FIFO in its place);
// `document` receives the parsed document when it was read.
StatusFile readPlayerStatus(music::JsonPtr* document);

}  // namespace tunewell
