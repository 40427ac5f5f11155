#include "panora/text.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <cstdint>

#include <statora/logger.h>

#include "internal.h"
#include "panora/resources.h"
#include "panora/screen.h"
#include "panora/surface.h"
#include "panora/utf8.h"

LRUCache gTextSurfaceCache(release_kavlonsurface, 100);

namespace {

// Rendered texts are textures of the screen: they go when it closes.
void dropTextCache(void*) {
    gTextSurfaceCache.clear();
}

// The text cache's key suffix after the text: "_%p_%02X_%02X_%02X_%02X_shadow%d".
std::string fontTag(TTF_Font* font) {
    char tag[32];
    snprintf(tag, sizeof tag, "_%p_", static_cast<void*>(font));
    return tag;
}
// Length of "XX_XX_XX_XX_shadowN", what follows the font tag.
constexpr size_t kKeyTailLength = 19;

std::string textKey(TTF_Font* font, const char* text, SDL_Color c, bool shadow) {
    char tail[kKeyTailLength + 1];
    snprintf(tail, sizeof tail, "%02X_%02X_%02X_%02X_shadow%d", c.r, c.g, c.b, c.a, shadow ? 1 : 0);
    return text + fontTag(font) + tail;
}

// The rendered text of the key, rendering and caching it on a miss.
KavlonSurface* cachedText(TTF_Font* font, const char* text, SDL_Color colour, bool shadow) {
    std::string key = textKey(font, text, colour, shadow);
    if (auto* cached = static_cast<KavlonSurface*>(gTextSurfaceCache.get(key)))
        return cached;
    KavlonSurface* surface =
        surfaceFromImage(TTF_RenderUTF8_Blended(font, text, colour), "text texture fail");
    if (!surface)
        return nullptr;
    gTextSurfaceCache.put(std::move(key), surface);
    addScreenReleaseHook(dropTextCache, nullptr);
    return surface;
}

// The widest text worth rendering for the current target: the target's
// width and a margin of a few glyphs, never more than the renderer's
// largest texture. A text that overhangs its rectangle keeps its overhang
// up to there; what lies past it could never be seen.
int renderableWidth(TTF_Font* font) {
    int targetW = 0;
    if (sTargetTexture)
        SDL_QueryTexture(sTargetTexture, nullptr, nullptr, &targetW, nullptr);
    else if (gRenderer)
        SDL_GetRendererOutputSize(gRenderer, &targetW, nullptr);
    int limit = targetW + 2 * TTF_FontHeight(font);
    SDL_RendererInfo info;
    if (gRenderer && SDL_GetRendererInfo(gRenderer, &info) == 0 && info.max_texture_width > 0)
        limit = std::min(limit, info.max_texture_width);
    return limit;
}

void drawAt(KavlonSurface* surface, int x, int y) {
    SDL_Rect where = {x, y, surface->getWidth(), surface->getHeight()};
    surface->render(nullptr, &where, true, nullptr);
}

int drawLines(TTF_Font* font, const SDL_Rect& rect, const char* text, const char* delimiters, int spacing,
              bool fixedPitch, SDL_Color colour, int align, bool shadow) {
    if (!font || !text || !delimiters)
        return 0;
    std::vector<std::string> lines = splitTextLines(text, delimiters);
    if (lines.empty())
        return 0;
    int fh = TTF_FontHeight(font);
    int pitch = fixedPitch ? fh + spacing : textLinePitch(rect.h, static_cast<int>(lines.size()), fh);
    for (size_t i = 0; i < lines.size(); ++i) {
        SDL_Rect box = {rect.x, rect.y + static_cast<int>(i) * pitch, rect.w, pitch};
        DrawString(font, box, lines[i].c_str(), colour, align, shadow, false);
    }
    return 0;
}

// Bytes of text up to and including the first code point whose advance
// reaches limit pixels (all of text when none does).
size_t visibleLength(TTF_Font* font, const char* text, int limit) {
    const unsigned char* start = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* p = start;
    int64_t used = 0;
    while (*p && used < limit) {
        int advance = 0;
        TTF_GlyphMetrics32(font, utf8Next(p), nullptr, nullptr, nullptr, nullptr, &advance);
        used += advance;
    }
    return static_cast<size_t>(p - start);
}

}  // namespace

SDL_Point textPosition(const SDL_Rect& rect, int tw, int th, int align) {
    int left = rect.x, centreX = rect.x + (rect.w - tw) / 2, right = rect.x + rect.w - tw;
    int top = rect.y, centreY = rect.y + (rect.h - th) / 2;
    switch (align) {
        case 0:
            return {left, top};
        case 1:
            return {centreX, centreY};
        case 3:
            return {left, centreY};
        case 4:
            return {right, centreY};
        default:
            return {right, top};
    }
}

