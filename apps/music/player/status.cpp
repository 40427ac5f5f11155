#include "status.h"

#include <chrono>
#include <thread>

#include "music/playerfiles.h"
#include "panora/input.h"

MusicPlayingStatus sMusicPlayingStatus;
std::mutex sMusicPlayingStatusLock;
int sSeekForwardCount = 0;
int sSeekBackwardCount = 0;
std::atomic<bool> sMusicThreadRunning{false};

namespace {

constexpr int kCycleMs = 100;

}  // namespace

bool readMusicStatus(const char* statusPath, const char* reportPath) {
    music::JsonPtr document;
    if (music::readPlayerStatus(&document, statusPath) != music::StatusFile::Read)
        return false;
    const music::TagReport report = music::readTagReport(reportPath);
    {
        std::lock_guard<std::mutex> lock(sMusicPlayingStatusLock);
        music::applyStatusDocument(document.get(), report,
                                   {.titleAndArtistOnly = false, .wavException = true}, &sMusicPlayingStatus);
    }
    document.reset();
    pushUserEventWith("Failed to push play SDL event\n", EVENT_REFRESH, nullptr, nullptr);
    return true;
}

void* music_thread(void*) {
    {
        std::lock_guard<std::mutex> lock(sMusicPlayingStatusLock);
        sMusicPlayingStatus.seekTarget = -1;
    }
    while (sMusicThreadRunning.load(std::memory_order_acquire)) {
        readMusicStatus(music::kPlayerStatusFile, music::kMusicInfoFile);
        std::this_thread::sleep_for(std::chrono::milliseconds(kCycleMs));
    }
    return nullptr;
}

std::string playingFileName() {
    std::lock_guard<std::mutex> lock(sMusicPlayingStatusLock);
    return sMusicPlayingStatus.filename;
}

std::string playingStatusText() {
    std::lock_guard<std::mutex> lock(sMusicPlayingStatusLock);
    return sMusicPlayingStatus.status;
}

PlayingState playingState() {
    std::lock_guard<std::mutex> lock(sMusicPlayingStatusLock);
    return {sMusicPlayingStatus.filename, sMusicPlayingStatus.status};
}
