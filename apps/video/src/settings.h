// The video player's own settings: the aspect ratio, the rotation and the
// speed, the folder to reopen and the audio track, kept in
// "/mnt/UDISK/player.json" between runs (read at start, written at exit).
// Rotation and speed are only carried through the file.
#pragma once

#include <string>

inline constexpr char kPlayerConfigFile[] = "/mnt/UDISK/player.json";

enum PLAYER_ASPECT_RATIO : int {
    RATIO_DEFAULT = 0,  // fill the area
    RATIO4_3,
    RATIO16_9,
};

enum PLAYER_ROTATION : int {
    VIDEO_ROTATE_DEGREE_0 = 0,
    VIDEO_ROTATE_DEGREE_90,
    VIDEO_ROTATE_DEGREE_180,
    VIDEO_ROTATE_DEGREE_270,
};

enum PLAYER_SPEED : int {
    VIDEO_SPEED_FAST_FORWARD_16 = 0,
    VIDEO_SPEED_FAST_FORWARD_8,
    VIDEO_SPEED_FAST_FORWARD_4,
    VIDEO_SPEED_FAST_FORWARD_2,
    VIDEO_SPEED_1,
    VIDEO_SPEED_FAST_BACKWARD_2,
    VIDEO_SPEED_FAST_BACKWARD_4,
    VIDEO_SPEED_FAST_BACKWARD_8,
    VIDEO_SPEED_FAST_BACKWARD_16,
};

extern PLAYER_ASPECT_RATIO gPlayerAspectRatio;
extern PLAYER_ROTATION gPlayerRotation;
extern PLAYER_SPEED gPlayerSpeed;
extern int gAudioTrack;
// The folder to reopen; set when the user quits.
extern std::string gSavedDir;

// Sets the defaults (ratio 0, rotation 0, speed 4), then takes every item of
// the file that is of its type and range ("dir" and "audiotrack" unchecked).
// 0 when the file was read and parsed, else -1.
int loadPlayerConfig();
// Replaces the file (through a temporary file beside it) with "ratio",
// "rotation", "speed", "dir" (unless empty) and "audiotrack" (when 1 or
// more); a failure leaves the old file whole. Always 0.
int savePlayerConfig();
