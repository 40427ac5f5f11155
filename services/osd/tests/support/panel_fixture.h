// What the widget panel's tests share: widget packages made at test time
// (config.json, scripts that record their arguments, pictures of one
// colour), the layout document, the panel's pictures, and the panel on the
// fake devices with its time on a stepped clock.
#pragma once

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "osd_fixture.h"

namespace osdtest {

inline constexpr const char* kScriptRecords = "/tmp/widget-calls";

// The panel pictures' colours: the background, the block frames by size
// (the frame is a 4-pixel border of the block's rectangle, the inside
// transparent), the focus frames, the slider bar's parts.
inline constexpr Uint32 kPanelBackground = 0xFF101820;
inline constexpr Uint32 kBlockColour = 0xFF283848;
inline constexpr Uint32 kFocusColour = 0xFFF0C000;
inline constexpr Uint32 kBarBackground = 0xFF404040;
inline constexpr Uint32 kBarBackgroundFocused = 0xFF606060;
inline constexpr Uint32 kBarFill = 0xFF2080F0;
inline constexpr Uint32 kBarFillActive = 0xFF20F080;
inline constexpr int kBarPictureWidth = 400;
// The panel pictures in `dir` (the working directory by default).
void makePanelPictures(const std::string& dir = kWorkDir);

// A package folder under /usr/kavlon/osd/widgets with this config.json.
std::string makePackage(const std::string& folder, const std::string& config);
// A script in the package that appends its arguments as one line
// "[ARG1][ARG2]..." ("[]" for none) to kScriptRecords/RECORD, then runs
// `body` (shell text, for example to change a status file).
void makeScript(const std::string& folder, const std::string& name, const std::string& record,
                const std::string& body = "");
// The lines a recording script left, oldest first.
std::vector<std::string> scriptCalls(const std::string& record);
// osdlayout.json naming these packages in order.
void writeLayout(const std::vector<std::string>& packages);

// A config.json of the usual members.
std::string widgetConfig(const std::string& type, const std::string& package, int gridwidth, int gridheight,
                         const std::string& extra = "");

// The panel on the fake devices: layers set up (stepped by hand), the
// toasts' and the panel's resources, SDL's joystick subsystem, the settings
// record, and every wait on a stepped clock.
class PanelTest : public ToastModuleTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads, places, loads icons and runs every widget's first run, as the
    // daemon's start-up does; then reads their status once.
    static void startPanel();
    // The panel shown (its layer at alpha 255) or hidden at once.
    static void showPanel(bool shown);
    // The pending key handled.
    static void press(int key);
    // The panel drawn into its canvas: the canvas.
    SDL_Surface* render();

    SDL_Surface* canvas = nullptr;
    SDL_Surface* background = nullptr;
};

}  // namespace osdtest
