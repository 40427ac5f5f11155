// The player's built-in texts: indices 8 to 32 of the toolkit's string list,
// behind its eight shared texts.
#pragma once

#include "panora/lang.h"

enum PlayerString {
    STR_MUSIC = STRING_SHARED_MAX,
    STR_PUT_MUSIC_FILES,
    STR_SETTINGS,
    STR_QUIT_TUNEDECK,
    STR_QUIT,
    STR_AUDIOTRACK,
    STR_PLAYLIST,
    STR_FAVORITE,
    STR_LIBRARY,
    STR_RECENTLIST,
    STR_NOTHING_PLAYING,
    STR_UNKNOWN,
    STR_PLAY_PAUSE,
    STR_MUSIC_INFORMATION,
    STR_MUSIC_NAME,
    STR_ARTIST,
    STR_ALBUM,
    STR_GENRE,
    STR_YEAR,
    STR_PLAYING,
    STR_VOLUME,
    STR_COVER_BACKGROUND,
    STR_VISUALIZATION,
    STR_BACKGROUND_PLAY,
    STR_STOP_AND_QUIT,
    STR_PLAYER_END
};
static_assert(STR_MUSIC == 8 && STR_STOP_AND_QUIT == 32, "the player's texts are indices 8 to 32");

// Puts the player's texts behind the toolkit's in gDefaultStringList (any
// texts already behind those are replaced), before initLang.
void appendPlayerStrings();
