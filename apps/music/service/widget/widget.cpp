#include "widget.h"

#include <errno.h>
#include <string.h>
#include <sys/stat.h>

#include <system_error>

#include "statora/logger.h"
#include "view.h"

namespace tunewell {
namespace {

constexpr mode_t kFifoMode = 0666;

// A FIFO at path unless something is there already (a FIFO of an earlier
// run that the display daemon still holds open is used as it is).
void makeFifo(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 || errno != ENOENT)
        return;
    if (mkfifo(path.c_str(), kFifoMode) != 0) {
        tprintf("cannot make %s: %s\n", path.c_str(), strerror(errno));
        return;
    }
    chmod(path.c_str(), kFifoMode);
}

template <class Body>
bool startThread(std::thread* thread, Body body) {
    try {
        *thread = std::thread(body);
        return true;
    } catch (const std::system_error& e) {
        tprintf("no widget thread: %s\n", e.what());
        return false;
    }
}

}  // namespace

Widget::Widget(MusicLists& lists) : commands_(lists, focus_) {}

Widget::~Widget() {
    stop();
}

void Widget::start(const char* configPath) {
    config_ = readWidgetConfig(configPath);
    tprintf("cmdfile = %s\n", config_.cmdFile.c_str());
    if (!config_.cmdFile.empty()) {
        makeFifo(config_.cmdFile);
        cmdThreadRunning_ = true;
        tprintf("cmd_thread %d\n", cmdThreadRunning_.load() ? 1 : 0);
        if (!startThread(&cmdThread_, [this] { commands_.run(config_.cmdFile, cmdThreadRunning_); }))
            cmdThreadRunning_ = false;
    }

    const long long bytes = config_.canvasBytes();
    tprintf("mmap node = %s, size = %lld\n", config_.canvasPath.c_str(), bytes);
    // A negative width and height make a positive size, but no picture.
    const bool sized = config_.width > 0 && config_.height > 0 && config_.bpp > 0;
    if (config_.canvasPath.empty() || !sized || bytes < kMinCanvasBytes || bytes > kMaxCanvasBytes ||
        !canvas_.create(config_.canvasPath, static_cast<size_t>(bytes)))
        return;

    view_ = std::make_unique<WidgetView>(focus_, canvas_, config_);
    if (view_->start()) {
        viewThreadRunning_ = true;
        if (!startThread(&viewThread_, [this] { view_->run(viewThreadRunning_); }))
            viewThreadRunning_ = false;
    }
}

void Widget::stop() {
    if (cmdThreadRunning_.exchange(false) && cmdThread_.joinable())
        cmdThread_.join();
    if (!canvas_.data())
        return;
    if (viewThreadRunning_.exchange(false) && viewThread_.joinable())
        viewThread_.join();
    view_.reset();
    canvas_.unmap();
}

}  // namespace tunewell
