#include "panel_fixture.h"

#include <unistd.h>

#include <sstream>

#include "daemon.h"
#include "images.h"
#include "layers.h"
#include "panel.h"
#include "resources.h"
#include "scripts.h"
#include "statora/keyshm.h"
#include "testsupport/sandbox.h"
#include "widgets.h"

namespace osdtest {
namespace {

void writeFrame(const std::string& path, int w, int h, Uint32 colour) {
    std::vector<Uint32> pixels(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x < 4 || y < 4 || x >= w - 4 || y >= h - 4)
                pixels[static_cast<size_t>(y) * w + x] = colour;
    images::savePng(images::argb(w, h, pixels), path);
}

}  // namespace

void makePanelPictures(const std::string& dir) {
    writePicture(dir + "/bg.png", 1280, 720, kPanelBackground);
    for (int gw = 1; gw <= 4; ++gw) {
        for (int gh = 1; gh <= 2; ++gh) {
            const std::string name = dir + "/block" + std::to_string(gw) + "x" + std::to_string(gh);
            writeFrame(name + ".png", gw * 140 - 20, gh * 140 - 20, kBlockColour);
            writeFrame(name + "_sel.png", gw * 140 - 20, gh * 140 - 20, kFocusColour);
        }
    }
    writePicture(dir + "/progress_bg.png", kBarPictureWidth, 30, kBarBackground);
    writePicture(dir + "/progress_bg_sel.png", kBarPictureWidth, 30, kBarBackgroundFocused);
    writePicture(dir + "/progress_fg.png", kBarPictureWidth, 30, kBarFill);
    writePicture(dir + "/progress_fg_sel.png", kBarPictureWidth, 30, kBarFillActive);
}

std::string makePackage(const std::string& folder, const std::string& config) {
    const std::string path = std::string(veilpane::kWidgetsFolder) + "/" + folder;
    sandbox::makeDirs(path);
    sandbox::writeFile(path + "/config.json", config);
    return path;
}

void makeScript(const std::string& folder, const std::string& name, const std::string& record,
                const std::string& body) {
    sandbox::makeDirs(kScriptRecords);
    sandbox::writeFile(std::string(veilpane::kWidgetsFolder) + "/" + folder + "/" + name,
                       "#!/bin/sh\n{ printf '[%s]' \"$@\"; echo; } >>'" + std::string(kScriptRecords) + "/" +
                           record + "'\n" + body + "\n",
                       0755);
}

std::vector<std::string> scriptCalls(const std::string& record) {
    std::vector<std::string> lines;
    const std::string path = std::string(kScriptRecords) + "/" + record;
    if (!sandbox::exists(path))
        return lines;
    std::istringstream in(sandbox::readFile(path));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void writeLayout(const std::vector<std::string>& packages) {
    std::string list;
    for (const std::string& p : packages)
        list += (list.empty() ? "" : ",") + std::string("{\"package\":\"") + p + "\"}";
    sandbox::writeFile(veilpane::kLayoutFile, "{\"widgetlist\":[" + list + "]}");
}

std::string widgetConfig(const std::string& type, const std::string& package, int gridwidth, int gridheight,
                         const std::string& extra) {
    return "{\"type\":\"" + type + "\",\"package\":\"" + package + "\",\"label\":\"" + package +
           "\",\"gridwidth\":" + std::to_string(gridwidth) + ",\"gridheight\":" + std::to_string(gridheight) +
           (extra.empty() ? "" : "," + extra) + "}";
}

void PanelTest::SetUp() {
    ToastModuleTest::SetUp();
    for (const char* path : {veilpane::kWidgetsFolder, veilpane::kLayoutFile, kScriptRecords})
        sandbox::removeAll(path);
    sandbox::makeDirs(veilpane::kWidgetsFolder);
    ASSERT_NO_FATAL_FAILURE(makePanelPictures());
    ASSERT_EQ(SDL_Init(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    ASSERT_GE(InitKeyShm(&gShmInfo), 0);
    SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, 0);
    veilpane::osd_use_clock(clock);
    veilpane::osd_ui_load_res("");
    canvas = veilpane::osd_make_canvas(veilpane::kavlon_get_layer_vaddr(veilpane::kSlotPanelCanvas));
    background = veilpane::osd_make_canvas(nullptr);
}

void PanelTest::TearDown() {
    veilpane::osd_stop_input_thread();
    veilpane::osd_close_widgets();
    veilpane::osd_ui_free_res();
    veilpane::closeJoyStick();
    SDL_FreeSurface(canvas);
    SDL_FreeSurface(background);
    veilpane::osd_use_clock(services::systemClock());
    UninitKeyShm(&gShmInfo);
    SDL_Quit();
    ToastModuleTest::TearDown();
}

void PanelTest::startPanel() {
    veilpane::osd_layout_load();
    veilpane::osd_layout_relayout();
    veilpane::osd_ui_load_widget_res();
    veilpane::osd_init_widgets();
    for (int i = 0; i < veilpane::osd_widgets_loaded(); ++i)
        veilpane::osd_read_status(veilpane::osd_widget(i));
}

void PanelTest::showPanel(bool shown) {
    veilpane::kavlon_osd_show_osd(shown, 0);
    while (veilpane::kavlon_layer_apply_next(veilpane::kPanelLayer)) {
    }
}

void PanelTest::press(int key) {
    veilpane::osd_post_key(key);
    veilpane::osd_input();
}

SDL_Surface* PanelTest::render() {
    veilpane::osd_compose_bg(background);
    veilpane::osd_render(canvas, background);
    return canvas;
}

}  // namespace osdtest
