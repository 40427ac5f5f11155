#include "texts.h"

#include <iterator>

namespace {

const char* const kPlayerStrings[] = {
    "Music",
    "Put music files into the Music Directory on SD card",
    "Settings",
    "Quit Tunedeck?",
    "Quit",
    "AudioTrack",
    "Playlist",
    "Favorite",
    "Library",
    "Recentlist",
    "Nothing is playing",
    "Unkown",
    "Play/Pause",
    "Music Information",
    "Music Name",
    "Artist",
    "Album",
    "Genre",
    "Year",
    "Playing",
    "Volume",
    "Cover Background",
    "Visualization",
    "Background Play",
    "Stop And Quit Player",
};
static_assert(std::size(kPlayerStrings) == STR_PLAYER_END - STR_MUSIC);

}  // namespace

void appendPlayerStrings() {
    if (gDefaultStringList.size() > STRING_SHARED_MAX)
        gDefaultStringList.resize(STRING_SHARED_MAX);
    for (const char* text : kPlayerStrings) gDefaultStringList.emplace_back(text);
}
