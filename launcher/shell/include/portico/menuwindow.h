// What the menu windows give the rest of the launcher: the list positions
// kept across launches and the waiting animation shown while a job runs.
#pragma once

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "portico/window.h"

// Gives every entry of list whose rompath is rompath (whole text) the
// position; appends one when none has it. The list is never shortened.
void add2SubWinIdx(std::vector<RomWinIdx>& list, std::string rompath, int pos, int start, int end);

// The waiting animation: frames of the background, text and the four
// progress dots (with showCount the scan counter), 100 ms each, until
// sScanning is cleared; nothing when it is clear already.
void drawprogress(const char* text, SDL_Rect rect, bool showCount);
