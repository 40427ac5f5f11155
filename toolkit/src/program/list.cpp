// The toolkit's lists: its key table and codes, its input and frame-rate
// boost, its strings and its shared skin.
#include <iterator>

#include "panora/input.h"
#include "panora/lang.h"
#include "panora/resources.h"
#include "panora/skin.h"
#include "panora/textmenu.h"
#include "panora/window.h"

int gListNumOfStatBarOffsetY = 671;

namespace {

constexpr ListKeyRow kToolkitListKeys[] = {
    {KEY_DOWN, ListStep::Down, true, KEY_DOWN},
    {KEY_UP, ListStep::Up, true, KEY_UP},
    {KEY_A, ListStep::Confirm, true, KEY_A},
    {KEY_B, ListStep::Back, true, KEY_B},
    {KEY_X, ListStep::XSelect, true, 0},
    {KEY_LEFT, ListStep::Pass, true, 0},
    {KEY_RIGHT, ListStep::Pass, true, 0},
    {KEY_START, ListStep::Pass, true, 0},
    {KEY_SELECT_COIN, ListStep::Pass, true, 0},
    {KEY_MENU_KEY, ListStep::Pass, true, 0},
    {EVENT_MARKET_REFRESH, ListStep::Pass, true, 0},
};

int readToolkitKey() {
    SDL_Event event;
    return wait_event(&event);
}

ListSkin toolkitListSkin() {
    return {gListFontTxt,    gListFontSubtxt, gStatFont,     gListColorSubtxt,        gListColorSeq,
            gHighlightColor, gStatColorTxt,   gListColorTxt, gListNumOfStatBarOffsetY};
}

}  // namespace

const ListFamily& listFamily() {
    static const ListFamily sFamily = {
        readToolkitKey,
        touchBoostFps,
        kToolkitListKeys,
        std::size(kToolkitListKeys),
        ListStep::Pass,
        STACK_LIST_TOP,
        getLangStr,
        toolkitListSkin,
        kPanoraResourceDir,
        STRING_LOADING_SMALL,
        -1,
        nullptr,
        nullptr,
    };
    return sFamily;
}

void drawListText(TTF_Font* font, SDL_Rect rect, const char* text, SDL_Color colour, int align, bool shadow,
                  const char* keyword, const char* pinyin, const char* originalPinyin, const char* fileName) {
    drawHighlightedText(toolkitListSkin().highlight, font, rect, text, colour, align, shadow, keyword, pinyin,
                        originalPinyin, fileName);
}

int drawListNumAtStatBar(int current, int total) {
    return drawListCounter(toolkitListSkin(), current, total);
}
