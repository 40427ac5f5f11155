// The music player tunedeck: its program-wide state. The player browses a
// music folder, asks the music service to play (player/client.h) and shows
// what the service plays as the status thread reads it (player/status.h).
// Everything here belongs to the UI thread unless a line says otherwise.
#pragma once

#include <SDL2/SDL.h>

#include <string>
#include <vector>

class KavlonSurface;
class KavlonWindow;

// The browser's base folder ("-d"; "/mnt/SDCARD/Music" by default): the
// browser never goes above it. Read by the folder loader while it runs.
extern std::string gUserPath;
// The single file named with "-f"; empty when none. Read by the loader.
extern std::string gUserFile;

// The settings of "/mnt/UDISK/music_player.json" (player/config.h).
extern bool gCoverBackground;
extern bool gVisualization;
extern bool gBackgroundPlay;
extern int s_curEffectIndex;
extern int gMusicVolume;

// The window stack runWindows runs.
extern std::vector<KavlonWindow*> gUIWindows;

// Row icons, shared by the rows (not owned by them): an audio file, the file
// playing, the file paused. Null when the image is missing.
extern KavlonSurface* gIconAudio;
extern KavlonSurface* gIsPlaying;
extern KavlonSurface* gIsPaused;

// The joystick initJoyStick opened last.
extern SDL_Joystick* gJoystick;

// The folder last given to the service with "set_play_dir", and the file
// last started from the browser.
extern std::string sLastPlayDir;
extern std::string sLastPlayPath;

// Set once the browser has changed what plays or opened the play window: its
// next refresh brings the playing row into view.
extern bool gNeedToRefreshIndex;
