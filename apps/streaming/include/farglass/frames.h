// Frames kept to look at: with FARGLASS_FRAMES naming a folder, each
// window notes what it shows at the end of its drawing, and every time that
// changes the frame is saved there as "farglass-NAME.png" (a later frame
// of the same name replaces it). Without the variable nothing is done.
#pragma once

// name: what the frame shows ("keyboard", "pin", "grid", ...). UI thread.
void keepFrameOf(const char* name);
