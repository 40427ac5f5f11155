// The document adapter: the one place that speaks to the document library.
// It owns the process's one library context, opens and closes documents,
// counts their pages and renders a page into a new 32-bit ARGB8888 SDL
// surface (in memory blue, green, red, alpha; always opaque) that the rest
// of the reader handles like a decoded picture. Its messages go to standard
// output.
//
// Every operation runs under one lock, so the UI thread and the background
// worker may call it at once. Without a context (before doc_init_context,
// after doc_term_context or a failed creation) documents and pages are null
// and counts 0, and the library is not called.
#ifndef PAGEWICK_DOCDECODE_H
#define PAGEWICK_DOCDECODE_H

#include <SDL2/SDL.h>

// An open document, owned by its opener until doc_close.
using DocHandle = void*;

// The most pixels, and the longest side, a rendered page may have: a page
// whose size at the asked scale exceeds either is rendered at the largest
// scale that fits (aspect kept).
inline constexpr long long kPagePixelBudget = 8LL * 1024 * 1024;
inline constexpr int kPageSideLimit = 4096;

// Makes the context with every document handler of the library (a second
// call replaces the first context): 0, or 1 when it cannot be made.
int doc_init_context();
// Releases the context when there is one. 0.
int doc_term_context();
// Whether a context exists.
bool doc_has_context();

// The document at path, its pages counted; null when it does not open or
// its pages cannot be counted.
DocHandle doc_open(const char* path);
// Releases document (null is fine). 0.
int doc_close(DocHandle document);
// Its number of pages; 0 for null or when counting fails.
int doc_get_page_count(DocHandle document);

// The full-page scale: dpi held within 32..400, over 72. The document is
// not read.
void doc_init_scale_dpi(DocHandle document, int dpi);
// The full-page scale (2.5 until doc_init_scale_dpi).
float doc_get_scale();

// Page pageIndex (0-based) rendered at dpi / 72 when 32 <= dpi <= 399, else
// at the full-page scale, held within the pixel budget; a new surface, or
// null when the index is out of range or the page cannot be rendered.
SDL_Surface* doc_decode_page(DocHandle document, int pageIndex, int dpi);
// doc_open, doc_decode_page and doc_close in one step (one hold of the lock).
SDL_Surface* doc_decode_page_standalone(const char* path, int pageIndex, int dpi);

#endif
