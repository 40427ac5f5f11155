// The outside player's status document, as the service reads it.
#pragma once

#include "music/playerfiles.h"

namespace tunewell {

using music::kPlayerStatusFile;
using music::readPlayerStatus;
using music::StatusFile;

}  // namespace tunewell
