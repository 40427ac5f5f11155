#include "playback.h"

#include "statora/logger.h"

namespace tunewell {

int Playback::playFileLocked(const std::string& path) {
    newFiles_.assign(1, path);
    tprintf("add %s to new play list , newfilelist size %d\n", path.c_str(),
            static_cast<int>(newFiles_.size()));
    running_ = true;
    return 0;
}

void Playback::pause() {
    tprintf("handle cmd pause\n");
}

void Playback::resume() {
    tprintf("handle cmd resume\n");
}

void Playback::stop() {
    running_ = false;
    tprintf("stop requested\n");
}

void Playback::seek(int ms) {
    tprintf("seek %d requested\n", ms);
}

void Playback::setVolume(int volume) {
    volume_ = volume;
    tprintf("volume %d stored\n", volume);
}

void Playback::idle() {}

}  // namespace tunewell
