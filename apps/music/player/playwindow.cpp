#include "playwindow.h"

#include <statora/logger.h>

PlayWindowOpener gOpenPlayWindow = nullptr;

void openPlayWindow(int listType, bool playing, bool showIdle) {
    tprintf("open play window: list type %d, playing %d, idle %d\n", listType, playing, showIdle);
    if (gOpenPlayWindow)
        gOpenPlayWindow(listType, playing, showIdle);
}
