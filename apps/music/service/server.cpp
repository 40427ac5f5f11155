#include "server.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <system_error>
#include <thread>

#include "music/frame.h"
#include "music/json.h"
#include "statora/flagfile.h"
#include "statora/logger.h"
#include "status.h"

namespace tunewell {
namespace {

using music::JsonPtr;
using music::MusicItem;

constexpr int kWaitMs = 500;
constexpr int kBacklog = 4;
constexpr int kAcceptRetryMs = 100;
constexpr size_t kDumpSize = 1024;
constexpr char kReplyDone[] = "{\"ret\":0}";
constexpr char kReplyFailed[] = "{\"ret\":-1}";

// The text of a string argument, or null (names compared without regard to case).
const char* stringArg(const cJSON* request, const char* key) {
    const cJSON* item = cJSON_GetObjectItem(request, key);
    return cJSON_IsString(item) ? item->valuestring : nullptr;
}

// A number argument's integer value (fractions cut toward zero).
bool numberArg(const cJSON* request, const char* key, int* value) {
    const cJSON* item = cJSON_GetObjectItem(request, key);
    if (!cJSON_IsNumber(item))
        return false;
    *value = item->valueint;
    return true;
}

bool exists(const char* path) {
    struct stat st;
    return stat(path, &st) == 0;
}

// The "path" argument, a relative one made absolute against the service's
// working folder: a name beginning with "-" or holding "name:" then never
// reaches a program as an option or a protocol.
std::optional<std::string> pathArg(const cJSON* request) {
    const char* path = stringArg(request, "path");
    if (!path)
        return std::nullopt;
    if (path[0] == '/' || path[0] == '\0')
        return path;
    char folder[PATH_MAX];
    if (!getcwd(folder, sizeof folder)) {
        tprintf("no working folder for %s: %s\n", path, strerror(errno));
        return std::nullopt;
    }
    std::string absolute = folder;
    if (absolute.back() != '/')
        absolute += '/';
    return absolute + path;
}

// The "path" argument when it names something that exists.
std::optional<std::string> existingPath(const cJSON* request) {
    std::optional<std::string> path = pathArg(request);
    if (path && !exists(path->c_str()))
        path.reset();
    return path;
}

int sendText(int fd, const std::string& text, size_t* sent = nullptr) {
    return music::writeBuffer(fd, text.data(), text.size(), sent);
}

// Reads what is there of the rest of a refused frame, up to kDumpSize bytes.
std::string drain(int fd) {
    char dump[kDumpSize + 1];
    ssize_t n;
    do {
        n = read(fd, dump, kDumpSize);
    } while (n < 0 && errno == EINTR);
    dump[n > 0 ? n : 0] = '\0';
    return dump;
}

MusicItem itemFromRequest(const cJSON* request, const std::string& path) {
    MusicItem item;
    item.path = path;
    if (const char* name = stringArg(request, "name")) {
        item.name = name;
    } else {
        const size_t slash = path.rfind('/');
        item.name = slash == std::string::npos ? path : path.substr(slash + 1);
    }
    numberArg(request, "offset", &item.offset);
    numberArg(request, "length", &item.length);
    return item;
}

}  // namespace

bool quitRequested() {
    return statora::flagExists(kQuitFlag);
}

int Server::listenSocket() {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        tprintf("socket error.\n");
        return -1;
    }
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    const sockaddr_un addr = music::serviceAddress();
    if (bind(fd, reinterpret_cast<const sockaddr*>(&addr), music::kServiceAddressLength) != 0 ||
        listen(fd, kBacklog) != 0) {
        close(fd);
        tprintf("socket error.\n");
        return -1;
    }
    return fd;
}

void Server::serve(int listenFd) {
    // The accept waits in steps, so that the quit flag is seen within one.
    while (!quitRequested()) {
        pollfd p{listenFd, POLLIN, 0};
        int ready = poll(&p, 1, kWaitMs);
        if (ready <= 0)
            continue;
        int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            tprintf("tunewell: accept failed: %s\n", strerror(errno));
            // Out of descriptors the pending connection stays: no busy loop.
            usleep(kAcceptRetryMs * 1000);
            continue;
        }
        try {
            std::thread([this, fd] { socket_thread(fd); }).detach();
        } catch (const std::system_error& e) {
            tprintf("tunewell: no thread for a connection: %s\n", e.what());
            close(fd);
        }
    }
}

