// What the lists ask of playback: making a file the next one to play.
#pragma once

#include <string>

namespace tunewell {

class Player {
public:
    virtual ~Player() = default;
    // Called with the play lock held.
    virtual int playFileLocked(const std::string& path) = 0;
};

}  // namespace tunewell
