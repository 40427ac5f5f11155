#include "resources.h"

#include <SDL2/SDL_image.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "statora/logger.h"
#include "statora/regularfile.h"

namespace veilpane {
namespace {

// A regular file as an SDL stream that closes it, or null.
SDL_RWops* openStream(const char* path) {
    if (!path || !*path)
        return nullptr;
    int fd = statora::openRegularFile(path);
    if (fd < 0)
        return nullptr;
    FILE* file = fdopen(fd, "rb");
    if (!file) {
        close(fd);
        return nullptr;
    }
    SDL_RWops* stream = SDL_RWFromFP(file, SDL_TRUE);
    if (!stream)
        fclose(file);
    return stream;
}

// Four pixels at a time in 16-bit lanes (two pixels per vector), in the
// compiler's portable vectors: SSE2 on the host, NEON on the device.
typedef uint8_t Bytes16 __attribute__((vector_size(16)));
typedef uint16_t Lanes8 __attribute__((vector_size(16)));

// Each channel mixed by the pixel's alpha a: (s x a + d x (255 - a) + 255)
// / 256, which is s for an alpha of 255 and d for 0; the alpha channel
// mixes 255 in, so that it becomes a + d x (255 - a) / 255. The sum is
// below 65536, so it comes out right in 16-bit lanes written as
// d x 255 + (s - d) x a, whatever wraps on the way: one multiply a lane.
Lanes8 mix(Lanes8 s, Lanes8 d) {
    const Lanes8 alphaLanes = {0, 0, 0, 255, 0, 0, 0, 255};
    const Lanes8 a = __builtin_shufflevector(s, s, 3, 3, 3, 3, 7, 7, 7, 7);
    return ((d << 8) - d + ((s | alphaLanes) - d) * a + 255) >> 8;
}

unsigned mixByte(unsigned s, unsigned d, unsigned a) {
    return (s * a + d * (255 - a) + 255) >> 8;
}

// n source pixels mixed over n destination pixels by the source's alpha
// (on x86 hosts a copy for AVX2 is chosen at run time where it runs).
#if defined(__x86_64__)
__attribute__((target_clones("avx2", "default")))
#endif
void blendRow(uint32_t* __restrict dst, const uint32_t* __restrict src, int n) {
    const Bytes16 zero = {};
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        // Most of a picture is wholly opaque or wholly clear.
        const uint32_t all = src[i] & src[i + 1] & src[i + 2] & src[i + 3];
        const uint32_t any = src[i] | src[i + 1] | src[i + 2] | src[i + 3];
        if (all >> 24 == 0xFF) {
            memcpy(dst + i, src + i, 16);
            continue;
        }
        if (any >> 24 == 0)
            continue;
        Bytes16 s, d;
        memcpy(&s, src + i, sizeof s);
        memcpy(&d, dst + i, sizeof d);
        // Bytes widened to 16 bits by interleaving them with zeros.
        const Lanes8 lowS =
            (Lanes8)__builtin_shufflevector(s, zero, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
        const Lanes8 highS = (Lanes8)__builtin_shufflevector(s, zero, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28,
                                                             13, 29, 14, 30, 15, 31);
        const Lanes8 lowD =
            (Lanes8)__builtin_shufflevector(d, zero, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
        const Lanes8 highD = (Lanes8)__builtin_shufflevector(d, zero, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28,
                                                             13, 29, 14, 30, 15, 31);
        const Bytes16 low = (Bytes16)mix(lowS, lowD), high = (Bytes16)mix(highS, highD);
        // Every lane is at most 255 now: its low byte.
        const Bytes16 out =
            __builtin_shufflevector(low, high, 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
        memcpy(dst + i, &out, sizeof out);
    }
    for (; i < n; ++i) {
        const uint32_t sp = src[i], dp = dst[i], a = sp >> 24;
        dst[i] = mixByte(sp & 0xFF, dp & 0xFF, a) | mixByte(sp >> 8 & 0xFF, dp >> 8 & 0xFF, a) << 8 |
                 mixByte(sp >> 16 & 0xFF, dp >> 16 & 0xFF, a) << 16 | mixByte(255, dp >> 24, a) << 24;
    }
}

}  // namespace

SDL_Surface* osd_load_picture(const char* path) {
    SDL_RWops* stream = openStream(path);
    if (!stream)
        return nullptr;
    SDL_Surface* loaded = IMG_Load_RW(stream, 1);
    if (!loaded)
        return nullptr;
    SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (picture)
        SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_BLEND);
    return picture;
}

TTF_Font* osd_load_font(const char* path, int size) {
    SDL_RWops* stream = openStream(path);
    return stream ? TTF_OpenFontRW(stream, 1, size) : nullptr;
}

SDL_Surface* osd_ui_load_pic(const char* theme, const char* name) {
    SDL_Surface* picture = nullptr;
    if (theme && theme[0] == '/') {
        std::string path = std::string(theme) + "/" + name;
        tprintf("osd_ui_load_pic load %s\n", path.c_str());
        picture = osd_load_picture(path.c_str());
    }
    if (!picture) {
        tprintf("osd_ui_load_pic load %s\n", name);
        picture = osd_load_picture(name);
    }
    if (picture)
        tprintf("osd_ui_load_pic: %s=%p\n", name, static_cast<void*>(picture));
    else
        tprintf("osd_ui_load_pic failed: %s\n", name);
    return picture;
}

void osd_blend(SDL_Surface* picture, const SDL_Rect* part, SDL_Surface* target, int x, int y) {
    if (!picture || !target)
        return;
    if (picture->format->format != SDL_PIXELFORMAT_ARGB8888 ||
        target->format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_MUSTLOCK(picture) || SDL_MUSTLOCK(target)) {
        SDL_Rect at{x, y, 0, 0};
        SDL_BlitSurface(picture, part, target, &at);
        return;
    }
    SDL_Rect from{0, 0, picture->w, picture->h};
    if (part && !SDL_IntersectRect(part, &from, &from))
        return;
    // The part's place on the target, cut to the target's edges.
    const SDL_Rect place{x, y, from.w, from.h}, bounds{0, 0, target->w, target->h};
    SDL_Rect to;
    if (!SDL_IntersectRect(&place, &bounds, &to))
        return;
    from.x += to.x - x;
    from.y += to.y - y;
    for (int row = 0; row < to.h; ++row) {
        const auto* s =
            reinterpret_cast<const uint32_t*>(static_cast<const char*>(picture->pixels) +
                                              static_cast<size_t>(from.y + row) * picture->pitch) +
            from.x;
        auto* d = reinterpret_cast<uint32_t*>(static_cast<char*>(target->pixels) +
                                              static_cast<size_t>(to.y + row) * target->pitch) +
                  to.x;
        blendRow(d, s, to.w);
    }
}

SDL_Surface* osd_make_canvas(void* pixels) {
    SDL_Surface* canvas =
        pixels ? SDL_CreateRGBSurfaceFrom(pixels, 1280, 720, 32, 1280 * 4, 0xFF0000, 0xFF00, 0xFF, 0xFF000000)
               : SDL_CreateRGBSurface(0, 1280, 720, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
    if (!canvas)
        return nullptr;
    SDL_FillRect(canvas, nullptr, 0);
    return canvas;
}

SDL_Surface* osd_render_text(TTF_Font* font, const char* text, SDL_Color color, int maxWidth) {
    if (!font || !text || !*text)
        return nullptr;
    std::string shown = text;
    int width = 0;
    if (TTF_SizeUTF8(font, shown.c_str(), &width, nullptr) == 0 && width > maxWidth) {
        // The longest start, ending at a character's end, that fits.
        auto startOfCharacter = [&](size_t at) {
            while (at > 0 && at < shown.size() && (static_cast<unsigned char>(shown[at]) & 0xC0) == 0x80)
                --at;
            return at;
        };
        size_t fits = 0, over = shown.size();
        while (over - fits > 1) {
            size_t middle = startOfCharacter(fits + (over - fits) / 2);
            if (middle <= fits)
                middle = fits + 1;
            std::string part = shown.substr(0, middle);
            if (TTF_SizeUTF8(font, part.c_str(), &width, nullptr) == 0 && width <= maxWidth)
                fits = middle;
            else
                over = middle;
        }
        shown.resize(startOfCharacter(fits));
    }
    if (shown.empty())
        return nullptr;
    return TTF_RenderUTF8_Blended(font, shown.c_str(), color);
}

void osd_copy_text(char* field, size_t size, const char* text) {
    size_t n = strnlen(text, size);
    if (n >= size) {
        // Cut before the character that does not fit whole (a UTF-8
        // character has at most three bytes after its first).
        n = size - 1;
        size_t start = n;
        while (start > 0 && n - start < 3 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
            --start;
        if ((static_cast<unsigned char>(text[start]) & 0xC0) != 0x80)
            n = start;
    }
    memcpy(field, text, n);
    field[n] = '\0';
}

}  // namespace veilpane
