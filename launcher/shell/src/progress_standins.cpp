// A stand-in for the waiting animation until the menu windows come: the
// theme background over the whole screen, and under it the four dots with
// the text, a frame each 100 ms until the job clears the busy flag.
#include <panora/hooks.h>
#include <panora/screen.h>
#include <panora/statusicons.h>
#include <panora/text.h>

#include "portico/bars.h"
#include "portico/caches.h"
#include "portico/drawing.h"
#include "portico/menuwindow.h"
#include "portico/scanning.h"
#include "portico/theme.h"

namespace {

KavlonSurface* loadIcon(const char* name) {
    return LoadKavlonSurface(gThemePath ? gThemePath : kPorticoResourceDir, name);
}

}  // namespace

void drawprogress(const char* text, SDL_Rect rect, bool) {
    static const char* const kDots[] = {nullptr, "skin/progress-dot1.png", "skin/progress-dot2.png",
                                        "skin/progress-dot3.png", "skin/progress-dot4.png"};
    KavlonSurface* first = cachedImage(gIconCache, kDots[1], loadIcon);
    int dotH = first ? first->getHeight() : 10;
    for (unsigned k = 0; sScanning.load(std::memory_order_acquire); ++k) {
        if (background)
            background->render(nullptr, nullptr);
        DrawString(gListFontTxt, SDL_Rect{0, rect.y + dotH + 10, 1280, 30}, text, gListColorTxt, 0, false,
                   false);
        if (const char* name = kDots[k % 5]) {
            if (KavlonSurface* dot = cachedImage(gIconCache, name, loadIcon)) {
                SDL_Rect at{(1280 - dot->getWidth()) / 2, rect.y, dot->getWidth(), dot->getHeight()};
                dot->render(nullptr, &at);
            }
        }
        ScreenUpdateAndFlip();
        // A frame lasts 100 ms, but the wait ends as soon as the job is done.
        for (Uint64 shown = SDL_GetTicks64();
             sScanning.load(std::memory_order_acquire) && SDL_GetTicks64() - shown < 100;)
            SDL_Delay(5);
    }
}
