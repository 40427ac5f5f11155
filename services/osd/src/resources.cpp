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
