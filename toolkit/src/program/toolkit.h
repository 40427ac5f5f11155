// The toolkit program layer's own loop, shared by its window and input files.
#pragma once

#include "panora/windowcore.h"

FrameLoop& toolkitLoop();
