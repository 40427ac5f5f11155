// UTF-8 as the toolkit reads it. One decoder with one rule for malformed
// bytes serves text measuring, label cutting and the pinyin search, so a
// count of code points means the same everywhere: a byte that does not start
// a well-formed sequence (a stray continuation byte, a lead byte whose
// sequence is cut short by another byte or by the end of the text) is one
// code point of its own, U+FFFD. Nothing is ever read past the terminating
// NUL.
#ifndef PANORA_UTF8_H
#define PANORA_UTF8_H

#include <cstddef>

#include "panora/export.h"

// Stands for every malformed byte.
inline constexpr char32_t kUtf8Replacement = 0xFFFD;

// The code point at *p (which must not point at the NUL), advancing *p past
// it.
PANORA_API char32_t utf8Next(const unsigned char*& p);
// Number of code points of a NUL-terminated text (0 for null).
PANORA_API size_t utf8Count(const char* text);
// Byte offset of code point index in text; the text's length in bytes when
// it has no more than index code points.
PANORA_API size_t utf8Offset(const char* text, size_t index);
// Bytes of the longest start of text that has at most maxBytes bytes and
// ends after a whole code point (0 for null).
PANORA_API size_t utf8Prefix(const char* text, size_t maxBytes);

#endif
