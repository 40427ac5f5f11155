// The device backend: the kernel's uinput node.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "pad_sink.h"

namespace {

class UinputSink : public PadSink {
public:
    int open() override { return ::open("/dev/uinput", O_WRONLY | O_NONBLOCK | O_CLOEXEC); }
    int control(int fd, unsigned long request, uintptr_t arg) override { return ::ioctl(fd, request, arg); }
    ssize_t write(int fd, const void* data, size_t size) override { return ::write(fd, data, size); }
    int close(int fd) override { return ::close(fd); }
};

}  // namespace

PadSink& padSink() {
    static UinputSink sSink;
    return sSink;
}
