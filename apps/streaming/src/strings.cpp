#include "farglass/strings.h"

#include <iterator>

#include <statora/langformat.h>

namespace {

const char* const kTexts[] = {
    "Moonlight",
    "Setting",
    "Input IP Address",
    "Resolution",
    "Frame Rate",
    "Bitrate",
    "Paring to %s",
    "Please enter the following PIN\non the target PC: %s",
    "Pair Failed : %s",
    "Desktop",
    "Steam",
    "Listing Apps",
    "List Apps Failed",
    "Change IP Address",
};
static_assert(sizeof kTexts / sizeof kTexts[0] == STRING_MAX - STRING_MOONLIGHT);

}  // namespace

void initDefLang() {
    gDefaultStringList.resize(STRING_SHARED_MAX);
    gDefaultStringList.insert(gDefaultStringList.end(), std::begin(kTexts), std::end(kTexts));
}

int formatLangStr(char* buf, size_t size, int index, const char* arg) {
    return formatTranslated(buf, size, getLangStr(index), getDefLang(index), arg);
}
