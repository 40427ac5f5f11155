// Pinyin search over a long list: 50,000 made-up names (characters of the
// pinyin table mixed with Latin letters and digits) are transliterated once,
// then one keystroke searches all of them with PinyinStrstr. The floor,
// measured in the same run, is a bare strcasestr pass over the same
// transliterations: the search itself, without mapping hits back to the
// names' bytes.
#include <stdio.h>
#include <string.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "panora/pinyin.h"

namespace {

constexpr int kNames = 50000;
constexpr int kRounds = 20;  // the best of these

double nowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// A fixed sequence, so every run searches the same names.
uint32_t nextRandom(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::vector<std::string> makeNames() {
    const char latin[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -";
    uint32_t state = 14;
    std::vector<std::string> names;
    names.reserve(kNames);
    for (int i = 0; i < kNames; ++i) {
        std::string name;
        int length = 4 + static_cast<int>(nextRandom(state) % 12);
        for (int c = 0; c < length; ++c) {
            if (nextRandom(state) % 2)
                appendUtf8(name, kPinyinTable[nextRandom(state) % kPinyinTableRows].code);
            else
                name += latin[nextRandom(state) % (sizeof latin - 1)];
        }
        names.push_back(std::move(name));
    }
    return names;
}

template <class Pass>
double bestOf(Pass pass) {
    double best = 1e30;
    for (int round = 0; round < kRounds; ++round) {
        double t0 = nowMs();
        pass();
        best = std::min(best, nowMs() - t0);
    }
    return best;
}

}  // namespace

int main() {
    double t0 = nowMs();
    InitPinYinMap();
    double mapMs = nowMs() - t0;
    std::vector<std::string> names = makeNames();

    t0 = nowMs();
    std::vector<char*> translits;
    translits.reserve(names.size());
    for (const std::string& name : names) translits.push_back(GetPinyinInitials2(name.c_str()));
    double translitMs = nowMs() - t0;

    const char* key = "z";  // one keystroke
    int hits = 0, floorHits = 0;
    double searchMs = bestOf([&] {
        hits = 0;
        for (size_t i = 0; i < names.size(); ++i) {
            const char* start = nullptr;
            int length = 0;
            hits += PinyinStrstr(names[i].c_str(), translits[i], key, &start, &length) == 0;
        }
    });
    double floorMs = bestOf([&] {
        floorHits = 0;
        for (char* translit : translits) floorHits += strcasestr(translit, key) != nullptr;
    });

    printf("pinyin map: %zu rows built in %.2f ms\n", kPinyinTableRows, mapMs);
    printf("transliterated %d names once: %.2f ms\n", kNames, translitMs);
    printf("one keystroke (\"%s\", %d hits): PinyinStrstr over all %.3f ms (target under 20 ms)\n", key, hits,
           searchMs);
    printf("floor, bare strcasestr over the transliterations (%d hits): %.3f ms\n", floorHits, floorMs);
    printf("ratio %.2f (target at most 2)\n", floorMs > 0 ? searchMs / floorMs : 0.0);
    for (char* translit : translits) free(translit);
    return hits == floorHits ? 0 : 1;
}
