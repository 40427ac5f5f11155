#include "music/client.h"

#include <cjson/cJSON.h>
#include <sys/socket.h>
#include <unistd.h>

#include "music/frame.h"
#include "music/json.h"

namespace music {
namespace {

int sendCommand(const char* name, const char* key = nullptr, int value = 0) {
    JsonPtr request(cJSON_CreateObject());
    bool built = request && cJSON_AddStringToObject(request.get(), "cmd", name) &&
                 (!key || cJSON_AddNumberToObject(request.get(), key, value));
    return built ? sendRequest(request.get()) : -1;
}

}  // namespace

int connectToService() {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const sockaddr_un addr = serviceAddress();
    if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), kServiceAddressLength) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

int sendRequest(const cJSON* request) {
    const std::string text = printedJson(request, true);
    if (text.empty())
        return -1;
    int fd = connectToService();
    if (fd < 0)
        return -1;
    int result = writeBuffer(fd, text.data(), text.size());
    close(fd);
    return result;
}

int noarg_cmd(const char* name) {
    return sendCommand(name);
}

int seek(int value) {
    return sendCommand("seek", "ms", value);
}

int setPlayMode(int mode) {
    return sendCommand("set_play_mode", "mode", mode);
}

int filepath_cmd(const char* name, const char* path) {
    JsonPtr request(cJSON_CreateObject());
    bool built = request && cJSON_AddStringToObject(request.get(), "cmd", name) &&
                 cJSON_AddStringToObject(request.get(), "path", path ? path : "");
    return built ? sendRequest(request.get()) : -1;
}

int setvolume(int volume) {
    return sendCommand("set_volume", "volume", volume);
}

int pause() {
    return noarg_cmd("pause");
}

}  // namespace music
