// A stand-in for wpa_supplicant's control interface: the datagram socket
// "/etc/wifi/sockets/wlan0", served by a thread of its own that answers each
// command from a script (or a model of the daemon) and records it. Debian's
// wpa_cli talks to it as to the daemon: the Wi-Fi tests (which copy wpa_cli
// into the build tree, since their sandbox puts a recording stub in its
// place) and the simulated device's Wi-Fi check use it.
#pragma once

#include <errno.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace fakewpa {

inline constexpr const char* kSocketDir = "/etc/wifi/sockets";
inline constexpr const char* kSocket = "/etc/wifi/sockets/wlan0";

class Supplicant {
public:
    // What the daemon answers to a command before the script is asked; no
    // value leaves it to the script. Runs on the serving thread.
    using Model = std::function<std::optional<std::string>(const std::string& command)>;

    explicit Supplicant(Model model = nullptr) : model_(std::move(model)) {
        ::mkdir("/etc/wifi", 0755);
        ::mkdir(kSocketDir, 0755);
        ::unlink(kSocket);
        fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        strncpy(address.sun_path, kSocket, sizeof address.sun_path - 1);
        bound_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        error_ = bound_ ? 0 : errno;
        if (bound_)
            thread_ = std::thread([this] { serve(); });
    }
    ~Supplicant() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (fd_ >= 0)
            ::close(fd_);
        ::unlink(kSocket);
    }
    Supplicant(const Supplicant&) = delete;
    Supplicant& operator=(const Supplicant&) = delete;

    // Whether the socket is there; else why not.
    bool ok() const { return bound_; }
    std::string error() const { return strerror(error_); }

    // The answer to every command whose first word is `word`.
    void answer(const std::string& word, const std::string& reply) {
        std::lock_guard lock(mutex_);
        answers_[word] = reply;
    }
    // Answers for the next commands of `word`, one each, before its standing
    // answer.
    void answerOnce(const std::string& word, const std::vector<std::string>& replies) {
        std::lock_guard lock(mutex_);
        for (const std::string& reply : replies) once_[word].push_back(reply);
    }
    // Every command received, oldest first.
    std::vector<std::string> commands() {
        std::lock_guard lock(mutex_);
        return commands_;
    }
    // The commands without the status polls (STATUS, SIGNAL_POLL) and PINGs.
    std::vector<std::string> changes() {
        std::vector<std::string> out;
        for (const std::string& command : commands())
            if (command != "STATUS" && command != "SIGNAL_POLL" && command != "PING")
                out.push_back(command);
        return out;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        commands_.clear();
    }

private:
    std::string replyTo(const std::string& command) {
        std::optional<std::string> modelled = model_ ? model_(command) : std::nullopt;
        std::lock_guard lock(mutex_);
        commands_.push_back(command);
        if (modelled)
            return *modelled;
        const std::string word = command.substr(0, command.find(' '));
        auto queued = once_.find(word);
        if (queued != once_.end() && !queued->second.empty()) {
            std::string reply = queued->second.front();
            queued->second.pop_front();
            return reply;
        }
        auto standing = answers_.find(word);
        if (standing != answers_.end())
            return standing->second;
        if (word == "PING")
            return "PONG\n";
        return "OK\n";
    }

    void serve() {
        while (!stop_) {
            pollfd watch = {fd_, POLLIN, 0};
            if (::poll(&watch, 1, 50) <= 0)
                continue;
            char buffer[4096];
            sockaddr_un from{};
            socklen_t fromLength = sizeof from;
            ssize_t n =
                ::recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
            if (n <= 0)
                continue;
            const std::string reply = replyTo(std::string(buffer, static_cast<size_t>(n)));
            ::sendto(fd_, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), fromLength);
        }
    }

    Model model_;
    int fd_ = -1;
    bool bound_ = false;
    int error_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::map<std::string, std::string> answers_;
    std::map<std::string, std::deque<std::string>> once_;
    std::vector<std::string> commands_;
};

}  // namespace fakewpa
