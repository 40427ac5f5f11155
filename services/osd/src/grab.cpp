#include "grab.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/input.h>
#include <stdio.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "statora/backend.h"
#include "statora/flagfile.h"
#include "statora/logger.h"

namespace veilpane {
namespace {

class DeviceGrabber : public InputGrabber {
public:
    int grab(int fd, int on) override { return ::ioctl(fd, EVIOCGRAB, on ? 1 : 0); }
};

class RecordingGrabber : public InputGrabber {
public:
    explicit RecordingGrabber(std::string path) : path_(std::move(path)) {}
    int grab(int fd, int on) override {
        int out = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (out < 0)
            return -1;
        char line[48];
        int n = snprintf(line, sizeof line, "EVIOCGRAB %d %d\n", fd, on ? 1 : 0);
        bool written = ::write(out, line, static_cast<size_t>(n)) == n;
        ::close(out);
        return written ? 0 : -1;
    }

private:
    std::string path_;
};

std::unique_ptr<InputGrabber> makeDevice(const std::string&, std::string*) {
    return std::make_unique<DeviceGrabber>();
}

std::unique_ptr<InputGrabber> makeRecording(const std::string& path, std::string* error) {
    if (path.empty()) {
        *error = "the recording grab needs a file (record:FILE)";
        return nullptr;
    }
    return std::make_unique<RecordingGrabber>(path);
}

const statora::Backend<InputGrabber> kGrabbers[] = {
    {"device", makeDevice},
    {"record", makeRecording},
};

statora::BackendSlot sGrabber(kGrabVariable, kGrabbers);

const char kEventPrefix[] = "/dev/input/event";

void walk(int on) {
    const char* word = on ? "grab" : "release";
    std::string why;
    std::shared_ptr<InputGrabber> grabber = sGrabber.get(&why);
    if (!grabber)
        tprintf("%s\n", why.c_str());
    const int pid = getpid();
    tprintf("pid=%d\n", pid);
    for (int fd = 0; fd < 128; ++fd) {
        char link[64], target[129];
        snprintf(link, sizeof link, "/proc/%d/fd/%d", pid, fd);
        ssize_t n = readlink(link, target, 128);
        if (n <= 0)
            continue;
        target[n] = '\0';
        if (strncmp(target, kEventPrefix, sizeof kEventPrefix - 1) != 0)
            continue;
        int ret = grabber ? grabber->grab(fd, on) : -1;
        tprintf("%s link:[%s] -> [%s]\n", word, link, target);
        tprintf("%s ret=%d\n", word, ret);
    }
}

// "1" in the grab flag, as the shell's echo writes it; never through a link.
void writeGrabFlag() {
    if (mkdir(kPadrelayFolder, 0755) != 0 && errno != EEXIST)
        tprintf("cannot create %s: %s\n", kPadrelayFolder, strerror(errno));
    int fd = open(kGrabFlag, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0 || write(fd, "1\n", 2) != 2)
        tprintf("cannot write %s: %s\n", kGrabFlag, strerror(errno));
    if (fd >= 0)
        close(fd);
}

}  // namespace

void input_grab_all() {
    walk(1);
    writeGrabFlag();
}

void input_release_all() {
    walk(0);
    statora::removeFlag(kGrabFlag);
}

}  // namespace veilpane
