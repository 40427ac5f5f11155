// Titles of games whose ROM files carry short codes (arcade sets): the
// device's title library answers them by language file. The back end is
// chosen by KAVLON_ROMLABEL:
//   (unset) or "device"  the device's library, loaded when first asked; on a
//                        machine without it no title is known
//   "table:FILE"         a table file, one title a line:
//                        LANGUAGE-FILE <tab> ROM-BASE-NAME <tab> TITLE
//   "none"               no title is known
#pragma once

// The title of romName (a ROM's file name without its extension) in the
// language of languageFile ("en.lang", "ch.lang"), or null when unknown. The
// text stays valid until the back end changes; the caller does not free it.
const char* GetGameName(const char* languageFile, const char* romName);