void Server::socket_thread(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) {
        tprintf("cannot get credentials");
        close(fd);
        return;
    }
    if (peer.uid != 0 && peer.uid != getuid()) {
        tprintf("connection of uid %d refused\n", static_cast<int>(peer.uid));
        close(fd);
        return;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    char body[music::kMaxRequestLength + 1];
    memset(body, 0, sizeof body);

    while (!quitRequested()) {
        pollfd p{fd, POLLIN, 0};
        int ready = poll(&p, 1, kWaitMs);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            tprintf("poll error: %d,%s (from pid=%d uid=%d)\n", errno, strerror(errno),
                    static_cast<int>(peer.pid), static_cast<int>(peer.uid));
            break;
        }
        if (ready == 0) {
            playback_.idle();
            continue;
        }
        // A header may arrive in pieces; the peer's orderly close ends here.
        unsigned char raw[music::kFrameHeaderSize];
        if (music::readWithin(fd, raw, sizeof raw, kWaitMs).end != music::ReadEnd::Complete)
            break;
        const music::FrameHeader header = music::decodeHeader(raw);
        if (header.magic != music::kFrameMagic) {
            tprintf("readbuffer: magic %x != %x\n", header.magic, music::kFrameMagic);
            tprintf("readbuffer: dump %s\n", drain(fd).c_str());
            break;
        }
        if (header.length > music::kMaxRequestLength) {
            tprintf("readbuffer: len %d > %d\n", header.length, music::kMaxRequestLength);
            drain(fd);
            break;
        }
        if (header.length <= 0)
            break;
        const size_t length = static_cast<size_t>(header.length);
        const music::ReadResult got = music::readWithin(fd, body, length, kWaitMs);
        if (got.end != music::ReadEnd::Complete) {
            tprintf("readbuffer: readed %d, n %d\n", static_cast<int>(got.got), got.lastResult);
            break;
        }
        body[length] = '\0';
        JsonPtr request(cJSON_Parse(body));
        if (request)
            handle_request(request.get(), fd);
    }
    close(fd);
}

void Server::replyFixed(int fd, const char* text) {
    music::writeBuffer(fd, text, strlen(text));
}

void Server::replyList(int fd, const music::MusicList& list) {
    const std::string text = music::listReplyText(list);
    size_t sent = 0;
    if (!text.empty() && sendText(fd, text, &sent) > 0)
        return;
    if (sent == 0) {
        replyFixed(fd, kReplyFailed);
    } else {
        // Part of the frame went out: nothing more can be framed after it.
        shutdown(fd, SHUT_RDWR);
    }
}

void Server::replyPlayStatus(int fd) {
    JsonPtr status;
    readPlayerStatus(&status);
    if (cJSON_IsObject(status.get()) && cJSON_AddNumberToObject(status.get(), "ret", 0)) {
        const std::string path = lists_.currentPath();
        if (path.empty() || cJSON_AddStringToObject(status.get(), "path", path.c_str())) {
            const std::string text = music::printedJson(status.get(), true);
            size_t sent = 0;
            if (!text.empty() && sendText(fd, text, &sent) > 0)
                return;
            if (sent > 0) {
                shutdown(fd, SHUT_RDWR);
                return;
            }
        }
    }
    const std::string path = lists_.currentPath();
    if (path.empty()) {
        replyFixed(fd, kReplyFailed);
        return;
    }
    JsonPtr failed(cJSON_CreateObject());
    if (failed && cJSON_AddNumberToObject(failed.get(), "ret", -1) &&
        cJSON_AddStringToObject(failed.get(), "path", path.c_str())) {
        sendText(fd, music::printedJson(failed.get(), false));
    }
}

