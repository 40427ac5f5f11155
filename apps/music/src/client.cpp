#include "music/client.h"

#include <cjson/cJSON.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include "music/frame.h"

namespace music {
namespace {

int sendCommand(const char* name, const char* key = nullptr, int value = 0) {
    cJSON* request = cJSON_CreateObject();
    bool built = request && cJSON_AddStringToObject(request, "cmd", name) &&
                 (!key || cJSON_AddNumberToObject(request, key, value));
    int result = built ? sendRequest(request) : -1;
    cJSON_Delete(request);
    return result;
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
    char* text = cJSON_Print(request);
    if (!text)
        return -1;
    int fd = connectToService();
    int result = fd < 0 ? -1 : writeBuffer(fd, text, strlen(text));
    if (fd >= 0)
        close(fd);
    free(text);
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

}  // namespace music
