#include "receiver.h"

#include <errno.h>
#include <poll.h>
#include <string.h>
#include <unistd.h>

#include "device.h"
#include "fifo.h"
#include "statora/logger.h"

namespace pairwell {

void Receiver::run(const char* path) {
    int fd = openFifo(path);
    if (fd < 0) {
        tprintf("create fifo %s fail\n", path);
        return;
    }
    tprintf("request_read_thread start\n");
    char cmdbuf[RequestSplitter::kReadSize];
    for (;;) {
        struct pollfd wait = {fd, POLLIN, 0};
        int ready = poll(&wait, 1, 1000);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0) {
            tprintf("poll %d, returned %d\n", fd, ready);
            close(fd);
            fd = openFifo(path);
            if (fd < 0) {
                tprintf("create fifo %s fail\n", path);
                return;
            }
            continue;
        }
        if (ready == 0)
            continue;
        tprintf("read from %d, poll return %d\n", fd, ready);
        ssize_t n = read(fd, cmdbuf, sizeof cmdbuf);
        if (n <= 0) {
            tprintf("read error %d %s\n", static_cast<int>(n), strerror(errno));
            continue;
        }
        feed(cmdbuf, static_cast<size_t>(n));
    }
}

void Receiver::feed(const char* data, size_t n) {
    splitter_.feed(data, n, [this](const std::string& text) {
        tprintf("new command: %s\n", text.c_str());
        handle(text);
    });
}

void Receiver::handle(const std::string& text) {
    Request request = recognise(text);
    switch (request.kind) {
        case Request::Ignored:
            return;
        case Request::StopScan:
            tprintf(request.stop ? "stopped, kill related process\n" : "kill scan on process\n");
            scans_.stopScans(queue_.lastSerial());
            return;
        case Request::Queued:
            break;
    }
    if (takesAddress(request.code) && !isAddress(request.arg)) {
        refuse(request);
        return;
    }
    // A scan that may still run would keep the executor from this request.
    if (request.code != kPing && request.code != kScanOn && queue_.lastRequested() == kScanOn)
        scans_.stopScans(queue_.lastSerial());
    queue_.push(request.code, request.arg);
}

void Receiver::refuse(const Request& request) {
    tprintf("cmd %d refused: \"%s\" is not a device address\n", request.code, request.arg.c_str());
    const char* addr = request.arg.c_str();
    switch (request.code) {
        case kConnect:
            reportConnectFailed(answers_, addr);
            break;
        case kRemove:
            reportRemove(answers_, addr, 0);
            break;
        case kPing:
            reportPing(answers_, addr, 0);
            break;
        default:
            break;  // info has no answer without its tool
    }
}

}  // namespace pairwell
