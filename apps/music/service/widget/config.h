// The widget package of the on-screen display that the service draws: its
// document, which names the command FIFO and the canvas.
#pragma once

#include <string>

namespace tunewell {

inline constexpr char kWidgetPackage[] = "/usr/kavlon/osd/widgets/app_music/";
inline constexpr char kWidgetConfigFile[] = "/usr/kavlon/osd/widgets/app_music/config.json";

struct WidgetConfig {
    std::string cmdFile;  // empty: no command FIFO
    std::string canvasPath = "/tmp/kavlon_music/vfb_osd";
    int width = 540;
    int height = 260;
    int bpp = 32;
    int fps = 12;

    // Height x width x bits per pixel / 8, without overflow.
    long long canvasBytes() const { return static_cast<long long>(height) * width * bpp / 8; }
};

// The document's six members "cmd", "canvasv" (strings), "canvaswidth",
// "canvasheight", "canvasbpp" and "canvasfps" (numbers), taken only all
// together; a missing or unusable document, or one lacking any of them or
// holding one of another type, gives the defaults.
WidgetConfig readWidgetConfig(const char* path = kWidgetConfigFile);

}  // namespace tunewell
