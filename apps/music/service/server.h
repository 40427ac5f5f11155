// The service's socket: the listening socket, one thread per connection and
// the request dispatcher.
#pragma once

#include <cjson/cJSON.h>

#include <string>

#include "lists.h"
#include "playback.h"

namespace tunewell {

inline constexpr char kQuitFlag[] = "/tmp/tunewell_quit";

bool quitRequested();

class Server {
public:
    Server(MusicLists& lists, Playback& playback) : lists_(lists), playback_(playback) {}

    // The listening socket on the abstract name, or -1 ("socket error." logged).
    static int listenSocket();
    // Accepts connections until the quit flag exists; each gets its own
    // detached thread.
    void serve(int listenFd);
    // One connection, from its credentials check to its close.
    void socket_thread(int fd);
    // Runs one parsed request; replies go to fd.
    void handle_request(const cJSON* request, int fd);

private:
    void replyFixed(int fd, const char* text);
    void replyList(int fd, const music::MusicList& list);
    void replyPlayStatus(int fd);

    MusicLists& lists_;
    Playback& playback_;
};

}  // namespace tunewell
