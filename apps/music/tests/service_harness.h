// Runs tunewell in the test's sandbox and speaks raw frames to it.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/background.h"
#include "testsupport/sandbox.h"

namespace tunetest {

// A frame: the header with `magic` and `length`, then `body`.
std::string frameBytes(const std::string& body);
std::string headerBytes(uint32_t magic, int32_t length);

// Every line the processes of the test send to the system log. A reader
// thread keeps the socket's queue short; counting and reading first take
// what still waits in the socket, so every line logged before the call is
// seen by it.
class LogLines {
public:
    LogLines();
    ~LogLines();
    bool waitFor(const std::string& text, int timeoutMs = 5000);
    int count(const std::string& text);
    std::string all();

private:
    // Moves the datagrams waiting in the socket to the lines; only under
    // lock_, so that none is out of the socket and not yet in the lines.
    void takePendingLocked();
    sandbox::SyslogCapture capture_;
    std::mutex lock_;
    std::vector<std::string> lines_;
    std::atomic<bool> stop_{false};
    std::thread reader_;
};

// One raw connection to the service.
class Conn {
public:
    // Connects, retrying until the service listens (or the deadline passes).
    Conn();
    ~Conn();
    Conn(const Conn&) = delete;
    Conn& operator=(const Conn&) = delete;

    bool connected() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    void sendRaw(const std::string& bytes);
    void send(const std::string& body) { sendRaw(frameBytes(body)); }
    // The next reply body, or none when nothing whole comes in time.
    std::optional<std::string> reply(int timeoutMs = 5000);
    std::optional<std::string> request(const std::string& body, int timeoutMs = 5000) {
        send(body);
        return reply(timeoutMs);
    }
    // True when the service closes the connection with no further bytes.
    bool closedWithoutReply(int timeoutMs = 5000);

private:
    bool readExactly(void* buffer, size_t len, int timeoutMs);
    int fd_ = -1;
};

// The service started in the background, its output kept in a file.
class Service {
public:
    Service();
    ~Service();
    bool running() { return process_->running(); }
    pid_t pid() const { return process_->pid(); }
    int stop() { return process_->stop(); }
    std::string output() const { return process_->output(); }
    // Waits until the service has ended on its own; its exit status, or -1.
    int waitExit(int timeoutMs = 5000);

private:
    std::unique_ptr<sandbox::Background> process_;
};

// One request on a connection of its own and its reply (none for silence
// within the time-out).
std::optional<std::string> ask(const std::string& body, int timeoutMs = 5000);
// A request that has no reply, on a connection of its own; returns once the
// service has read it (the connection then sees the service's answer to a
// request that follows on it).
void tell(const std::string& body);

// A file of `size` bytes, with its folders.
void makeFile(const std::string& path, size_t size = 0);

// The outside programs as the service finds them in the sandbox's /usr.
// The stand-in player as "/usr/kavlon/bin/mplayer", its audio on SDL's
// dummy driver.
void installStandinPlayer();
// A player that plays nothing and runs until it is stopped, so that the
// play thread stays on the file it was given.
void installHoldingPlayer();
// ffprobe records each call (sandbox::toolCalls("ffprobe")) and then runs
// `before` (shell text) before the real one.
void recordFfprobe(const std::string& before = "");

// A sine tone made by ffmpeg, its kind following the name's suffix, with
// title, artist and album tags when given.
void makeTone(const std::string& path, double seconds = 1, int hertz = 1000,
              const std::vector<std::string>& tags = {});

// The player's status document.
struct PlayerStatus {
    std::string filename, status, title, artist, album;
    int duration = -1, position = -1, volume = -1;
};
std::optional<PlayerStatus> playerStatus();
// Waits until the status names `path` with the given status.
bool waitForStatus(const std::string& path, const std::string& status = "playing", int timeoutMs = 30000);
// The command lines of the running players (processes named "mplayer").
std::vector<std::vector<std::string>> runningPlayers();

}  // namespace tunetest
