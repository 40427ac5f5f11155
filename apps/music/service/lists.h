// The five music lists, the play state and the list rules behind the
// service's requests.
//
// Locks: each list has its own; the playing list and the play state are
// guarded by the play lock. Where both are needed the play lock is taken
// first, and the recent list is updated only after the play lock is released.
#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "music/item.h"
#include "player.h"

namespace tunewell {

enum class ListId { Dir, Recent, Favorite, Playlist };

inline constexpr char kFavoriteFile[] = "/mnt/SDCARD/music_favorite.json";
inline constexpr char kRecentFile[] = "/mnt/SDCARD/music_recent.json";
inline constexpr char kPlaylistFile[] = "/mnt/SDCARD/music_playlist.json";

class MusicLists {
public:
    MusicLists();
    MusicLists(const MusicLists&) = delete;
    MusicLists& operator=(const MusicLists&) = delete;

    void setPlayer(Player* player) { player_ = player; }

    // Favourite, recent, playlist, from their files.
    void loadStored();

    // "set_play_dir": the audio files of one folder, in byte order of names.
    void rescan(const std::string& folder);
    // "add_to_*": a new path goes first; one already there stays where it is.
    void add(ListId id, const music::MusicItem& item);
    // "remove_from_*": the first entry with that path.
    void remove(ListId id, const std::string& path);
    // "clear_*": the list is emptied and its file deleted.
    void clear(ListId id);
    // Moves or puts the entry at the front of the recent list and saves it.
    void add_to_recent_list(const music::MusicItem& entry);

    // "play_file_in_*": plays path with that list as the playing list.
    void playFrom(ListId id, const std::string& path);
    // "next" (+1) and "previous" (-1) through the playing list, wrapping.
    void step(int direction);
    // "set_play_mode": false (nothing changed) outside 0..2.
    bool setPlayMode(int mode);

    // A copy of one list (the playing list with Playing).
    music::MusicList copyOf(ListId id);
    music::MusicList copyOfPlaying();
    int playMode();
    int playListType();
    std::string currentPath();

    // The play lock, for playback (which reads and changes the play state
    // below while holding it).
    std::mutex& playLock() { return playLock_; }
    music::MusicList& playingListLocked() { return playing_; }
    std::string& currentPathLocked() { return current_; }
    int playModeLocked() const { return mode_; }
    int playListTypeLocked() const { return type_; }
    // The entry `direction` steps from the current file in the playing list,
    // wrapping; none when the current file is not in it. Play lock held.
    std::optional<music::MusicItem> neighbourLocked(int direction, bool logChecks);

private:
    struct List {
        std::mutex lock;
        music::MusicList items;
        const char* file = nullptr;  // null: not stored
        bool keepFile = false;       // the file could not be read: never written this run
    };

    List& list(ListId id);
    // Saves a stored list unless its file is kept as it is. List lock held.
    void saveLocked(List& l);
    void rebuildPlayingLocked(ListId source);

    List dir_, recent_, favorite_, playlist_;
    std::mutex playLock_;
    music::MusicList playing_;
    int mode_ = music::PLAY_MODE_ORDER;
    int type_ = music::PLAY_LIST_NONE;
    std::string current_;
    Player* player_ = nullptr;
};

}  // namespace tunewell