int textLinePitch(int rectH, int lines, int fontHeight) {
    int spread = lines > 0 ? rectH / lines : rectH;
    return spread > fontHeight + 4 ? spread : fontHeight + 5;
}

std::vector<std::string> splitTextLines(const char* text, const char* delimiters) {
    std::vector<std::string> lines;
    std::string piece;
    for (const char* p = text; *p; ++p) {
        if (!strchr(delimiters, *p)) {
            piece.push_back(*p);
        } else if (!piece.empty()) {
            lines.push_back(std::move(piece));
            piece.clear();
        }
    }
    if (!piece.empty())
        lines.push_back(std::move(piece));
    return lines;
}

int DrawString(TTF_Font* font, SDL_Rect rect, const char* text, SDL_Color colour, int align, bool shadow,
               bool noDraw) {
    if (!font || !text)
        return 0;
    // A text drawn before is in the cache whole: no measuring.
    KavlonSurface* surface =
        static_cast<KavlonSurface*>(gTextSurfaceCache.get(textKey(font, text, colour, false)));
    int width = surface ? surface->getWidth() : 0;
    std::string cut;
    if (!surface) {
        // Measured first: a text far wider than any target (a whole file of
        // text on one line) is rendered and cached only as far as it can be
        // seen. Its width stays the whole text's.
        int limit = renderableWidth(font);
        if (TTF_SizeUTF8(font, text, &width, nullptr) == 0 && width > limit) {
            cut.assign(text, visibleLength(font, text, limit));
            text = cut.c_str();
        }
        surface = cachedText(font, text, colour, false);
        if (!surface)
            return 0;
        if (cut.empty())
            width = surface->getWidth();
    }
    if (noDraw)
        return width;
    SDL_Point at = textPosition(rect, surface->getWidth(), surface->getHeight(), align);
    if (shadow) {
        // The shadow is the same text in the same colour, under it.
        if (KavlonSurface* copy = cachedText(font, text, colour, true))
            drawAt(copy, at.x + 1, at.y + 2);
    }
    drawAt(surface, at.x, at.y);
    return width;
}

int DrawStringLines(TTF_Font* font, SDL_Rect& rect, const char* text, const char* delimiters,
                    SDL_Color& colour, int align, bool shadow) {
    return drawLines(font, rect, text, delimiters, 0, false, colour, align, shadow);
}

int DrawStringLinesSpacing(TTF_Font* font, SDL_Rect& rect, const char* text, const char* delimiters,
                           int spacing, SDL_Color& colour, int align, bool shadow) {
    return drawLines(font, rect, text, delimiters, spacing, true, colour, align, shadow);
}

int getTruncateLen(TTF_Font* font, const char* text, int size, int width) {
    (void)size;
    if (!font || !text)
        return 0;
    // In 64 bits: for a huge width (width - 20) * 9 does not fit an int.
    float limit = static_cast<float>(((static_cast<int64_t>(width) - 20) * 9) / 10);
    float used = 0.0f;
    int kept = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++kept) {
        if (limit <= used)
            return kept;
        char32_t cp = utf8Next(p);
        int advance = 0;
        TTF_GlyphMetrics32(font, cp, nullptr, nullptr, nullptr, nullptr, &advance);
        used += static_cast<float>(advance);
        if (cp <= 128)
            used += 1.7f;
    }
    return 0;
}

TTF_Font* open_font(int size) {
    return open_font_from(kPanoraResourceDir, size);
}

TTF_Font* open_font_from(const char* dir, int size) {
    return open_font(dir, "regular.ttf", size);
}

TTF_Font* open_font(const char* dir, const char* name, int size) {
    std::string path = std::string(dir ? dir : "") + (name ? name : "");
    tprintf("open %s\n", path.c_str());
    return TTF_OpenFont(path.c_str(), size);
}

void close_font(TTF_Font* font) {
    if (!font)
        return;
    std::string tag = fontTag(font);
    // The font tag sits at a fixed distance from the key's end; a text
    // containing the same characters elsewhere cannot match there.
    gTextSurfaceCache.removeIf([&](const std::string& key) {
        return key.size() >= tag.size() + kKeyTailLength &&
               key.compare(key.size() - kKeyTailLength - tag.size(), tag.size(), tag) == 0;
    });
    TTF_CloseFont(font);
}
