// A stand-in for the device's outside video player, for hosts without it:
// installed as "tplayerslave" on the search path it takes the file to play
// as its only argument and keeps the player's files in "/tmp/reelwright/":
//   "cmd"     FIFO of command lines: "play", "pause", "fastforward", "rewind",
//             "audiotrack N", "volume N", "win X Y W H"
//   "status"  {"status", "duration", "position", "volume", "audiotrack"},
//             replaced (temporary file and rename) on every change and at
//             least every 200 ms; "completed" at the end of the file
//   "info"    {"width", "height", "audiostreamcount"}, written once
// It shows no picture: the file's length, size and audio streams come from
// ffprobe, and the position runs with the clock while it plays. It ends at
// the end of the file (after a last status), or on SIGTERM.
//
// For tests:
//   TPLAYER_STANDIN_LOG=FILE   appends one JSON object a line to FILE: first
//                              {"argv": [...]}, then {"command": LINE} for
//                              every command line read
//   TPLAYER_STANDIN_MODE=idle  reads commands but plays nothing and writes
//                              neither JSON file (the test writes them),
//                              until it is stopped
#include <cjson/cJSON.h>
#include <errno.h>
#include <fcntl.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "standin/commandfifo.h"
#include "statora/process.h"
#include "statora/system_state.h"

