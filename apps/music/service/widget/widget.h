// The music widget of the on-screen display: the package's document, the
// command FIFO and its thread, the canvas and the view thread, from the
// service's start to its end.
#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "canvas.h"
#include "commands.h"
#include "config.h"
#include "lists.h"

namespace tunewell {

class WidgetView;

class Widget {
public:
    explicit Widget(MusicLists& lists);
    ~Widget();
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    // Reads the package's document, makes the FIFO and starts the command
    // thread, makes the canvas and, with it, starts SDL and the view thread.
    void start(const char* configPath = kWidgetConfigFile);
    // Ends both threads and releases the canvas, the surfaces and SDL.
    void stop();

private:
    WidgetConfig config_;
    Focus focus_;
    WidgetCommands commands_;
    Canvas canvas_;
    std::unique_ptr<WidgetView> view_;
    std::atomic<bool> cmdThreadRunning_{false};
    std::atomic<bool> viewThreadRunning_{false};
    std::thread cmdThread_;
    std::thread viewThread_;
};

}  // namespace tunewell
