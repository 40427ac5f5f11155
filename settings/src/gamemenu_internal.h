// What the in-game menu's sources share.
#pragma once

#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

#include "statora/evdev.h"
#include "statora/gamemenu.h"

namespace statora {

// The folder the menu and the loading bar fall back on for the font, the
// images and the short language files.
inline constexpr const char* kMenuResourceDir = "/usr/kavlon/res";

// Wall-clock time in milliseconds.
int64_t menuClockMs();

// Colour in the menu's packing (red | green << 8 | blue << 16), opaque.
SDL_Color menuColour(uint32_t packed);

// The input devices the running menu reads.
class MenuDevices {
public:
    // Opens every device of the folder through the layer KAVLON_EVDEV names.
    void open(const char* folder);
    // Waits up to timeoutMs for a key of the menu (statora/keycodes.h), or
    // KEY_NONE. A device that reports an error or a hang-up is closed.
    int waitKey(int timeoutMs);
    // close_device: 0, or -1 when no device of that path is open.
    int close(const char* path);
    // Closes every device and the layer.
    void closeAll();
    size_t count() const { return devices_.size(); }

private:
    struct Device {
        std::string path;
        int handle;
    };
    void closeAt(size_t index);

    std::unique_ptr<EvdevLayer> layer_;
    std::vector<Device> devices_;
};

// The running menu's devices (close_device acts on them).
MenuDevices& menuDevices();

// The menu key an event gives, or KEY_NONE.
int menuKeyOfEvent(const EvdevEvent& event);

}  // namespace statora
