#include "standin.h"

#include <cjson/cJSON.h>
#include <errno.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <sstream>

#include "testsupport/background.h"
#include "testsupport/sandbox.h"

namespace standin {

namespace {

constexpr const char* kLog = "/tmp/moonlight-standin/runs";
constexpr const char* kScripts = "/tmp/moonlight-standin/scripts";

}  // namespace

void install() {
    sandbox::removeAll("/tmp/moonlight-standin");
    sandbox::makeDirs(kScripts);
    const std::string client = sandbox::fakeBinDir() + "/moonlight";
    unlink(client.c_str());
    if (symlink(MOONLIGHT_STANDIN, client.c_str()) != 0)
        abort();
    setenv("MOONLIGHT_STANDIN_LOG", kLog, 1);
    setenv("MOONLIGHT_STANDIN_SCRIPTS", kScripts, 1);
}

void script(const std::string& command, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    sandbox::writeFile(std::string(kScripts) + "/" + command, text);
}

std::vector<Run> runs() {
    std::vector<Run> all;
    std::istringstream lines(sandbox::exists(kLog) ? sandbox::readFile(kLog) : "");
    std::string line;
    while (std::getline(lines, line)) {
        cJSON* entry = cJSON_Parse(line.c_str());
        if (!entry)
            continue;
        Run run;
        run.pid = cJSON_GetObjectItem(entry, "pid")->valueint;
        const cJSON* arg = nullptr;
        cJSON_ArrayForEach(arg, cJSON_GetObjectItem(entry, "argv")) run.argv.push_back(arg->valuestring);
        run.terminal = cJSON_IsTrue(cJSON_GetObjectItem(entry, "terminal"));
        run.nullInput = cJSON_IsTrue(cJSON_GetObjectItem(entry, "nullInput"));
        all.push_back(run);
        cJSON_Delete(entry);
    }
    return all;
}

bool waitForRuns(size_t count, int timeoutMs) {
    return sandbox::waitUntil([&] { return runs().size() >= count; }, timeoutMs);
}

bool gone(pid_t pid) {
    return kill(pid, 0) != 0 && errno == ESRCH;
}

}  // namespace standin
