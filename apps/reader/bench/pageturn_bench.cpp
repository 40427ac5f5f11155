// The page view over a generated 500-page PDF (text and vector drawing on
// every page): the page turn, from the next-page key to the new page drawn
// at the full-page scale (the key, the page job on the worker, the texture
// and the frame), beside the floor measured in the same run right after
// each turn: a bare render of the same page (the library's pixmap at the
// full-page scale and its ARGB copy). Also the time doc_open takes on the
// document (opening and counting its pages), and the time the page's texture
// takes to make, part of the turn.
#include <SDL2/SDL.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "benchsetup.h"
#include "docdecode.h"
#include "documents.h"
#include "mediaview/settings.h"
#include "mediaview/thumbs.h"
#include "pageview.h"
#include "pagewick.h"
#include "panora/input.h"
#include "panora/screen.h"
#include "panora/surface.h"
#include "quiet.h"

namespace {

constexpr int kPages = 500;
constexpr int kTurns = 40;
constexpr int kOpens = 10;

bool writeBook(const std::string& path) {
    std::vector<documents::Page> pages(kPages, documents::a4(0xFBF8F0));
    for (int i = 0; i < kPages; ++i) {
        pages[i].drawing = true;
        for (int line = 0; line < 20; ++line)
            pages[i].lines.push_back("Page " + std::to_string(i + 1) + ", line " + std::to_string(line) +
                                     ": the quick brown fox jumps over the lazy dog");
    }
    return documents::writePdf(path, pages);
}

// Frames until the page shown is drawn from its texture: as the frame loop
// does, a frame after the key and then one each time a job wakes the UI
// thread.
void untilDrawn(FullscreenPageWindow& view) {
    for (;;) {
        view.draw();
        ScreenUpdateAndFlip();
        if (gPhotoCache.get(view.document()->pageKey(view.pageIndex())))
            return;
        SDL_Event event;
        SDL_WaitEventTimeout(&event, 100);
    }
}

}  // namespace

int main() {
    std::vector<double> turns, bare, opens, uploads;
    int pageW = 0, pageH = 0;
    {
        QuietOutput quiet;
        if (!benchsetup::start("pageturn_bench", bookProfile(), PAGEWICK_FOLDER) || doc_init_context() != 0)
            return 1;
        std::string path = benchsetup::base() + "/book.pdf";
        if (!writeBook(path)) {
            benchsetup::stop();
            return 1;
        }
        for (int i = 0; i < kOpens; ++i) {
            double t0 = benchsetup::nowMs();
            DocHandle doc = doc_open(path.c_str());
            double t1 = benchsetup::nowMs();
            opens.push_back(t1 - t0);
            doc_close(doc);
        }
        DocHandle floorDoc = doc_open(path.c_str());
        gZoomMode = 2;  // one rendered pixel a screen pixel
        {
            FullscreenPageWindow view(path, nullptr);
            untilDrawn(view);
            for (int i = 0; i < kTurns; ++i) {
                double t0 = benchsetup::nowMs();
                benchsetup::pressKey(view, KEY_HOTKEY2);
                untilDrawn(view);
                double t1 = benchsetup::nowMs();
                SDL_Surface* page = doc_decode_page(floorDoc, view.pageIndex(), 0);
                double t2 = benchsetup::nowMs();
                if (page) {
                    pageW = page->w;
                    pageH = page->h;
                    double t3 = benchsetup::nowMs();
                    delete CreateSurface(page);
                    uploads.push_back(benchsetup::nowMs() - t3);
                    SDL_FreeSurface(page);
                }
                turns.push_back(t1 - t0);
                bare.push_back(t2 - t1);
            }
        }
        doc_close(floorDoc);
        delete gBGWorker;
        gBGWorker = nullptr;
        doc_term_context();
        benchsetup::stop();
    }
    double turn = benchsetup::median(turns), floor = benchsetup::median(bare);
    printf("doc_open of a %d-page PDF (text and drawing): %.2f ms (median of %d)\n", kPages,
           benchsetup::median(opens), kOpens);
    printf("page turn at the full-page scale (%dx%d): %.2f ms (median of %d)\n", pageW, pageH, turn, kTurns);
    printf("floor, bare render of the same page (pixmap at %.1fx and ARGB copy): %.2f ms\n", doc_get_scale(),
           floor);
    printf("ratio %.2f (target at most 1.5)\n", floor > 0 ? turn / floor : 0.0);
    printf("of the turn, the page's texture made from its pixels: %.2f ms\n", benchsetup::median(uploads));
    return 0;
}
