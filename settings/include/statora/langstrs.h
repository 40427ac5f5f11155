#ifndef STATORA_LANGSTRS_H
#define STATORA_LANGSTRS_H

/* The built-in English texts of the launcher and of the in-game menu, by
 * string id. Language files translate them; the launcher's short language
 * files hold ids 88 on, which the in-game menu reads. */

#include "statora/export.h"

STATORA_EXTERN_C_BEGIN

#define STATORA_LANG_STR_COUNT 213

/* Every entry holds a text. Ids 24 and 95 share one, as do 27 and 54. */
STATORA_API extern const char* const gDefaultStrs[STATORA_LANG_STR_COUNT];

STATORA_EXTERN_C_END

#endif
