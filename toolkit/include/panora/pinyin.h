// Pinyin search: lists of Chinese names are searched by typing Latin
// letters. A name's transliteration holds one byte per code point (the first
// letter of a character's pinyin, ASCII as it is, a blank for anything else),
// so a byte offset in it is a code point index in the name; a hit found in it
// is mapped back to the bytes of the name to highlight them.
#ifndef PANORA_PINYIN_H
#define PANORA_PINYIN_H

#include <cstddef>
#include <map>

#include "panora/export.h"

struct PinyinRow {
    char32_t code;
    const char* pinyin;  // lower-case letters and a tone digit, "zhong1"
};

// The readings, generated from the Unicode Han database: sorted by code
// point except the last row (U+55EF), no code point twice.
PANORA_API extern const PinyinRow kPinyinTable[];
PANORA_API extern const size_t kPinyinTableRows;

// Code point to its row's pinyin; empty until InitPinYinMap.
PANORA_API extern std::map<char32_t, const char*> gPinyinMap;

// Empties gPinyinMap and inserts every row in table order (a later row for a
// code point would replace an earlier one).
PANORA_API void InitPinYinMap();

// The transliteration of the UTF-8 text: a new NUL-terminated buffer (malloc;
// the caller frees it) with one byte per code point. Null for a null text or
// when memory runs out.
PANORA_API char* GetPinyinInitials2(const char* text);

// Looks for key (case ignored) in translit, the transliteration of text.
// Found at a code point of the text: 0, *matchStart the hit's first byte in
// text and *matchLen the bytes of the next strlen(key) code points (fewer at
// the text's end). Otherwise -1 and the outputs are left as they were; also
// for a hit that lies past the text's last code point (a transliteration
// that does not belong to the text).
PANORA_API int PinyinStrstr(const char* text, const char* translit, const char* key, const char** matchStart,
                            int* matchLen);

#endif
