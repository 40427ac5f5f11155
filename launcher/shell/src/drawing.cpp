#include "portico/drawing.h"

#include <string.h>

#include <array>
#include <memory>

#include <statora/logger.h>

KavlonSurface* LoadKavlonSurface(const char* themeDir, const char* name) {
    return LoadKavlonSurface(themeDir, kPorticoResourceDir, name);
}

TTF_Font* open_font(std::string& themeDir, std::string& fontName, const char* defaultName, int size) {
    const std::string fallbackName = defaultName ? defaultName : "";
    std::string path;
    if (fontName.empty())
        path = themeDir + fallbackName;
    else if (fontName[0] == '/')
        path = fontName;
    else
        path = themeDir + fontName;
    tprintf("open %s %d\n", path.c_str(), size);
    if (TTF_Font* font = TTF_OpenFont(path.c_str(), size))
        return font;
    path = kPorticoResourceDir + fallbackName;
    tprintf("fail, try open %s\n", path.c_str());
    return TTF_OpenFont(path.c_str(), size);
}

namespace {

// One piece of draw_string2: rendered anew, made a texture, drawn once.
// An empty piece has no surface and width 0.
struct Piece {
    std::unique_ptr<KavlonSurface> surface;
    int width = 0;

    bool render(TTF_Font* font, const std::string& text, SDL_Color colour) {
        if (text.empty())
            return true;
        surface.reset(
            surfaceFromImage(TTF_RenderUTF8_Blended(font, text.c_str(), colour), "text texture fail"));
        if (!surface)
            return false;
        width = surface->getWidth();
        return true;
    }
    void drawAt(int x, int y) {
        if (!surface)
            return;
        SDL_Rect where = {x, y, surface->getWidth(), surface->getHeight()};
        surface->render(nullptr, &where, true, nullptr);
    }
};

constexpr SDL_Color kMarkColour = {255, 0, 0, 0};

}  // namespace

int draw_string2(TTF_Font* font, SDL_Rect rect, const char* text, SDL_Color colour, int start, int length) {
    if (!font || !text)
        return 0;
    const std::string whole = text;
    const long n = static_cast<long>(whole.size());
    const int y = rect.y + (rect.h - TTF_FontHeight(font)) / 2;
    // The range is tested as a whole: a start within the text with a length
    // running past its end marks nothing.
    if (length < 0 || start < 0 || start >= n || static_cast<long>(start) + length > n) {
        Piece all;
        if (!all.render(font, whole, colour))
            return 0;
        all.drawAt(rect.x + (rect.w - all.width) / 2, y);
        return all.width;
    }
    std::array<Piece, 3> pieces;
    const std::array<std::string, 3> texts = {whole.substr(0, start), whole.substr(start, length),
                                              whole.substr(start + length)};
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (!pieces[i].render(font, texts[i], i == 1 ? kMarkColour : colour))
            return 0;
    }
    const int total = pieces[0].width + pieces[1].width + pieces[2].width + 4;
    const int x = rect.x + (rect.w - total) / 2;
    pieces[0].drawAt(x, y);
    pieces[1].drawAt(x + pieces[0].width + 2, y + 1);
    pieces[2].drawAt(x + pieces[0].width + 2 + pieces[1].width + 2, y);
    return total;
}
