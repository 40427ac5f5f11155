#ifndef STATORA_LANGFORMAT_H
#define STATORA_LANGFORMAT_H

/* Printf formats that come from language files. A translated text is outside
 * input: it is used as a format only when its conversions take exactly the
 * arguments of the built-in text (same argument types, in the same order);
 * otherwise the built-in text is used. Positional arguments ("%1$d"), %n and
 * field widths or precisions of more than three digits are never accepted
 * from a translation. */

#include <stddef.h>

#include "statora/export.h"

STATORA_EXTERN_C_BEGIN

/* snprintf(buf, size, format, ...) with format the translated text when it
 * matches `builtin` as above, else `builtin` (an empty text when that is
 * null). Returns what snprintf returns. */
STATORA_API int formatTranslated(char* buf, size_t size, const char* translated, const char* builtin, ...);

STATORA_EXTERN_C_END

#endif
