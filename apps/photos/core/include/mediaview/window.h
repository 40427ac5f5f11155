// The core's full-screen windows beyond the browser: toolkit windows that
// keep no state between runs and have nothing to set up or release apart
// from their own members.
#ifndef MEDIAVIEW_WINDOW_H
#define MEDIAVIEW_WINDOW_H

#include "panora/window.h"

class MediaWindow : public KavlonWindow {
public:
    using KavlonWindow::KavlonWindow;

    void quit() override {}
    void init() override {}
    void saveState(cJSON*) override {}
    int restoreState(cJSON*) override { return 0; }
    void refresh() override {}
};

#endif
