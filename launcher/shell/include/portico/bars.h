// The launcher's background and bars as the windows and the start-up meet
// them.
#pragma once

#include <string>

// The theme background, or image (cross-faded in), over the whole screen;
// ledColor and effect are the LED colour and effect that go with it.
void draw_back_internal(std::string image, std::string ledColor, std::string effect);
