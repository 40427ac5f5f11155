#include "fixture.h"

#include <cjson/cJSON.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <stdexcept>

#include "testsupport/background.h"
#include "testsupport/sandbox.h"

namespace vtest {

namespace {

// The stand-in's record, one object a line.
std::vector<cJSON*> standinRecord() {
    std::vector<cJSON*> entries;
    if (!sandbox::exists(kStandinLog))
        return entries;
    const std::string text = sandbox::readFile(kStandinLog);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            break;  // a line still being written
        if (cJSON* entry = cJSON_Parse(text.substr(start, end - start).c_str()))
            entries.push_back(entry);
        start = end + 1;
    }
    return entries;
}

void release(std::vector<cJSON*>& entries) {
    for (cJSON* entry : entries) cJSON_Delete(entry);
}

void writeDocument(const std::string& path, const std::string& json) {
    sandbox::writeFile(path + ".new", json);
    if (rename((path + ".new").c_str(), path.c_str()) != 0)
        throw std::runtime_error("cannot write " + path);
}

}  // namespace

void useStandin() {
    static const bool onPath = [] {
        const char* path = getenv("PATH");
        setenv("PATH", (std::string(REELWRIGHT_STANDIN_DIR) + ":" + (path ? path : "")).c_str(), 1);
        return true;
    }();
    (void)onPath;
    setenv("TPLAYER_STANDIN_LOG", kStandinLog, 1);
    sandbox::removeAll(kStandinLog);
    sandbox::removeAll("/tmp/reelwright");
    sandbox::makeDirs("/tmp/reelwright");
}

reelwright::PlayerDelays quickDelays() {
    reelwright::PlayerDelays delays;
    delays.stopMs = 10;
    delays.pollMs = 20;
    delays.waitForStart = [] {
        sandbox::waitUntil([] {
            const int fd = open("/tmp/reelwright/cmd", O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                close(fd);
            return fd >= 0;
        });
    };
    return delays;
}

void standinIdles(bool idle) {
    if (idle)
        setenv("TPLAYER_STANDIN_MODE", "idle", 1);
    else
        unsetenv("TPLAYER_STANDIN_MODE");
}

std::vector<std::vector<std::string>> standinArgvs() {
    std::vector<cJSON*> entries = standinRecord();
    std::vector<std::vector<std::string>> argvs;
    for (cJSON* entry : entries) {
        const cJSON* list = cJSON_GetObjectItemCaseSensitive(entry, "argv");
        if (!cJSON_IsArray(list))
            continue;
        std::vector<std::string> argv;
        const cJSON* arg = nullptr;
        cJSON_ArrayForEach(arg, list) argv.push_back(cJSON_IsString(arg) ? arg->valuestring : "?");
        argvs.push_back(argv);
    }
    release(entries);
    return argvs;
}

std::vector<std::string> standinCommands() {
    std::vector<cJSON*> entries = standinRecord();
    std::vector<std::string> lines;
    for (cJSON* entry : entries) {
        const cJSON* line = cJSON_GetObjectItemCaseSensitive(entry, "command");
        if (cJSON_IsString(line))
            lines.push_back(line->valuestring);
    }
    release(entries);
    return lines;
}

bool waitForCommands(size_t n, int timeoutMs) {
    return sandbox::waitUntil([n] { return standinCommands().size() >= n; }, timeoutMs);
}

void makeProgramFolder() {
    sandbox::removeAll(kProgramFolder);
    sandbox::makeDirs(kProgramFolder);
    for (const char* name : {"skin", "regular.ttf", "full.ttf"}) {
        const std::string from = std::string(REELWRIGHT_FOLDER) + "/" + name;
        const std::string to = std::string(kProgramFolder) + "/" + name;
        ASSERT_EQ(symlink(from.c_str(), to.c_str()), 0) << to;
    }
}

void writeStatus(const std::string& json) {
    writeDocument("/tmp/reelwright/status", json);
}

void writeInfo(const std::string& json) {
    writeDocument("/tmp/reelwright/info", json);
}

void makeVideo(const std::string& path, double seconds, int audioStreams, int width, int height) {
    sandbox::makeDirs(path.substr(0, path.rfind('/')));
    const std::string length = std::to_string(seconds);
    std::vector<std::string> argv = {"/usr/bin/ffmpeg",
                                     "-v",
                                     "error",
                                     "-y",
                                     "-f",
                                     "lavfi",
                                     "-i",
                                     "testsrc=size=" + std::to_string(width) + "x" + std::to_string(height) +
                                         ":rate=10:duration=" + length};
    for (int i = 0; i < audioStreams; ++i) {
        argv.insert(argv.end(), {"-f", "lavfi", "-i",
                                 "sine=frequency=" + std::to_string(440 * (i + 1)) +
                                     ":sample_rate=22050:duration=" + length});
    }
    for (int i = 0; i <= audioStreams; ++i) argv.insert(argv.end(), {"-map", std::to_string(i)});
    argv.insert(argv.end(), {"-c:v", "mpeg4", "-c:a", "mp2", path});
    const sandbox::RunResult made = sandbox::run(argv);
    if (made.status != 0)
        throw std::runtime_error("ffmpeg cannot make " + path + ": " + made.err);
}

}  // namespace vtest
