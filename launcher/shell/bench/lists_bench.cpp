// The launcher's list drawer on the software renderer, in the built-in
// theme, CPU time of the process:
// - menu frames: the theme's background and a 20,000-row TextMenu with game
//   images, favourite stars, the preview pane and the counter (caches warm),
//   a steady frame and a paging frame (a new page of six rows each frame;
//   row numbers and game images exclude each other, so the steady frame is
//   also measured with numbers); the floor is a bare frame (clear, one
//   full-screen copy, present) measured in the same run;
// - thumbnails: the six game images and the preview picture of a page whose
//   pictures are not cached, made ready for drawing (a frame drawn with the
//   pictures dropped from the caches less the same frame with them kept);
//   the floor is a bare IMG_Load and resizeBilinear_cpu of the same files
//   (six to 90 x 90, the focused one fitted into 390 x 570).
#include <SDL2/SDL_image.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include <panora/scale.h>

#include "benchscreen.h"
#include "cputime.h"
#include "portico/drawing.h"
#include "portico/games/launch.h"
#include "portico/lists.h"
#include "portico/theme.h"
#include "quiet.h"
#include "testsupport/sandbox.h"

namespace {

constexpr int kRows = 20000;
// Each figure takes its frames in rounds that take turns with the others,
// so a change of the host's load falls on all of them alike.
constexpr int kRounds = 6;
constexpr int kRoundFrames = 50;
constexpr int kFrames = kRounds * kRoundFrames;
constexpr int kPictures = 60;  // the warm lists' pictures: both caches hold them all
constexpr int kColdRounds = 40;
const std::string kFolder = "/tmp/listbench/";

// An RGBA picture with a gradient, as box art comes.
std::string writePicture(const std::string& name, int w, int h, int seed) {
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    auto* pixels = static_cast<Uint32*>(image->pixels);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Uint32 r = static_cast<Uint32>((x * 255 / w + seed * 37) & 0xFF);
            Uint32 g = static_cast<Uint32>((y * 255 / h + seed * 11) & 0xFF);
            Uint32 b = static_cast<Uint32>(((x + y) * 3 + seed) & 0xFF);
            pixels[y * (image->pitch / 4) + x] = 0xFF000000 | r << 16 | g << 8 | b;
        }
    }
    std::string path = kFolder + name;
    IMG_SavePNG(image, path.c_str());
    SDL_FreeSurface(image);
    return path;
}

TextMenuItem* gameRow(int index, const std::string& picture) {
    std::string label = "Game number " + std::to_string(index + 1);
    auto* row =
        new TextMenuItem(label.c_str(), nullptr,
                         new EmuAction(nullptr, label.c_str(), "/r", picture.c_str(), 23, true, 0, -1), true);
    row->mFavourite = index % 3 == 0;
    return row;
}

// A list whose pictures can be dropped from its caches.
class BenchList : public portico::TextMenu {
public:
    BenchList() : portico::TextMenu(portico::kFocusRowBg, portico::kNormalRowBg, 6, 0) {}
    void dropPictures() {
        mIconCache.clear();
        mThumbCache.removeIf([](const std::string& key) { return key[0] == '/'; });
    }
    void setCursor(int cursor) {
        mCursor = cursor;
        mFirst = mLast = 0;
    }
};

void frame(ListMenu* list) {
    SDL_RenderClear(gRenderer);
    background->render(nullptr, nullptr);
    if (list)
        list->draw();
    ScreenUpdateAndFlip();
}

// One round of frames of list (none: the bare frame), step before each;
// the CPU time is added to total.
void round(ListMenu* list, void (*step)(ListMenu*), double& total) {
    double t0 = processCpuMs();
    for (int i = 0; i < kRoundFrames; ++i) {
        if (step)
            step(list);
        frame(list);
    }
    total += processCpuMs() - t0;
}

void nextPage(ListMenu* list) {
    list->pageDown();
}

// What the floor does for one picture: decode, then scale the 32-bit pixels.
void bareThumb(const std::string& path, bool fit) {
    SDL_Surface* image = IMG_Load(path.c_str());
    int w = 90, h = 90;
    if (fit) {
        w = image->w * 570 / image->h;
        h = 570;
        if (w > 390) {
            w = 390;
            h = image->h * 390 / image->w;
        }
    }
    std::vector<unsigned> out(static_cast<size_t>(w * h));
    resizeBilinear_cpu(static_cast<unsigned*>(image->pixels), out.data(), image->w, image->h, w, h,
                       image->format->format == SDL_PIXELFORMAT_ABGR8888);
    SDL_FreeSurface(image);
}

