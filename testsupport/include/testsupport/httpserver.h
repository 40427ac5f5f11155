// A small HTTP server on port 80 of every local address, in a thread of the
// test (the sandbox's network is its own): what a hosting device serves its
// game pictures with, or a store server its archives. It answers one
// connection at a time with the reply set for the request's path (404 for
// others) and records each path asked for. A path can be held: its request
// waits until release(), so the fetching side stays busy meanwhile.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httpserver {

struct Reply {
    int status = 200;
    std::string body;
    std::string location;  // a Location header when not empty
    std::string type = "application/octet-stream";
};

class Server {
public:
    Server() {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        address.sin_port = htons(80);
        ok_ = fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
              listen(fd_, 16) == 0;
        if (ok_)
            thread_ = std::thread([this] { serve(); });
    }
    ~Server() {
        stop_ = true;
        release();
        if (thread_.joinable())
            thread_.join();
        if (fd_ >= 0)
            close(fd_);
    }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    bool ok() const { return ok_; }
    void set(const std::string& path, Reply reply) {
        std::lock_guard<std::mutex> lock(mutex_);
        replies_[path] = std::move(reply);
    }
    void hold(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        held_ = path;
    }
    void release() {
        std::lock_guard<std::mutex> lock(mutex_);
        held_.clear();
        changed_.notify_all();
    }
    // Every path asked for so far, oldest first.
    std::vector<std::string> requests() {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

private:
    void serve() {
        while (!stop_) {
            pollfd waiting = {fd_, POLLIN, 0};
            if (poll(&waiting, 1, 50) <= 0)
                continue;
            const int client = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            answer(client);
            close(client);
        }
    }
    void answer(int client) {
        std::string request;
        char chunk[1024];
        while (request.find("\r\n\r\n") == std::string::npos) {
            pollfd waiting = {client, POLLIN, 0};
            if (poll(&waiting, 1, 5000) <= 0)
                return;
            const ssize_t n = recv(client, chunk, sizeof chunk, 0);
            if (n <= 0)
                return;
            request.append(chunk, static_cast<size_t>(n));
        }
        const size_t start = request.find(' ') + 1;
        const std::string path = request.substr(start, request.find(' ', start) - start);
        Reply reply;
        reply.status = 404;
        reply.body = "not here";
        {
            std::unique_lock<std::mutex> lock(mutex_);
            requests_.push_back(path);
            changed_.wait(lock, [&] { return held_ != path || stop_; });
            if (auto found = replies_.find(path); found != replies_.end())
                reply = found->second;
        }
        std::string head = "HTTP/1.0 " + std::to_string(reply.status) + " X\r\nContent-Type: " + reply.type +
                           "\r\n" + "Content-Length: " + std::to_string(reply.body.size()) +
                           "\r\nConnection: close\r\n";
        if (!reply.location.empty())
            head += "Location: " + reply.location + "\r\n";
        const std::string all = head + "\r\n" + reply.body;
        for (size_t sent = 0; sent < all.size();) {
            const ssize_t n = send(client, all.data() + sent, all.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += static_cast<size_t>(n);
        }
    }

    int fd_ = -1;
    bool ok_ = false;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, Reply> replies_;
    std::vector<std::string> requests_;
    std::string held_;
};

}  // namespace httpserver
