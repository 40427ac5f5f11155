#include "lists.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <random>

#include "listfile.h"
#include "statora/logger.h"

namespace tunewell {
namespace {

using music::MusicItem;
using music::MusicList;

bool isMusicFileName(const char* name) {
    const char* dot = strrchr(name, '.');
    if (!dot)
        return false;
    for (const char* suffix : {".mp3", ".wav", ".flac", ".ape", ".dsf"}) {
        if (strcasecmp(dot, suffix) == 0)
            return true;
    }
    return false;
}

int typeOf(ListId id) {
    switch (id) {
        case ListId::Dir:
            return music::PLAY_LIST_DIR;
        case ListId::Recent:
            return music::PLAY_LIST_RECENT;
        case ListId::Favorite:
            return music::PLAY_LIST_FAVORITE;
        case ListId::Playlist:
            return music::PLAY_LIST_PLAYLIST;
    }
    return music::PLAY_LIST_NONE;
}

std::optional<ListId> listOfType(int type) {
    for (ListId id : {ListId::Dir, ListId::Recent, ListId::Favorite, ListId::Playlist}) {
        if (typeOf(id) == type)
            return id;
    }
    return std::nullopt;
}

const MusicItem* findPath(const MusicList& list, const std::string& path) {
    auto it =
        std::find_if(list.begin(), list.end(), [&](const MusicItem& item) { return item.path == path; });
    return it == list.end() ? nullptr : &*it;
}

}  // namespace

MusicLists::MusicLists() {
    recent_.file = kRecentFile;
    favorite_.file = kFavoriteFile;
    playlist_.file = kPlaylistFile;
}

MusicLists::List& MusicLists::list(ListId id) {
    switch (id) {
        case ListId::Dir:
            return dir_;
        case ListId::Recent:
            return recent_;
        case ListId::Favorite:
            return favorite_;
        case ListId::Playlist:
            break;
    }
    return playlist_;
}

void MusicLists::loadStored() {
    for (List* l : {&favorite_, &recent_, &playlist_}) {
        std::lock_guard<std::mutex> guard(l->lock);
        if (load_list_from_file(l->file, &l->items) == ListFileState::Damaged) {
            l->keepFile = true;
            tprintf("%s is left as it is and not saved until the next start\n", l->file);
        }
    }
}

void MusicLists::saveLocked(List& l) {
    if (!l.file)
        return;
    if (l.keepFile) {
        tprintf("%s not saved: the file could not be read at start\n", l.file);
        return;
    }
    save_list_to_file(l.file, l.items);
}

void MusicLists::rescan(const std::string& folder) {
    std::lock_guard<std::mutex> guard(dir_.lock);
    dir_.items.clear();
    DIR* dir = opendir(folder.c_str());
    if (!dir) {
        tprintf("%d files added\n", 0);
        return;
    }
    const std::string base = !folder.empty() && folder.back() == '/' ? folder : folder + "/";
    MusicList found;
    while (const dirent* entry = readdir(dir)) {
        if (!isMusicFileName(entry->d_name))
            continue;
        struct stat st;
        // Links are followed: a link to an audio file is one.
        if (fstatat(dirfd(dir), entry->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode))
            continue;
        found.push_back({entry->d_name, base + entry->d_name, 0,
                         static_cast<int32_t>(static_cast<uint32_t>(st.st_size))});
    }
    closedir(dir);
    // Byte order of names; names in one folder are unique.
    std::sort(found.begin(), found.end(),
              [](const MusicItem& a, const MusicItem& b) { return a.name < b.name; });
    for (const MusicItem& item : found) tprintf("%s\n", item.path.c_str());
    tprintf("%d files added\n", static_cast<int>(found.size()));
    dir_.items = std::move(found);
}

void MusicLists::add(ListId id, const MusicItem& item) {
    if (item.path.empty())
        return;
    List& l = list(id);
    std::lock_guard<std::mutex> guard(l.lock);
    if (findPath(l.items, item.path))
        return;
    l.items.insert(l.items.begin(), item);
    saveLocked(l);
}

void MusicLists::remove(ListId id, const std::string& path) {
    List& l = list(id);
    std::lock_guard<std::mutex> guard(l.lock);
    auto it = std::find_if(l.items.begin(), l.items.end(),
                           [&](const MusicItem& item) { return item.path == path; });
    if (it == l.items.end())
        return;
    l.items.erase(it);
    saveLocked(l);
}

void MusicLists::clear(ListId id) {
    List& l = list(id);
    bool keep;
    {
        std::lock_guard<std::mutex> guard(l.lock);
        l.items.clear();
        keep = l.keepFile;
    }
    if (!l.file)
        return;
    if (keep) {
        tprintf("%s is left as it is: it could not be read at start\n", l.file);
        return;
    }
    unlink(l.file);
}

void MusicLists::add_to_recent_list(const MusicItem& entry) {
    std::lock_guard<std::mutex> guard(recent_.lock);
    auto it = std::find_if(recent_.items.begin(), recent_.items.end(),
                           [&](const MusicItem& item) { return item.path == entry.path; });
    if (it != recent_.items.end())
        recent_.items.erase(it);
    recent_.items.insert(recent_.items.begin(), entry);
    saveLocked(recent_);
}

void MusicLists::rebuildPlayingLocked(ListId source) {
    if (mode_ == music::PLAY_MODE_REPEAT_ONE) {
        playing_.clear();
        return;
    }
    {
        List& l = list(source);
        std::lock_guard<std::mutex> guard(l.lock);
        playing_ = l.items;
    }
    if (mode_ == music::PLAY_MODE_SHUFFLE) {
        // A fresh seed for every rebuild: each shuffle is a new order.
        std::mt19937 generator(std::random_device{}());
        std::shuffle(playing_.begin(), playing_.end(), generator);
    }
}

void MusicLists::playFrom(ListId id, const std::string& path) {
    const int type = typeOf(id);
    std::optional<MusicItem> entry;
    {
        std::lock_guard<std::mutex> guard(playLock_);
        current_ = path;
        if (id == ListId::Dir) {
            rebuildPlayingLocked(id);
            tprintf("new playing list size %d, sPlayMode = %d, sPlayListType = %d\n",
                    static_cast<int>(playing_.size()), mode_, type_);
        } else if (type_ != type) {
            rebuildPlayingLocked(id);
        }
        type_ = type;
        if (id != ListId::Recent) {
            List& l = list(id);
            std::lock_guard<std::mutex> listGuard(l.lock);
            if (const MusicItem* found = findPath(l.items, path))
                entry = *found;
        }
        if (player_)
            player_->playFileLocked(path);
    }
    if (entry && !entry->path.empty())
        add_to_recent_list(*entry);
}

std::optional<MusicItem> MusicLists::neighbourLocked(int direction, bool logChecks) {
    const size_t count = playing_.size();
    for (size_t i = 0; i < count; ++i) {
        if (logChecks)
            tprintf("check %s vs %s\n", playing_[i].path.c_str(), current_.c_str());
        if (playing_[i].path != current_)
            continue;
        const size_t chosen = direction > 0 ? (i + 1) % count : (i + count - 1) % count;
        return playing_[chosen];
    }
    return std::nullopt;
}

void MusicLists::step(int direction) {
    std::optional<MusicItem> entry;
    {
        std::lock_guard<std::mutex> guard(playLock_);
        std::string chosen;
        if (playing_.empty()) {
            if (mode_ == music::PLAY_MODE_REPEAT_ONE)
                chosen = current_;
        } else if ((entry = neighbourLocked(direction, direction > 0))) {
            current_ = entry->path;
            chosen = current_;
        }
        if (!chosen.empty() && player_)
            player_->playFileLocked(chosen);
    }
    if (entry && !entry->path.empty())
        add_to_recent_list(*entry);
}

bool MusicLists::setPlayMode(int mode) {
    if (mode < 0 || mode >= music::kPlayModeCount)
        return false;
    std::lock_guard<std::mutex> guard(playLock_);
    mode_ = mode;
    if (std::optional<ListId> source = listOfType(type_))
        rebuildPlayingLocked(*source);
    return true;
}

MusicList MusicLists::copyOf(ListId id) {
    List& l = list(id);
    std::lock_guard<std::mutex> guard(l.lock);
    return l.items;
}

MusicList MusicLists::copyOfPlaying() {
    std::lock_guard<std::mutex> guard(playLock_);
    return playing_;
}

int MusicLists::playMode() {
    std::lock_guard<std::mutex> guard(playLock_);
    return mode_;
}

int MusicLists::playListType() {
    std::lock_guard<std::mutex> guard(playLock_);
    return type_;
}

std::string MusicLists::currentPath() {
    std::lock_guard<std::mutex> guard(playLock_);
    return current_;
}

}  // namespace tunewell
