// Opening the play window (the screen of the file playing) over the browser,
// from the browser's file rows, SELECT, the screen turned off while music
// plays and the start with "-f" or while the service plays. The window is
// made by the opener the program sets; without one nothing opens.
#pragma once

using PlayWindowOpener = void (*)(int listType, bool playing, bool showIdle);
extern PlayWindowOpener gOpenPlayWindow;

// Logs the request and hands it to gOpenPlayWindow (which pushes the window
// on gUIWindows, on top from the next frame).
void openPlayWindow(int listType, bool playing, bool showIdle);