void printRatio(const char* what, double ms, double floorMs, double targetMs, double targetRatio) {
    printf("%s: %.3f ms CPU", what, ms);
    if (targetMs > 0)
        printf(" (target under %.0f ms)", targetMs);
    printf(", ratio %.2f (target at most %.1f)\n", floorMs > 0 ? ms / floorMs : 0.0, targetRatio);
}

}  // namespace

int main() {
    if (!openBenchScreen("lists_bench"))
        return 1;
    // The launcher runs from bin/ beside its "../res/": the built-in theme.
    sandbox::makeDirs("/tmp/portico/bin");
    sandbox::makeDirs(kFolder);
    if (symlink(PORTICO_RES_DIR, "/tmp/portico/res") != 0 || chdir("/tmp/portico/bin") != 0) {
        perror("lists_bench: the launcher's folders");
        return 1;
    }

    double bare = 0, steady = 0, numbers = 0, paging = 0, cold = 0, warm = 0, floorThumbs = 0;
    bool loaded = false;
    {
        QuietOutput quiet;
        init_def_skin(gDefaultTheme);
        loaded = init_skin(gDefaultTheme) && background;
        if (loaded) {
            std::vector<std::string> pictures;
            for (int i = 0; i < kPictures; ++i)
                pictures.push_back(writePicture("game" + std::to_string(i) + ".png", 320, 320, i));
            BenchList games, numbered, pager;
            for (int i = 0; i < kRows; ++i) {
                for (BenchList* list : {&games, &numbered, &pager})
                    list->insertItem(gameRow(i, pictures[static_cast<size_t>(i % kPictures)]));
            }
            for (BenchList* list : {&games, &pager}) {
                list->setDrawNum(false);
                list->setDrawThumb(true);
            }
            for (BenchList* list : {&games, &numbered, &pager}) list->setDrawPreview(true);

            // Warm: every picture in both caches, every label's text drawn.
            for (int i = 0; i < kFrames * 6 + 6; i += 6) {
                pager.setCursor(i);
                frame(&pager);
            }
            numbered.setCursor(100);
            frame(&numbered);

            games.setCursor(100);
            frame(&games);
            pager.setCursor(0);
            frame(&pager);
            for (int r = 0; r < kRounds; ++r) {
                round(nullptr, nullptr, bare);
                round(&games, nullptr, steady);
                round(&numbered, nullptr, numbers);
                round(&pager, nextPage, paging);
            }
            for (double* figure : {&bare, &steady, &numbers, &paging}) *figure /= kFrames;

            // Cold pictures: a page of six of its own.
            BenchList page;
            std::vector<std::string> thumbs;
            for (int i = 0; i < 6; ++i) {
                thumbs.push_back(writePicture("thumb" + std::to_string(i) + ".png", 640, 480, 100 + i));
                page.insertItem(gameRow(i, thumbs.back()));
            }
            page.setDrawNum(false);
            page.setDrawThumb(true);
            page.setDrawPreview(true);
            frame(&page);
            for (int round = 0; round < kColdRounds; ++round) {
                page.dropPictures();
                double t0 = processCpuMs();
                frame(&page);
                double t1 = processCpuMs();
                frame(&page);
                double t2 = processCpuMs();
                for (const std::string& thumb : thumbs) bareThumb(thumb, false);
                bareThumb(thumbs[0], true);
                double t3 = processCpuMs();
                cold += t1 - t0;
                warm += t2 - t1;
                floorThumbs += t3 - t2;
            }
            cold /= kColdRounds;
            warm /= kColdRounds;
            floorThumbs /= kColdRounds;
        }
        uninit_skin();
    }
    if (!loaded) {
        fprintf(stderr, "lists_bench: the built-in theme did not load from %s\n", PORTICO_RES_DIR);
        return 1;
    }
    printf("bare frame (clear, background copy, present): %.3f ms CPU\n", bare);
    printRatio("menu frame, 20,000 rows, game images, stars, preview, steady", steady, bare, 4, 4);
    printRatio("menu frame, the same with row numbers, steady", numbers, bare, 4, 4);
    printRatio("menu frame, a new page of six rows each frame", paging, bare, 4, 4);
    printf("thumbnails floor (IMG_Load and resizeBilinear_cpu of the page's files): %.3f ms CPU\n",
           floorThumbs);
    printRatio("thumbnails of a page made ready (cold frame less warm frame)", cold - warm, floorThumbs, 0,
               1.5);
    ScreenUninit();
    TTF_Quit();
    SDL_Quit();
    return 0;
}
