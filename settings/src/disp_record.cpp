// The recording display driver (KAVLON_DISP=record:FILE): the fake's
// answers kept in memory, one line appended to FILE per call.
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include <mutex>
#include <string>

#include "statora/disp_fake.h"

namespace statora {
namespace {

class RecordingDispDriver : public DispDriver {
public:
    explicit RecordingDispDriver(std::string path) : path_(std::move(path)) {}

    int open() override {
        std::lock_guard<std::mutex> hold(lock_);
        int fd = 100 + ++opens_;
        append("open " + std::to_string(fd));
        return fd;
    }

    int request(int, unsigned long request, const unsigned long args[4]) override {
        std::lock_guard<std::mutex> hold(lock_);
        int result = -1, err = 0;
        if (request == DISP_LCD_SET_BRIGHTNESS) {
            brightness_ = static_cast<int>(args[1]);
            result = 0;
        } else if (request == DISP_LCD_GET_BRIGHTNESS) {
            result = brightness_;
        } else {
            err = ENOTTY;
        }
        std::string line = "request " + std::to_string(request);
        for (int i = 0; i < 4; ++i) line += ' ' + std::to_string(args[i]);
        append(line + " = " + std::to_string(result));
        errno = err;
        return result;
    }

    int bufferRequest(int, unsigned long request, const unsigned long args[4], size_t size) override {
        std::lock_guard<std::mutex> hold(lock_);
        auto* buffer = reinterpret_cast<unsigned char*>(args[1]);
        int err = answerDispLayerRequest(&layers_, kDispLayerBufferSize, request, buffer, size);
        const char* what = request == DISP_LAYER_GET_CONFIG ? "get" : "set";
        if (err) {
            append(std::string(what) + " " + std::to_string(request) + " failed: " + strerror(err));
            errno = err;
            return -1;
        }
        append(std::string(what) + " " + dispLayerText(buffer));
        return 0;
    }

    void close(int fd) override {
        std::lock_guard<std::mutex> hold(lock_);
        append("close " + std::to_string(fd));
    }

private:
    void append(const std::string& line) {
        int saved = errno;
        int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0) {
            std::string text = line + '\n';
            ssize_t written = ::write(fd, text.data(), text.size());
            (void)written;
            ::close(fd);
        }
        errno = saved;
    }

    std::string path_;
    std::mutex lock_;
    DispLayers layers_;
    int brightness_ = 0;
    int opens_ = 0;
};

}  // namespace

std::unique_ptr<DispDriver> makeRecordingDispDriver(const std::string& path, std::string* error) {
    if (path.empty()) {
        *error = "the recording driver needs a file (record:FILE)";
        return nullptr;
    }
    return std::make_unique<RecordingDispDriver>(path);
}

}  // namespace statora
