// Stand-ins for the theme's sounds until the theme loader comes: no click
// and no background music are loaded.
#include "portico/input.h"

Mix_Chunk* gKeyChunk = nullptr;
Mix_Music* gBGMMusic = nullptr;
