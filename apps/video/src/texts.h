// reelwright's built-in English texts, behind the toolkit's eight shared
// ones (a language file may replace each by its index).
#pragma once

#include <panora/lang.h>

enum {
    STRING_MEDIAPLAYER = STRING_SHARED_MAX,
    STRING_NO_FILES,
    STRING_READING_FILES,
    STRING_SETTING,
    STRING_ASPECT_RATIO,
    STRING_RATIO_DEFAULT,
    STRING_RATIO_4_3,
    STRING_RATIO_16_9,
    STRING_NO_ROTATION,
    STRING_DEREE,
    STRING_ROTATION,
    STRING_SPEED_FF_16X,
    STRING_SPEED_FF_8X,
    STRING_SPEED_FF_4X,
    STRING_SPEED_FF_2X,
    STRING_SPEED_DEFAULT,
    STRING_SPEED_BF_2X,
    STRING_SPEED_BF_4X,
    STRING_SPEED_BF_8X,
    STRING_SPEED_BF_16X,
    STRING_QUIT_PROMPT,
    STRING_QUIT,
    STRING_AUDIOTRACK,
    STRING_MAX
};
static_assert(STRING_MEDIAPLAYER == 8 && STRING_AUDIOTRACK == 30 && STRING_MAX == 31,
              "the texts keep their indices in language files");

// Appends the program's texts to gDefaultStringList, once (before initLang).
void initDefLang();
