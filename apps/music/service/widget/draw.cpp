#include "draw.h"

#include <SDL_image.h>
#include <stdio.h>

#include <vector>

#include "music/tags.h"
#include "panora/scale.h"
#include "statora/logger.h"
#include "statora/system_state.h"

namespace tunewell {
namespace {

// One 90th, as the cover's fit into its 90 x 90 box has always been computed.
constexpr float kBoxScale = 0.011111111f;
constexpr char kReplacement[] = "\xEF\xBF\xBD";

bool isWidgetFormat(const SDL_PixelFormat* f) {
    return f->BytesPerPixel == 4 && f->Amask == kAlphaMask && f->Rmask == kRedMask &&
           f->Gmask == kGreenMask && f->Bmask == kBlueMask;
}

bool isArgbOrAbgr(const SDL_PixelFormat* f) {
    return f->BytesPerPixel == 4 && f->Amask == kAlphaMask && f->Gmask == kGreenMask &&
           ((f->Rmask == kRedMask && f->Bmask == kBlueMask) ||
            (f->Rmask == kBlueMask && f->Bmask == kRedMask));
}

// The length of the well-formed sequence at text[i], or 0.
size_t sequenceAt(const std::string& text, size_t i) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    size_t length = lead < 0x80             ? 1
                    : (lead & 0xE0) == 0xC0 ? 2
                    : (lead & 0xF0) == 0xE0 ? 3
                    : (lead & 0xF8) == 0xF0 ? 4
                                            : 0;
    if (length == 0 || length > text.size() - i)
        return 0;
    return music::is_valid_utf8(text.substr(i, length), nullptr) ? length : 0;
}

// The end of the first `characters` characters of valid UTF-8 text.
size_t prefixEnd(const std::string& text, size_t characters) {
    size_t i = 0;
    for (size_t c = 0; c < characters && i < text.size(); ++c) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
}

// A copy in the widget's own pixel format, alpha kept (a picture without
// alpha becomes opaque): drawn without a conversion on each blit, and with
// opaque pixels copied exactly.
SDL_Surface* widgetPixels(SDL_Surface* picture) {
    SDL_PixelFormat argb{};
    argb.BitsPerPixel = 32;
    argb.BytesPerPixel = 4;
    argb.Rmask = kRedMask;
    argb.Gmask = kGreenMask;
    argb.Bmask = kBlueMask;
    argb.Amask = kAlphaMask;
    argb.Rshift = 16;
    argb.Gshift = 8;
    argb.Bshift = 0;
    argb.Ashift = 24;
    argb.alpha = SDL_ALPHA_OPAQUE;
    SDL_Surface* copy = SDL_ConvertSurface(picture, &argb, SDL_SWSURFACE);
    if (copy && picture->format->BytesPerPixel != 4)
        tprintf("copy %dx%d %d:%d->%dx%d %d:%d\n", picture->w, picture->h, picture->format->BitsPerPixel,
                picture->format->BytesPerPixel, copy->w, copy->h, copy->format->BitsPerPixel,
                copy->format->BytesPerPixel);
    return copy;
}

}  // namespace

SDL_Surface* newWidgetSurface(int width, int height, int bpp) {
    return SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, bpp, kRedMask, kGreenMask, kBlueMask,
                                kAlphaMask);
}

SDL_Surface* loadPicture(const std::string& path) {
    FILE* file = statora::openDocument(path.c_str());
    if (!file)
        return nullptr;
    SDL_RWops* rw = SDL_RWFromFP(file, 1);
    if (!rw) {
        fclose(file);
        return nullptr;
    }
    SDL_Surface* picture = IMG_Load_RW(rw, 1);
    if (!picture || isWidgetFormat(picture->format))
        return picture;
    SDL_Surface* copy = widgetPixels(picture);
    SDL_FreeSurface(picture);
    return copy;
}

void coverFit(int width, int height, int* fitWidth, int* fitHeight) {
    const float wide = static_cast<float>(width) * kBoxScale;
    const float high = static_cast<float>(height) * kBoxScale;
    const float factor = 1.0f / (wide > high ? wide : high);
    *fitWidth = static_cast<int>(static_cast<float>(width) * factor);
    *fitHeight = static_cast<int>(static_cast<float>(height) * factor);
    if (*fitWidth < 1)
        *fitWidth = 1;
    if (*fitHeight < 1)
        *fitHeight = 1;
}

SDL_Surface* fittedCover(SDL_Surface* picture) {
    if (!picture || picture->w < 1 || picture->h < 1)
        return nullptr;
    SDL_Surface* source = picture;
    SDL_Surface* copy = nullptr;
    if (!isArgbOrAbgr(picture->format) || picture->pitch != picture->w * 4) {
        copy = widgetPixels(picture);
        if (!copy)
            return nullptr;
        source = copy;
    }
    int width, height;
    coverFit(source->w, source->h, &width, &height);
    SDL_Surface* cover = newWidgetSurface(width, height, 32);
    if (cover && cover->pitch == width * 4) {
        const int swapRB = source->format->Rmask == kBlueMask;
        resizeBilinear_cpu_argb(static_cast<unsigned*>(source->pixels), static_cast<unsigned*>(cover->pixels),
                                source->w, source->h, width, height, swapRB);
    } else if (cover) {
        SDL_FreeSurface(cover);
        cover = nullptr;
    }
    if (copy)
        SDL_FreeSurface(copy);
    return cover;
}

std::string displayableText(const std::string& text) {
    if (music::is_valid_utf8(text, nullptr))
        return text;
    std::string shown;
    for (size_t i = 0; i < text.size();) {
        const size_t length = sequenceAt(text, i);
        if (length == 0) {
            shown += kReplacement;
            ++i;
        } else {
            shown.append(text, i, length);
            i += length;
        }
    }
    return shown;
}

void drawText(SDL_Surface* surface, TTF_Font* font, const std::string& text, SDL_Color colour, int x, int y) {
    if (!surface || !font || text.empty() || x >= surface->w)
        return;
    const std::string shown = displayableText(text);
    // A glyph may reach left of where it starts by up to about the font's
    // height: the prefix is measured that much past the edge.
    const int reach = surface->w - x + TTF_FontHeight(font);
    std::string part;
    for (size_t characters = 32;; characters *= 2) {
        const size_t end = prefixEnd(shown, characters);
        part.assign(shown, 0, end);
        int width = 0, height = 0;
        if (end == shown.size() || (TTF_SizeUTF8(font, part.c_str(), &width, &height) == 0 && width >= reach))
            break;
    }
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, part.c_str(), colour);
    if (!rendered)
        return;
    drawPicture(surface, rendered, x, y);
    SDL_FreeSurface(rendered);
}

void drawPicture(SDL_Surface* surface, SDL_Surface* picture, int x, int y) {
    if (!surface || !picture)
        return;
    SDL_Rect at{static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
    SDL_BlitSurface(picture, nullptr, surface, &at);
}

bool saveSurfaceBmp(SDL_Surface* surface, const char* path) {
    // A BMP of the surface is at most its pixels, a palette and the headers.
    std::vector<char> buffer(static_cast<size_t>(surface->h) * surface->w * 4 + 2048);
    SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    if (!rw)
        return false;
    const bool saved = SDL_SaveBMP_RW(surface, rw, 0) == 0;
    const int length = SDL_RWtell(rw);
    SDL_RWclose(rw);
    return saved && length > 0 &&
           statora::replaceFileBytes(path, buffer.data(), static_cast<size_t>(length)) == 0;
}

}  // namespace tunewell
