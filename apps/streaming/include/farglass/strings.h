// farglass's texts: the toolkit's eight shared strings and the program's
// fourteen, looked up in the current language by index (getLangStr).
#pragma once

#include <stddef.h>

#include <panora/lang.h>

enum {
    STRING_MOONLIGHT = STRING_SHARED_MAX,
    STRING_SETTING,
    STRING_INPUT_IP,
    STRING_RESOLUTION,
    STRING_FRAMERATE,
    STRING_BITRATE,
    STRING_PAIRING,
    STRING_PAIR_PIN,
    STRING_PAIR_FAILED,
    STRING_DESKTOP,
    STRING_STEAM,
    STRING_LIST_APPS,
    STRING_LIST_APPS_FAILED,
    STRING_CHANGE_IP,
    STRING_MAX
};
static_assert(STRING_MOONLIGHT == 8 && STRING_CHANGE_IP == 21 && STRING_MAX == 22,
              "farglass's string indices are fixed numbers");

// Appends the program's English texts (indices 8 to 21) to the toolkit's
// built-in list; before initLang. A second call changes nothing.
void initDefLang();

// The text of index in the current language as a printf format with one
// text argument: a translation whose conversions differ from the English
// text's is not used as a format (the English text is). What snprintf
// returns.
int formatLangStr(char* buf, size_t size, int index, const char* arg);
