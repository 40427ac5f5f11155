// musicask [-n] REQUEST
//
// Sends one request (a JSON text, as given) to the music service and prints
// its reply. -n: the request has no reply, so none is waited for.
// Exit status: 0 done, 1 no service, 2 usage, 3 no reply within 2 s.
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "music/client.h"
#include "music/frame.h"

namespace {

constexpr int kReplyWaitMs = 2000;

}  // namespace

int main(int argc, char** argv) {
    const bool noReply = argc == 3 && strcmp(argv[1], "-n") == 0;
    if (argc != 2 && !noReply) {
        fprintf(stderr, "usage: %s [-n] REQUEST\n", argv[0]);
        return 2;
    }
    const char* request = argv[argc - 1];
    int fd = music::connectToService();
    if (fd < 0 || music::writeBuffer(fd, request, strlen(request)) < 0) {
        fprintf(stderr, "%s: no music service\n", argv[0]);
        return 1;
    }
    int status = 0;
    std::string body;
    if (!noReply) {
        if (music::readFrame(fd, &body, INT32_MAX, kReplyWaitMs) == music::FrameRead::Whole) {
            printf("%s\n", body.c_str());
        } else {
            fprintf(stderr, "%s: no reply\n", argv[0]);
            status = 3;
        }
    }
    close(fd);
    return status;
}
