// The navigation and status bars of the toolkit's windows, drawn with the
// shared skin.
#include "panora/inputcore.h"
#include "panora/lang.h"
#include "panora/skin.h"
#include "panora/text.h"
#include "panora/window.h"

namespace {

constexpr int kStatBarTop = 650;
constexpr int kHintStart = 30;
constexpr int kHintGap = 24;

// One hint at x; x moves past it when it was drawn.
void hint(KavlonSurface* icon, int& x, int top, int text) {
    if (icon)
        x += draw_stat_icon_item_left(icon, x, top, getLangStr(text)) + kHintGap;
}

}  // namespace

int KavlonWindow::drawNavBar(int y) {
    if (const char* text = getTitle())
        DrawString(gNavFont, SDL_Rect{110, y + 22, 0, 0}, text, gNavColorTxt, 0, false, false);
    if (gIconBack) {
        SDL_Rect at = {20, y + 12, 0, 0};
        gIconBack->render(nullptr, &at, true, nullptr);
    }
    int used = 0;
    for (auto icon : {draw_battery_icon, draw_sound_icon, draw_hotplug, draw_wifi_icon, draw_bluetooth_icon})
        used += icon(true, used, y);
    return used;
}

int KavlonWindow::drawStatBar(int y) {
    bool swapped = bConfirms();
    int top = y + kStatBarTop;
    int x = kHintStart;
    hint(swapped ? gIconB : gIconA, x, top, STRING_OPEN);
    hint(swapped ? gIconA : gIconB, x, top, STRING_BACK);
    hint(gIconMenu, x, top, STRING_MENU);
    return x;
}
