// One frame of a list window on the software renderer: the background, both
// bars and a 50,000-row TextMenu with row numbers, a highlighted keyword and
// the counter, in the default skin. The floor, measured in the same run, is
// the same window with a 6-row list: what the window costs whatever the
// length of its list. CPU time of the process per frame, the best of a few
// runs.
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "cputime.h"
#include "listwindow.h"
#include "panora/pinyin.h"
#include "panora/screen.h"
#include "panora/skin.h"
#include "panora/textmenu.h"
#include "panora/window.h"
#include "quiet.h"

namespace {

constexpr int kFrames = 200;
constexpr int kRounds = 3;

// The window of one list length, the keyword highlighted and the cursor
// half way down.
struct Window : listwindow::ListWindow {
    explicit Window(int rows) : ListWindow("skin/bg-list-long-a.png", "skin/bg-list-long-n.png") {
        for (int i = 0; i < rows; ++i) {
            // Latin names and Chinese ones, as a game list holds them.
            std::string label = "Game " + std::to_string(i) + " ";
            char32_t cp = kPinyinTable[static_cast<size_t>(i) % kPinyinTableRows].code;
            label += static_cast<char>(0xE0 | (cp >> 12));
            label += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            label += static_cast<char>(0x80 | (cp & 0x3F));
            list.add(label);
        }
        list.restorePos(rows / 2, -1, -1);
        list.search("me");
    }
};

double msPerFrame(Window& window) {
    double best = 1e30;
    for (int round = 0; round < kRounds; ++round) {
        window.refresh();
        window.draw();  // the texts of the frame are in the cache from here
        double t0 = processCpuMs();
        for (int frame = 0; frame < kFrames; ++frame) {
            window.refresh();
            window.draw();
            ScreenUpdateAndFlip();
        }
        best = std::min(best, (processCpuMs() - t0) / kFrames);
    }
    return best;
}

}  // namespace

int main() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    if (chdir(PANORA_DEFAULT_SKIN_DIR) != 0 || SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0 ||
        !ScreenInit(1280, 720, 32, 0)) {
        fprintf(stderr, "listframe_bench: no screen: %s\n", SDL_GetError());
        return 1;
    }
    // The toolkit's messages (and the settings store's, whose record this
    // process does not attach) go elsewhere while it is measured.
    double longMs, shortMs, listMs;
    {
        QuietOutput quiet;
        init_shared_skin();
        InitPinYinMap();
        {
            Window longList(50000), shortList(6);
            longMs = msPerFrame(longList);
            shortMs = msPerFrame(shortList);
            longList.listOnly = true;
            listMs = msPerFrame(longList);
        }
        uninit_shared_skin();
        ScreenUninit();
    }
    printf("list window, 50,000 rows: %.3f ms CPU a frame (target under 4 ms)\n", longMs);
    printf("floor, the same window with 6 rows: %.3f ms CPU a frame\n", shortMs);
    printf("ratio %.2f (target at most 1.2)\n", shortMs > 0 ? longMs / shortMs : 0.0);
    printf("of which the 50,000-row list alone: %.3f ms CPU a frame\n", listMs);
    TTF_Quit();
    SDL_Quit();
    return 0;
}
