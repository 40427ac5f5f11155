#include "panora/pinyin.h"

#include <cstdlib>
#include <cstring>

#include "panora/utf8.h"

std::map<char32_t, const char*> gPinyinMap;

void InitPinYinMap() {
    gPinyinMap.clear();
    // The table is sorted: each row goes in at the end without a search
    // (the hint is only a hint, so a row out of order still lands in place).
    for (size_t i = 0; i < kPinyinTableRows; ++i) {
        auto at = gPinyinMap.emplace_hint(gPinyinMap.end(), kPinyinTable[i].code, kPinyinTable[i].pinyin);
        at->second = kPinyinTable[i].pinyin;
    }
}

char* GetPinyinInitials2(const char* text) {
    if (!text)
        return nullptr;
    char* out = static_cast<char*>(calloc(utf8Count(text) + 1, 1));
    if (!out)
        return nullptr;
    size_t i = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++i) {
        char32_t cp = utf8Next(p);
        if (cp < 0x80) {
            out[i] = static_cast<char>(cp);
            continue;
        }
        auto found = gPinyinMap.find(cp);
        out[i] = found != gPinyinMap.end() && found->second && found->second[0] ? found->second[0] : ' ';
    }
    return out;
}

int PinyinStrstr(const char* text, const char* translit, const char* key, const char** matchStart,
                 int* matchLen) {
    if (!text || !translit || !key)
        return -1;
    const char* hit = strcasestr(translit, key);
    if (!hit)
        return -1;
    // The hit's offset is a code point index of text; a text with fewer code
    // points than that has no such character.
    size_t index = static_cast<size_t>(hit - translit);
    const unsigned char* start = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* p = start;
    for (size_t i = 0; i < index; ++i) {
        if (!*p)
            return -1;
        utf8Next(p);
    }
    if (!*p)
        return -1;
    const unsigned char* from = p;
    for (size_t n = strlen(key); n > 0 && *p; --n) utf8Next(p);
    *matchStart = reinterpret_cast<const char*>(from);
    *matchLen = static_cast<int>(p - from);
    return 0;
}
