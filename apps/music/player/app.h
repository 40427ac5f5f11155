// The player's start-up and shutdown (main is runTunedeck).
#pragma once

// Start-up up to the first windows on gUIWindows: 0 when they are ready to
// run, else the exit status (2: SDL, the font library or the screen could
// not be set up; what was set up is undone).
int startTunedeck(int argc, char** argv);
// The shutdown after the windows have run (windows still on gUIWindows are
// released first).
void stopTunedeck();
// At the end, once music_thread has ended: "pause" to the service when the
// last status said "playing" and background play is off.
void pauseUnlessPlayingOn();
// startTunedeck, runWindows, stopTunedeck: the exit status.
int runTunedeck(int argc, char** argv);

// The toolkit's shared skin with the player's colour and row icons, and the
// language files (start-up after the theme is set), and their release.
void loadPlayerSkin();
void releasePlayerSkin();