void Server::handle_request(const cJSON* request, int fd) {
    const cJSON* cmd = nullptr;
    for (const cJSON* member = request ? request->child : nullptr; member; member = member->next) {
        if (member->string && strcasecmp(member->string, "cmd") == 0) {
            cmd = member;
            break;
        }
    }
    if (!cJSON_IsString(cmd))
        return;
    const char* name = cmd->valuestring;

    using Handler = void (*)(Server&, const cJSON*, int, const char*);
    struct Command {
        const char* name;
        Handler run;
    };
    static const auto playFrom = [](Server& s, const cJSON* r, ListId id) {
        if (const std::optional<std::string> path = existingPath(r))
            s.lists_.playFrom(id, *path);
    };
    static const auto addTo = [](Server& s, const cJSON* r, ListId id) {
        const std::optional<std::string> path = pathArg(r);
        if (id == ListId::Playlist) {
            tprintf("add to playlist\n");
        } else {
            tprintf("add to favorite %s\n", path ? path->c_str() : "");
        }
        if (!path || !exists(path->c_str()))
            return;
        const MusicItem item = itemFromRequest(r, *path);
        if (id == ListId::Favorite)
            tprintf("add to favorite path=%s, name=%s\n", item.path.c_str(), item.name.c_str());
        s.lists_.add(id, item);
    };
    static const auto removeFrom = [](Server& s, const cJSON* r, ListId id) {
        if (const std::optional<std::string> path = pathArg(r))
            s.lists_.remove(id, *path);
    };
    static const Command kCommands[] = {
        {"set_play_dir",
         [](Server& s, const cJSON* r, int fd, const char* cmd) {
             tprintf("new request cmd %s\n", cmd);
             if (const std::optional<std::string> path = pathArg(r))
                 s.lists_.rescan(*path);
             s.replyFixed(fd, kReplyDone);
         }},
        {"get_play_status", [](Server& s, const cJSON*, int fd, const char*) { s.replyPlayStatus(fd); }},
        {"get_recent_list", [](Server& s, const cJSON*, int fd,
                               const char*) { s.replyList(fd, s.lists_.copyOf(ListId::Recent)); }},
        {"get_favorite_list", [](Server& s, const cJSON*, int fd,
                                 const char*) { s.replyList(fd, s.lists_.copyOf(ListId::Favorite)); }},
        {"get_playlist", [](Server& s, const cJSON*, int fd,
                            const char*) { s.replyList(fd, s.lists_.copyOf(ListId::Playlist)); }},
        {"get_dir_file_list",
         [](Server& s, const cJSON*, int fd, const char*) { s.replyList(fd, s.lists_.copyOf(ListId::Dir)); }},
        {"get_current_list",
         [](Server& s, const cJSON*, int fd, const char*) { s.replyList(fd, s.lists_.copyOfPlaying()); }},
        {"get_current_list_type",
         [](Server& s, const cJSON*, int fd, const char*) {
             s.replyFixed(fd, ("{\"listtype\":" + std::to_string(s.lists_.playListType()) + "}").c_str());
         }},
        {"play_file_in_dir",
         [](Server& s, const cJSON* r, int, const char* cmd) {
             const std::optional<std::string> path = existingPath(r);
             if (!path)
                 return;
             tprintf("new request cmd %s %s\n", cmd, path->c_str());
             s.lists_.playFrom(ListId::Dir, *path);
         }},
        {"play_file_in_playlist",
         [](Server& s, const cJSON* r, int, const char*) { playFrom(s, r, ListId::Playlist); }},
        {"play_file_in_favorite",
         [](Server& s, const cJSON* r, int, const char*) { playFrom(s, r, ListId::Favorite); }},
        {"play_file_in_recent_list",
         [](Server& s, const cJSON* r, int, const char*) { playFrom(s, r, ListId::Recent); }},
        {"add_to_playlist",
         [](Server& s, const cJSON* r, int, const char*) { addTo(s, r, ListId::Playlist); }},
        {"add_to_favorite",
         [](Server& s, const cJSON* r, int, const char*) { addTo(s, r, ListId::Favorite); }},
        {"remove_from_playlist",
         [](Server& s, const cJSON* r, int, const char*) { removeFrom(s, r, ListId::Playlist); }},
        {"remove_from_favorite",
         [](Server& s, const cJSON* r, int, const char*) { removeFrom(s, r, ListId::Favorite); }},
        {"remove_from_recent_list",
         [](Server& s, const cJSON* r, int, const char*) { removeFrom(s, r, ListId::Recent); }},
        {"clear_playlist",
         [](Server& s, const cJSON*, int, const char*) { s.lists_.clear(ListId::Playlist); }},
        {"clear_favorite",
         [](Server& s, const cJSON*, int, const char*) { s.lists_.clear(ListId::Favorite); }},
        {"clear_recent_list",
         [](Server& s, const cJSON*, int, const char*) { s.lists_.clear(ListId::Recent); }},
        {"next", [](Server& s, const cJSON*, int, const char*) { s.lists_.step(+1); }},
        {"previous", [](Server& s, const cJSON*, int, const char*) { s.lists_.step(-1); }},
        {"pause", [](Server& s, const cJSON*, int, const char*) { s.playback_.pause(); }},
        {"resume", [](Server& s, const cJSON*, int, const char*) { s.playback_.resume(); }},
        {"stop", [](Server& s, const cJSON*, int, const char*) { s.playback_.stop(); }},
        {"seek",
         [](Server& s, const cJSON* r, int, const char*) {
             int ms;
             if (numberArg(r, "ms", &ms))
                 s.playback_.seek(ms);
         }},
        {"set_play_mode",
         [](Server& s, const cJSON* r, int, const char*) {
             int mode;
             if (numberArg(r, "mode", &mode))
                 s.lists_.setPlayMode(mode);
         }},
        {"get_play_mode",
         [](Server& s, const cJSON*, int fd, const char*) {
             s.replyFixed(fd, ("{\"mode\":" + std::to_string(s.lists_.playMode()) + "}").c_str());
         }},
        {"set_volume",
         [](Server& s, const cJSON* r, int, const char*) {
             int volume;
             if (numberArg(r, "volume", &volume) && volume >= 0 && volume <= 100)
                 s.playback_.setVolume(volume);
         }},
    };
    for (const Command& command : kCommands) {
        if (strcmp(name, command.name) == 0) {
            command.run(*this, request, fd, name);
            return;
        }
    }
}

}  // namespace tunewell
