#include "service_harness.h"

#include <cjson/cJSON.h>
#include <errno.h>
#include <poll.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

#include "music/frame.h"
#include "statora/procfind.h"

namespace tunetest {
namespace {

constexpr char kOutput[] = "/tmp/tunewell.out";
constexpr char kPlayer[] = "/usr/kavlon/bin/mplayer";
constexpr char kHoldingPlayer[] = "/usr/kavlon/bin/holding-player";
constexpr char kRealFfprobe[] = "/usr/bin/ffprobe.real";
constexpr char kStatusFile[] = "/tmp/kavlon_music/status";

long long nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

std::string headerBytes(uint32_t magic, int32_t length) {
    std::string bytes(8, '\0');
    const uint32_t fields[2] = {magic, static_cast<uint32_t>(length)};
    for (int f = 0; f < 2; ++f) {
        for (int b = 0; b < 4; ++b) bytes[f * 4 + b] = static_cast<char>(fields[f] >> (8 * b));
    }
    return bytes;
}

std::string frameBytes(const std::string& body) {
    return headerBytes(music::kFrameMagic, static_cast<int32_t>(body.size())) + body;
}

LogLines::LogLines() {
    reader_ = std::thread([this] {
        while (!stop_) {
            if (!capture_.pending(50))
                continue;
            std::lock_guard<std::mutex> guard(lock_);
            takePendingLocked();
        }
    });
}

void LogLines::takePendingLocked() {
    while (capture_.pending(0)) {
        std::string line = capture_.next(0);
        if (line.empty())
            return;
        lines_.push_back(std::move(line));
    }
}

LogLines::~LogLines() {
    stop_ = true;
    reader_.join();
}

int LogLines::count(const std::string& text) {
    std::lock_guard<std::mutex> guard(lock_);
    takePendingLocked();
    int n = 0;
    for (const std::string& line : lines_) n += line.find(text) != std::string::npos;
    return n;
}

bool LogLines::waitFor(const std::string& text, int timeoutMs) {
    return sandbox::waitUntil([&] { return count(text) > 0; }, timeoutMs);
}

std::string LogLines::all() {
    std::lock_guard<std::mutex> guard(lock_);
    takePendingLocked();
    std::string text;
    for (const std::string& line : lines_) text += line + "\n";
    return text;
}

Conn::Conn() {
    const long long end = nowMs() + 5000;
    while (fd_ < 0 && nowMs() < end) {
        fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_un addr = music::serviceAddress();
        if (connect(fd_, reinterpret_cast<const sockaddr*>(&addr), music::kServiceAddressLength) == 0)
            break;
        close(fd_);
        fd_ = -1;
        usleep(10 * 1000);
    }
}

Conn::~Conn() {
    if (fd_ >= 0)
        close(fd_);
}

void Conn::sendRaw(const std::string& bytes) {
    size_t done = 0;
    while (fd_ >= 0 && done < bytes.size()) {
        ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

bool Conn::readExactly(void* buffer, size_t len, int timeoutMs) {
    auto* out = static_cast<char*>(buffer);
    size_t got = 0;
    const long long end = nowMs() + timeoutMs;
    while (got < len) {
        pollfd p{fd_, POLLIN, 0};
        const long long left = end - nowMs();
        if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0)
            return false;
        ssize_t n = read(fd_, out + got, len - got);
        if (n <= 0)
            return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

std::optional<std::string> Conn::reply(int timeoutMs) {
    unsigned char raw[music::kFrameHeaderSize];
    if (fd_ < 0 || !readExactly(raw, sizeof raw, timeoutMs))
        return std::nullopt;
    const music::FrameHeader header = music::decodeHeader(raw);
    if (header.magic != music::kFrameMagic || header.length < 0)
        return std::nullopt;
    std::string body(static_cast<size_t>(header.length), '\0');
    if (!readExactly(body.data(), body.size(), timeoutMs))
        return std::nullopt;
    return body;
}

bool Conn::closedWithoutReply(int timeoutMs) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0)
        return false;
    char byte;
    ssize_t n = read(fd_, &byte, 1);
    return n == 0 || (n < 0 && errno == ECONNRESET);
}

Service::Service() {
    sandbox::removeAll(kOutput);
    process_ = std::make_unique<sandbox::Background>(std::vector<std::string>{TUNEWELL_BIN}, kOutput);
    Conn probe;
    if (!probe.connected())
        throw std::runtime_error("tunewell does not listen: " + output());
}

Service::~Service() {
    process_->stop();
}

int Service::waitExit(int timeoutMs) {
    if (!sandbox::waitUntil([&] { return !process_->running(); }, timeoutMs))
        return -1;
    return process_->stop();
}

std::optional<std::string> ask(const std::string& body, int timeoutMs) {
    Conn conn;
    return conn.request(body, timeoutMs);
}

void tell(const std::string& body) {
    Conn conn;
    conn.send(body);
    // The connection's requests run in order: once this is answered, the
    // request before it has been carried out.
    conn.request("{\"cmd\":\"get_play_mode\"}");
}

void makeFile(const std::string& path, size_t size) {
    sandbox::writeFile(path, std::string(size, 'x'));
}

namespace {

void installPlayer(const char* target) {
    sandbox::makeDirs("/usr/kavlon/bin");
    sandbox::removeAll(kPlayer);
    if (symlink(target, kPlayer) != 0)
        throw std::runtime_error(std::string("cannot install the player: ") + strerror(errno));
}

}  // namespace

void installStandinPlayer() {
    installPlayer(STANDIN_BIN);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

void installHoldingPlayer() {
    sandbox::writeFile(kHoldingPlayer, "#!/bin/sh\nexec sleep 3600\n", 0755);
    installPlayer(kHoldingPlayer);
}

void recordFfprobe(const std::string& before) {
    if (!sandbox::exists(kRealFfprobe) && rename("/usr/bin/ffprobe", kRealFfprobe) != 0)
        throw std::runtime_error(std::string("cannot move ffprobe: ") + strerror(errno));
    sandbox::fakeTool("ffprobe", before + "\nexec " + kRealFfprobe + " \"$@\"");
    sandbox::writeFile("/usr/bin/ffprobe", "#!/bin/sh\nexec " + sandbox::fakeBinDir() + "/ffprobe \"$@\"\n",
                       0755);
}

void makeTone(const std::string& path, double seconds, int hertz, const std::vector<std::string>& tags) {
    sandbox::makeDirs(path.substr(0, path.rfind('/')));
    std::vector<std::string> argv = {
        "/usr/bin/ffmpeg",
        "-v",
        "error",
        "-y",
        "-f",
        "lavfi",
        "-i",
        "sine=frequency=" + std::to_string(hertz) + ":sample_rate=48000:duration=" + std::to_string(seconds)};
    const char* keys[] = {"title", "artist", "album"};
    for (size_t i = 0; i < tags.size() && i < 3; ++i) {
        argv.push_back("-metadata");
        argv.push_back(std::string(keys[i]) + "=" + tags[i]);
    }
    argv.push_back(path);
    const sandbox::RunResult made = sandbox::run(argv);
    if (made.status != 0)
        throw std::runtime_error("ffmpeg cannot make " + path + ": " + made.err);
}

std::optional<PlayerStatus> playerStatus() {
    cJSON* root = cJSON_Parse(sandbox::readFile(kStatusFile).c_str());
    if (!cJSON_IsObject(root)) {
        cJSON_Delete(root);
        return std::nullopt;
    }
    PlayerStatus status;
    const auto text = [&](const char* key, std::string* out) {
        const cJSON* item = cJSON_GetObjectItem(root, key);
        if (cJSON_IsString(item))
            *out = item->valuestring;
    };
    const auto number = [&](const char* key, int* out) {
        const cJSON* item = cJSON_GetObjectItem(root, key);
        if (cJSON_IsNumber(item))
            *out = item->valueint;
    };
    text("filename", &status.filename);
    text("status", &status.status);
    text("title", &status.title);
    text("artist", &status.artist);
    text("album", &status.album);
    number("duration", &status.duration);
    number("position", &status.position);
    number("volume", &status.volume);
    cJSON_Delete(root);
    return status;
}

bool waitForStatus(const std::string& path, const std::string& status, int timeoutMs) {
    return sandbox::waitUntil(
        [&] {
            const std::optional<PlayerStatus> now = playerStatus();
            return now && now->filename == path && now->status == status;
        },
        timeoutMs);
}

std::vector<std::vector<std::string>> runningPlayers() {
    std::vector<std::vector<std::string>> players;
    for (pid_t pid : statora::processesNamed("mplayer")) {
        const std::string line = sandbox::readFile("/proc/" + std::to_string(pid) + "/cmdline");
        std::vector<std::string> argv;
        size_t start = 0;
        for (size_t end; (end = line.find('\0', start)) != std::string::npos; start = end + 1)
            argv.push_back(line.substr(start, end - start));
        if (!argv.empty())
            players.push_back(argv);
    }
    return players;
}

}  // namespace tunetest
