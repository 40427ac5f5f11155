#include "client.h"

#include <cjson/cJSON.h>
#include <poll.h>
#include <statora/json.h>
#include <statora/logger.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "browser.h"
#include "music/frame.h"
#include "music/json.h"
#include "panora/window.h"
#include "status.h"
#include "tunedeck.h"

namespace {

// The longest reply body the player takes.
constexpr int32_t kMaxReplyLength = 52428800;
constexpr size_t kPlayDirAnswerBytes = 128;
constexpr size_t kDumpBytes = 1024;

// What follows a reply header with a wrong magic, kept only to be logged
// (UI thread).
char sDumpBuffer[kDumpBytes + 1];

// Closes fd when it goes.
class Connection {
public:
    explicit Connection(int fd) : mFd(fd) {}
    ~Connection() {
        if (mFd >= 0)
            close(mFd);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    int fd() const { return mFd; }

private:
    int mFd;
};

// Waits up to ms for something to read (or the peer's end); >0 ready.
int waitReadable(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    int ready;
    do {
        ready = poll(&p, 1, ms);
    } while (ready < 0 && errno == EINTR);
    return ready;
}

std::string printedRequest(const char* name, const char* path) {
    music::JsonPtr request(cJSON_CreateObject());
    bool built = request && cJSON_AddStringToObject(request.get(), "cmd", name) &&
                 (!path || cJSON_AddStringToObject(request.get(), "path", path));
    return built ? music::printedJson(request.get(), true) : "";
}

// Sends a request on a new connection kept open for its answer: the bytes
// written, -1 (no frame), or 0 or less for a failed write.
int sendOn(const Connection& connection, const std::string& text) {
    if (text.empty())
        return -1;
    return music::writeBuffer(connection.fd(), text.data(), text.size());
}

// The integer value of member key of a reply, -1 otherwise.
int replyNumber(const char* command, const char* key) {
    char* text = wr_cmd2(command);
    if (!text)
        return -1;
    int value = -1;
    cJSON* reply = cJSON_Parse(text);
    free(text);
    if (!statora::numberItemValue(cJSON_GetObjectItem(reply, key), &value))
        value = -1;
    cJSON_Delete(reply);
    return value;
}

Uint32 seekNow(void* param) {
    int target;
    {
        std::lock_guard<std::mutex> lock(sMusicPlayingStatusLock);
        target = sMusicPlayingStatus.seekTarget;
    }
    tprintf("do seek set:%d\n", target);
    const long long ms = static_cast<long long>(target) * 1000;
    music::seek(static_cast<int>(ms > INT_MAX ? INT_MAX : ms < INT_MIN ? INT_MIN : ms));
    std::lock_guard<std::mutex> lock(sMusicPlayingStatusLock);
    sMusicPlayingStatus.seekHold = 30;
    if (param)
        *static_cast<int*>(param) = 0;
    return 0;
}

}  // namespace

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

int socket_local_client() {
    return music::connectToService();
}

int setPlayDir(const char* path, int answerMs) {
    const std::string text = printedRequest("set_play_dir", path ? path : "");
    if (text.empty())
        return -1;
    Connection connection(socket_local_client());
    if (connection.fd() < 0)
        return -1;
    int written = sendOn(connection, text);
    if (written <= 0)
        return written;
    // The answer ({"ret":0}) only says that the scan is done.
    if (waitReadable(connection.fd(), answerMs) > 0) {
        char answer[kPlayDirAnswerBytes];
        ssize_t n = read(connection.fd(), answer, sizeof answer);
        (void)n;
    } else {
        tprintf("set_play_dir %s: no answer within %d ms\n", path ? path : "", answerMs);
    }
    return written;
}

char* wr_cmd2(const char* name) {
    Connection connection(socket_local_client());
    if (connection.fd() < 0)
        return nullptr;
    if (sendOn(connection, printedRequest(name, nullptr)) <= 0) {
        tprintf("wr_cmd: write cmd failed\n");
        return nullptr;
    }
    unsigned char raw[music::kFrameHeaderSize];
    if (music::readWithin(connection.fd(), raw, sizeof raw, kReplyPieceMs).end != music::ReadEnd::Complete)
        return nullptr;
    const music::FrameHeader header = music::decodeHeader(raw);
    if (header.magic != music::kFrameMagic) {
        tprintf("readbuffer: magic %x != %x\n", header.magic, music::kFrameMagic);
        ssize_t n = 0;
        if (waitReadable(connection.fd(), kReplyPieceMs) > 0)
            n = read(connection.fd(), sDumpBuffer, kDumpBytes);
        sDumpBuffer[n > 0 ? n : 0] = '\0';
        tprintf("readbuffer: dump %s\n", sDumpBuffer);
        return nullptr;
    }
    if (header.length < 0 || header.length > kMaxReplyLength) {
        tprintf("readbuffer: len %d > 50M\n", header.length);
        return nullptr;
    }
    char* body = static_cast<char*>(malloc(static_cast<size_t>(header.length) + 1));
    if (!body) {
        tprintf("readbuffer: malloc failed\n");
        return nullptr;
    }
    const music::ReadResult read =
        music::readWithin(connection.fd(), body, static_cast<size_t>(header.length), kReplyPieceMs);
    if (read.end != music::ReadEnd::Complete) {
        tprintf("readbuffer: readed %d, n %d\n", static_cast<int>(read.got), read.lastResult);
        free(body);
        return nullptr;
    }
    body[header.length] = '\0';
    return body;
}

int getCurrentListType() {
    return replyNumber("get_current_list_type", "listtype");
}

int getPlayMode() {
    return replyNumber("get_play_mode", "mode");
}

bool is_music_playing() {
    return playingStatusText() == "playing";
}

Uint32 fastforward_callback(Uint32, void* param) {
    return seekNow(param);
}

Uint32 fastbackward_callback(Uint32, void* param) {
    return seekNow(param);
}

int quit_player(void*) {
    return STACK_QUIT;
}

int stop_quit_player(void*) {
    if (is_music_playing())
        music::noarg_cmd("stop");
    return STACK_QUIT;
}

int play_pause_player_in_playwindow(void*) {
    const PlayingState now = playingState();
    tprintf("play_pause_player_in_playwindow status %s\n", now.status.c_str());
    music::noarg_cmd(now.status == "playing" ? "pause" : "resume");
    return STACK_CLOSE;
}

bool playInItsFolder(const std::string& path) {
    if (path.find('/') == std::string::npos)
        return false;
    const std::string folder = folderOf(path);
    tprintf("set dir path %s\n", folder.c_str());
    if (folder != sLastPlayDir) {
        if (setPlayDir(folder.c_str()) < 1)
            return false;
        sLastPlayDir = folder;
    }
    music::filepath_cmd("play_file_in_dir", path.c_str());
    return true;
}

int play_pause_player(void* arg) {
    auto* row = dynamic_cast<MusicTextMenuItem*>(static_cast<TextMenuItemProvider*>(arg));
    if (!row)
        return STACK_CLOSE;
    auto* action = dynamic_cast<MusicFileAction*>(row->getAction());
    if (!action)
        return STACK_CLOSE;
    tprintf("play_pause_player %s, type %d\n", action->mPath.c_str(), action->mFileType);
    if (action->mFileType != kMusicFileRow)
        return STACK_CLOSE;
    const PlayingState now = playingState();
    if (now.filename == action->mPath) {
        tprintf("play_pause_player same file %s, status %s\n", action->mPath.c_str(), now.status.c_str());
        music::noarg_cmd(now.status == "playing" ? "pause" : "resume");
        return STACK_CLOSE;
    }
    tprintf("play_pause_player different file %s, status %s\n", action->mPath.c_str(), now.status.c_str());
    playInItsFolder(action->mPath);
    return STACK_CLOSE;
}
