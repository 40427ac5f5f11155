#include "docdecode.h"

#include <mupdf/fitz.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {

// A message on standard output, flushed at once so that it stands in a log
// file beside the program's other lines even when the program is stopped.
__attribute__((format(printf, 1, 2))) void say(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
    fflush(stdout);
}

std::mutex sLock;
fz_context* s_ctx = nullptr;
float s_doc_scale = 2.5f;

constexpr int kMinDpi = 32;
constexpr int kMaxDpi = 400;

void termLocked() {
    if (s_ctx) {
        fz_drop_context(s_ctx);
        s_ctx = nullptr;
    }
}

// The document handle as the library's. Errors raised below are reported by
// the library's error callback as they are thrown.
fz_document* asDocument(DocHandle document) {
    return static_cast<fz_document*>(document);
}

int countLocked(fz_document* document) {
    if (!s_ctx || !document)
        return 0;
    volatile int count = 0;
    fz_try(s_ctx) count = fz_count_pages(s_ctx, document);
    fz_catch(s_ctx) count = 0;
    return count < 0 ? 0 : count;
}

fz_document* openLocked(const char* path) {
    if (!s_ctx || !path)
        return nullptr;
    fz_document* volatile document = nullptr;
    fz_try(s_ctx) document = fz_open_document(s_ctx, path);
    fz_catch(s_ctx) {
        say("cannot open document\n");
        return nullptr;
    }
    volatile bool counted = false;
    fz_try(s_ctx) {
        fz_count_pages(s_ctx, document);
        counted = true;
    }
    fz_catch(s_ctx) counted = false;
    if (!counted) {
        say("cannot count number of pages\n");
        fz_drop_document(s_ctx, document);
        return nullptr;
    }
    return document;
}

void closeLocked(fz_document* document) {
    if (s_ctx && document)
        fz_drop_document(s_ctx, document);
}

// The factor at which a page of bounds renders within the budget: factor
// itself when it fits, else smaller (aspect kept); 0 when the page has no
// usable size.
float fittedFactor(fz_rect bounds, float factor) {
    double w = static_cast<double>(bounds.x1) - bounds.x0;
    double h = static_cast<double>(bounds.y1) - bounds.y0;
    if (!std::isfinite(w) || !std::isfinite(h) || w <= 0 || h <= 0)
        return 0;
    double f = factor;
    double pixels = w * f * h * f;
    if (pixels > static_cast<double>(kPagePixelBudget))
        f *= std::sqrt(static_cast<double>(kPagePixelBudget) / pixels);
    double side = std::max(w, h) * f;
    if (side > kPageSideLimit)
        f *= kPageSideLimit / side;
    // The rendered box is rounded outwards: a pixel more on a side stays in.
    for (int tries = 0; tries < 8; ++tries) {
        fz_irect box =
            fz_round_rect(fz_transform_rect(bounds, fz_scale(static_cast<float>(f), static_cast<float>(f))));
        long long bw = static_cast<long long>(box.x1) - box.x0, bh = static_cast<long long>(box.y1) - box.y0;
        if (bw <= kPageSideLimit && bh <= kPageSideLimit && bw * bh <= kPagePixelBudget)
            break;
        f *= 0.99;
    }
    return static_cast<float>(f);
}

fz_pixmap* renderLocked(fz_document* document, int pageIndex, float factor) {
    fz_page* volatile page = nullptr;
    fz_pixmap* volatile pixmap = nullptr;
    volatile bool failed = false;
    fz_var(page);
    fz_var(pixmap);
    fz_try(s_ctx) {
        page = fz_load_page(s_ctx, document, pageIndex);
        float fitted = fittedFactor(fz_bound_page(s_ctx, page), factor);
        if (fitted <= 0)
            fz_throw(s_ctx, FZ_ERROR_GENERIC, "page %d has no size", pageIndex);
        pixmap = fz_new_pixmap_from_page(s_ctx, page, fz_scale(fitted, fitted), fz_device_rgb(s_ctx), 0);
        if (fz_pixmap_width(s_ctx, pixmap) <= 0 || fz_pixmap_height(s_ctx, pixmap) <= 0)
            fz_throw(s_ctx, FZ_ERROR_GENERIC, "page %d renders empty", pageIndex);
    }
    fz_always(s_ctx) fz_drop_page(s_ctx, page);
    fz_catch(s_ctx) failed = true;
    if (failed) {
        fz_drop_pixmap(s_ctx, pixmap);
        say("cannot render page\n");
        return nullptr;
    }
    return pixmap;
}

