// The widgets' runs: first run and update, an app widget's canvas and
// command FIFO.
#include "panel.h"

#include <errno.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <mutex>

#include "canvas.h"
#include "scripts.h"
#include "statora/logger.h"
#include "widgets.h"

namespace veilpane {
namespace {

// A write to a FIFO whose reader has gone fails with EPIPE instead of
// ending veilpane.
void ignoreBrokenPipes() {
    static std::once_flag once;
    std::call_once(once, [] { signal(SIGPIPE, SIG_IGN); });
}

void openFifo(OsdWidget* w) {
    ignoreBrokenPipes();
    osd_close_fifo(w);
    w->fifo = osd_fifo_open(w->cmd);
    if (w->fifo < 0) {
        tprintf("can not open cmd:%s\n", w->cmd);
        tprintf("cmd %s: %s\n", w->cmd, strerror(errno));
    }
}

bool canvasMapped(const OsdWidget* w) {
    return w->canvas && w->canvas->mapped();
}

bool mapCanvas(OsdWidget* w, bool quiet = false) {
    if (!w->canvas)
        w->canvas = std::make_unique<AppCanvas>();
    return w->canvas->map(w->canvasv, w->canvaswidth, w->canvasheight, w->canvasbpp, quiet);
}

// Each placed widget once, in show order (a package shown twice is one
// widget).
template <typename Run>
void forEachPlacedWidget(Run run) {
    for (int i = 0; i < osd_widgets_shown(); ++i) {
        OsdWidget* w = osd_widget_shown(i);
        bool earlier = false;
        for (int j = 0; j < i && !earlier; ++j) earlier = osd_widget_shown(j) == w;
        if (w->placed && !earlier)
            run(w);
    }
}

}  // namespace

int osd_widget_count() {
    return osd_widgets_loaded();
}

void osd_init_widget(OsdWidget* w) {
    if (w->launch[0])
        osd_run_script(*w, w->launch);
    tprintf("init %s canvas : %d\n", w->folder, w->type);
    if (w->type != OSD_WIDGET_APP)
        return;
    if (w->canvasv[0] && !mapCanvas(w))
        return;  // without canvas, without FIFO
    if (w->cmd[0])
        openFifo(w);
}

void osd_init_widgets() {
    forEachPlacedWidget(osd_init_widget);
}

void osd_update_widget(OsdWidget* w) {
    if (w->update[0])
        osd_run_script(*w, w->update);
    osd_read_status(w);
    // A producer that started after veilpane: its canvas is shown once it
    // is there (its FIFO is opened when the widget is activated).
    if (w->type == OSD_WIDGET_APP && w->canvasv[0] && !canvasMapped(w))
        mapCanvas(w, true);
}

void osd_update_widgets() {
    forEachPlacedWidget(osd_update_widget);
}

void osd_app_connect(OsdWidget* w) {
    if (w->canvasv[0] && !canvasMapped(w) && !mapCanvas(w))
        return;
    if (w->cmd[0] && (w->fifo < 0 || w->fifoBroken))
        openFifo(w);
}

int osd_widget_command(OsdWidget* w, const char* line) {
    if (!w || w->fifo < 0)
        return -1;
    const size_t length = strlen(line);
    ssize_t written;
    do {
        written = write(w->fifo, line, length);
    } while (written < 0 && errno == EINTR);
    const int err = errno;
    tprintf("write cmd %.*s to %s (%d), return %d\n", static_cast<int>(length ? length - 1 : 0), line, w->cmd,
            w->fifo, static_cast<int>(written));
    if (written < 0) {
        tprintf("write cmd to %s failed: %s\n", w->cmd, strerror(err));
        if (err == EPIPE)
            w->fifoBroken = true;
    } else {
        w->fifoBroken = false;
    }
    return static_cast<int>(written);
}

void osd_close_fifo(OsdWidget* w) {
    if (w->fifo >= 0)
        close(w->fifo);
    w->fifo = -1;
    w->fifoBroken = false;
}

void osd_close_widgets() {
    osd_layout_clear();
}

}  // namespace veilpane