namespace {

constexpr char kFolder[] = "/tmp/reelwright";
constexpr char kCmdFifo[] = "/tmp/reelwright/cmd";
constexpr char kStatusFile[] = "/tmp/reelwright/status";
constexpr char kInfoFile[] = "/tmp/reelwright/info";

constexpr int kLoopMs = 20;
constexpr int kStatusEveryMs = 200;
constexpr long long kSkipMs = 10000;

// The test's record of what the player was given.
void record(cJSON* entry) {
    const char* path = getenv("TPLAYER_STANDIN_LOG");
    if (path && *path) {
        if (char* text = cJSON_PrintUnformatted(entry)) {
            std::string line = std::string(text) + "\n";
            int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
            if (fd < 0 || write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
                fprintf(stderr, "cannot write %s: %s\n", path, strerror(errno));
            if (fd >= 0)
                close(fd);
            cJSON_free(text);
        }
    }
    cJSON_Delete(entry);
}

void recordArgv(int argc, char** argv) {
    cJSON* entry = cJSON_CreateObject();
    cJSON* list = cJSON_AddArrayToObject(entry, "argv");
    for (int i = 0; i < argc; ++i) cJSON_AddItemToArray(list, cJSON_CreateString(argv[i]));
    record(entry);
}

void recordCommand(const std::string& line) {
    cJSON* entry = cJSON_CreateObject();
    cJSON_AddStringToObject(entry, "command", line.c_str());
    record(entry);
}

struct Media {
    long long durationMs = 0;
    int width = 0;
    int height = 0;
    int audioStreams = 0;
};

// What ffprobe tells of the file; false when it cannot read it.
bool probe(const std::string& file, Media* media) {
    std::string text;
    const int status = statora::runProgramReadLines(
        {"ffprobe", "-v", "error", "-print_format", "json", "-show_format", "-show_streams", "-i", file},
        [&](const std::string& line) { text += line + "\n"; });
    cJSON* doc = status == 0 ? cJSON_Parse(text.c_str()) : nullptr;
    if (!doc)
        return false;
    const cJSON* format = cJSON_GetObjectItemCaseSensitive(doc, "format");
    const cJSON* duration = cJSON_GetObjectItemCaseSensitive(format, "duration");
    if (cJSON_IsString(duration))
        media->durationMs = llround(atof(duration->valuestring) * 1000);
    const cJSON* stream = nullptr;
    cJSON_ArrayForEach(stream, cJSON_GetObjectItemCaseSensitive(doc, "streams")) {
        const cJSON* type = cJSON_GetObjectItemCaseSensitive(stream, "codec_type");
        if (!cJSON_IsString(type))
            continue;
        if (strcmp(type->valuestring, "audio") == 0) {
            ++media->audioStreams;
        } else if (strcmp(type->valuestring, "video") == 0 && media->width == 0) {
            const cJSON* w = cJSON_GetObjectItemCaseSensitive(stream, "width");
            const cJSON* h = cJSON_GetObjectItemCaseSensitive(stream, "height");
            media->width = cJSON_IsNumber(w) ? w->valueint : 0;
            media->height = cJSON_IsNumber(h) ? h->valueint : 0;
        }
    }
    cJSON_Delete(doc);
    return media->durationMs > 0;
}

void writeDocument(const char* path, cJSON* doc) {
    if (char* text = cJSON_Print(doc)) {
        if (statora::replaceFile(path, text) != 0)
            fprintf(stderr, "cannot write %s: %s\n", path, strerror(errno));
        cJSON_free(text);
    }
    cJSON_Delete(doc);
}

class Player {
public:
    Player(const Media& media, bool idle) : media_(media), idle_(idle) {}

    void start() {
        commands_.open(kCmdFifo, true);
        if (idle_)
            return;
        cJSON* info = cJSON_CreateObject();
        cJSON_AddNumberToObject(info, "width", media_.width);
        cJSON_AddNumberToObject(info, "height", media_.height);
        cJSON_AddNumberToObject(info, "audiostreamcount", media_.audioStreams);
        writeDocument(kInfoFile, info);
        resumedAt_ = standin::nowMs();
        writeStatus("playing");
    }

    // Until the end of the file or a stop signal.
    void run() {
        long long lastStatus = standin::nowMs();
        while (!standin::stopRequested()) {
            bool changed = false;
            if (commands_.wait(kLoopMs)) {
                commands_.readLines([&](const std::string& line) {
                    recordCommand(line);
                    changed |= command(line);
                });
            }
            if (idle_)
                continue;
            if (position() >= media_.durationMs) {
                writeStatus("completed");
                return;
            }
            if (changed || standin::nowMs() - lastStatus >= kStatusEveryMs) {
                writeStatus(paused_ ? "paused" : "playing");
                lastStatus = standin::nowMs();
            }
        }
        if (!idle_)
            writeStatus("stopped");
    }

private:
    long long position() const {
        const long long at = paused_ ? base_ : base_ + (standin::nowMs() - resumedAt_);
        return std::clamp(at, 0LL, media_.durationMs);
    }

    void moveTo(long long ms) {
        base_ = std::clamp(ms, 0LL, media_.durationMs);
        resumedAt_ = standin::nowMs();
    }

    // True when the line changed what the status shows.
    bool command(const std::string& line) {
        long value = 0;
        if (line == "pause") {
            if (paused_)
                return false;
            base_ = position();
            paused_ = true;
        } else if (line == "play") {
            if (!paused_)
                return false;
            resumedAt_ = standin::nowMs();
            paused_ = false;
        } else if (line == "fastforward") {
            moveTo(position() + kSkipMs);
        } else if (line == "rewind") {
            moveTo(position() - kSkipMs);
        } else if (line.rfind("audiotrack ", 0) == 0 && standin::wholeNumber(line.c_str() + 11, &value)) {
            if (value < 0 || value >= media_.audioStreams)
                return false;
            track_ = static_cast<int>(value);
        } else if (line.rfind("volume ", 0) == 0 && standin::wholeNumber(line.c_str() + 7, &value)) {
            volume_ = static_cast<int>(std::clamp(value, 0L, 100L));
        } else if (line.rfind("win ", 0) == 0) {
            return false;  // no picture to place
        } else {
            fprintf(stderr, "unknown command \"%s\"\n", line.c_str());
            return false;
        }
        return true;
    }

    void writeStatus(const char* state) {
        cJSON* status = cJSON_CreateObject();
        cJSON_AddStringToObject(status, "status", state);
        cJSON_AddNumberToObject(status, "duration", static_cast<double>(media_.durationMs));
        cJSON_AddNumberToObject(status, "position", static_cast<double>(position()));
        cJSON_AddNumberToObject(status, "volume", volume_);
        cJSON_AddNumberToObject(status, "audiotrack", track_);
        writeDocument(kStatusFile, status);
    }

    Media media_;
    bool idle_;
    standin::CommandFifo commands_;
    bool paused_ = false;
    long long base_ = 0;       // position when last paused or moved
    long long resumedAt_ = 0;  // clock when it last started running
    int volume_ = 100;
    int track_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    recordArgv(argc, argv);
    if (argc != 2) {
        fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    standin::catchStopSignals();

    const char* mode = getenv("TPLAYER_STANDIN_MODE");
    const bool idle = mode && strcmp(mode, "idle") == 0;
    Media media;
    if (!idle && !probe(argv[1], &media)) {
        fprintf(stderr, "cannot play %s\n", argv[1]);
        return 1;
    }
    mkdir(kFolder, 0777);
    Player player(media, idle);
    player.start();
    player.run();
    return 0;
}