SDL_Surface* decodeLocked(fz_document* document, int pageIndex, int dpi) {
    if (!s_ctx || !document)
        return nullptr;
    int count = countLocked(document);
    if (pageIndex < 0 || pageIndex >= count) {
        say("page number out of range: %d (page count %d)\n", pageIndex + 1, count);
        return nullptr;
    }
    float factor = dpi >= kMinDpi && dpi < kMaxDpi ? static_cast<float>(dpi) / 72.0f : s_doc_scale;
    fz_pixmap* pixmap = renderLocked(document, pageIndex, factor);
    if (!pixmap)
        return nullptr;
    int w = fz_pixmap_width(s_ctx, pixmap), h = fz_pixmap_height(s_ctx, pixmap);
    int n = fz_pixmap_components(s_ctx, pixmap);
    say("page[%d]: [%dx%d %dbpp]\n", pageIndex, w, h, n * 8);
    SDL_Surface* surface = SDL_CreateRGBSurface(0, w, h, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
    if (surface && n >= 3) {
        const unsigned char* samples = fz_pixmap_samples(s_ctx, pixmap);
        ptrdiff_t stride = fz_pixmap_stride(s_ctx, pixmap);
        for (int y = 0; y < h; ++y) {
            const unsigned char* from = samples + y * stride;
            unsigned char* to =
                static_cast<unsigned char*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch;
            for (int x = 0; x < w; ++x, from += n, to += 4) {
                to[0] = from[2];
                to[1] = from[1];
                to[2] = from[0];
                to[3] = 255;
            }
        }
    } else if (surface) {
        // Device RGB gives three components; anything else is no page.
        SDL_FreeSurface(surface);
        surface = nullptr;
    }
    fz_drop_pixmap(s_ctx, pixmap);
    return surface;
}

}  // namespace

int doc_init_context() {
    std::lock_guard<std::mutex> lock(sLock);
    say("doc_init_context\n");
    termLocked();
    s_ctx = fz_new_context(nullptr, nullptr, FZ_STORE_UNLIMITED);
    if (!s_ctx) {
        say("cannot create mupdf context\n");
        return 1;
    }
    volatile bool registered = false;
    fz_try(s_ctx) {
        fz_register_document_handlers(s_ctx);
        registered = true;
    }
    fz_catch(s_ctx) registered = false;
    if (!registered) {
        say("cannot register document handlers\n");
        termLocked();
        return 1;
    }
    say("doc_init_context done\n");
    return 0;
}

int doc_term_context() {
    std::lock_guard<std::mutex> lock(sLock);
    say("doc_term_context\n");
    termLocked();
    return 0;
}

bool doc_has_context() {
    std::lock_guard<std::mutex> lock(sLock);
    return s_ctx != nullptr;
}

DocHandle doc_open(const char* path) {
    std::lock_guard<std::mutex> lock(sLock);
    return openLocked(path);
}

int doc_close(DocHandle document) {
    std::lock_guard<std::mutex> lock(sLock);
    closeLocked(asDocument(document));
    return 0;
}

int doc_get_page_count(DocHandle document) {
    std::lock_guard<std::mutex> lock(sLock);
    return countLocked(asDocument(document));
}

void doc_init_scale_dpi(DocHandle, int dpi) {
    std::lock_guard<std::mutex> lock(sLock);
    dpi = dpi < kMinDpi ? kMinDpi : dpi > kMaxDpi ? kMaxDpi : dpi;
    s_doc_scale = static_cast<float>(dpi) / 72.0f;
}

float doc_get_scale() {
    std::lock_guard<std::mutex> lock(sLock);
    return s_doc_scale;
}

SDL_Surface* doc_decode_page(DocHandle document, int pageIndex, int dpi) {
    std::lock_guard<std::mutex> lock(sLock);
    return decodeLocked(asDocument(document), pageIndex, dpi);
}

SDL_Surface* doc_decode_page_standalone(const char* path, int pageIndex, int dpi) {
    std::lock_guard<std::mutex> lock(sLock);
    fz_document* document = openLocked(path);
    if (!document)
        return nullptr;
    SDL_Surface* surface = decodeLocked(document, pageIndex, dpi);
    closeLocked(document);
    return surface;
}
