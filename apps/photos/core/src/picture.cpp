#include "mediaview/picture.h"

#include <SDL2/SDL_image.h>
#include <statora/logger.h>
#include <statora/regularfile.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "mediaview/thumbs.h"

namespace {

// How much of a file the header readers look at.
constexpr size_t kHeaderBytes = 4096;

struct Header {
    int fd;
    const unsigned char* bytes;
    size_t size;

    bool has(size_t offset, std::string_view magic) const {
        return offset + magic.size() <= size && memcmp(bytes + offset, magic.data(), magic.size()) == 0;
    }
    uint32_t le16(size_t at) const { return bytes[at] | bytes[at + 1] << 8; }
    uint32_t be16(size_t at) const { return bytes[at] << 8 | bytes[at + 1]; }
    uint32_t le24(size_t at) const { return le16(at) | static_cast<uint32_t>(bytes[at + 2]) << 16; }
    uint32_t be32(size_t at) const { return be16(at) << 16 | be16(at + 2); }
};

bool sized(long long w, long long h, int& width, int& height) {
    if (w <= 0 || h <= 0 || w > INT32_MAX || h > INT32_MAX)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool webpSize(const Header& hd, int& w, int& h) {
    if (!hd.has(0, "RIFF") || !hd.has(8, "WEBP"))
        return false;
    if (hd.has(12, "VP8 ") && hd.size >= 30 && hd.bytes[23] == 0x9d && hd.bytes[24] == 0x01 &&
        hd.bytes[25] == 0x2a)
        return sized(hd.le16(26) & 0x3fff, hd.le16(28) & 0x3fff, w, h);
    if (hd.has(12, "VP8L") && hd.size >= 25 && hd.bytes[20] == 0x2f) {
        uint32_t bits = hd.le16(21) | static_cast<uint32_t>(hd.le16(23)) << 16;
        return sized((bits & 0x3fff) + 1, ((bits >> 14) & 0x3fff) + 1, w, h);
    }
    if (hd.has(12, "VP8X") && hd.size >= 30)
        return sized(static_cast<long long>(hd.le24(24)) + 1, static_cast<long long>(hd.le24(27)) + 1, w, h);
    return false;
}

bool pngSize(const Header& hd, int& w, int& h) {
    return hd.has(0, "\x89PNG\r\n\x1a\n") && hd.has(12, "IHDR") && hd.size >= 24 &&
           sized(hd.be32(16), hd.be32(20), w, h);
}

bool gifSize(const Header& hd, int& w, int& h) {
    return (hd.has(0, "GIF87a") || hd.has(0, "GIF89a")) && hd.size >= 10 &&
           sized(hd.le16(6), hd.le16(8), w, h);
}

bool bmpSize(const Header& hd, int& w, int& h) {
    if (!hd.has(0, "BM") || hd.size < 26)
        return false;
    uint32_t info = hd.le16(14) | hd.le16(16) << 16;
    if (info == 12)
        return sized(hd.le16(18), hd.le16(20), w, h);
    auto width = static_cast<int32_t>(hd.le16(18) | hd.le16(20) << 16);
    auto height = static_cast<int32_t>(hd.le16(22) | hd.le16(24) << 16);
    return sized(width, height < 0 ? -static_cast<long long>(height) : height, w, h);
}

// The frame header of a JPEG, wherever its segments put it.
bool jpegSize(const Header& hd, int& w, int& h) {
    if (!hd.has(0, "\xff\xd8\xff"))
        return false;
    off_t at = 2;
    for (int segments = 0; segments < 1000; ++segments) {
        unsigned char mark[9];
        if (pread(hd.fd, mark, sizeof mark, at) < 4 || mark[0] != 0xff)
            return false;
        int marker = mark[1];
        if (marker == 0xff) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xd8 || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {
            at += 2;
            continue;
        }
        if (marker == 0xd9 || marker == 0xda)  // the end, or data before any frame
            return false;
        int length = mark[2] << 8 | mark[3];
        if (marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc)
            return length >= 7 && sized(mark[7] << 8 | mark[8], mark[5] << 8 | mark[6], w, h);
        if (length < 2)
            return false;
        at += 2 + length;
    }
    return false;
}

bool tiffSize(const Header& hd, int& w, int& h) {
    bool little = hd.has(0, std::string_view("II*\0", 4));
    if (!little && !hd.has(0, std::string_view("MM\0*", 4)))
        return false;
    auto u16 = [little](const unsigned char* p) { return little ? p[0] | p[1] << 8 : p[0] << 8 | p[1]; };
    auto u32 = [&](const unsigned char* p) {
        return little ? static_cast<uint32_t>(u16(p)) | static_cast<uint32_t>(u16(p + 2)) << 16
                      : static_cast<uint32_t>(u16(p)) << 16 | static_cast<uint32_t>(u16(p + 2));
    };
    if (hd.size < 8)
        return false;
    // The first directory may lie anywhere in the file.
    unsigned char entries[2 + 12 * 64];
    ssize_t got = pread(hd.fd, entries, sizeof entries, u32(hd.bytes + 4));
    if (got < 2)
        return false;
    int count = std::min<int>(u16(entries), static_cast<int>((got - 2) / 12));
    long long width = 0, height = 0;
    for (int i = 0; i < count; ++i) {
        const unsigned char* entry = entries + 2 + 12 * i;
        int tag = u16(entry), type = u16(entry + 2);
        long long value = type == 3 ? u16(entry + 8) : type == 4 ? u32(entry + 8) : 0;
        if (tag == 256)
            width = value;
        else if (tag == 257)
            height = value;
    }
    return sized(width, height, w, h);
}

bool pcxSize(const Header& hd, int& w, int& h) {
    if (hd.size < 12 || hd.bytes[0] != 0x0a || hd.bytes[1] > 5 || hd.bytes[2] != 1)
        return false;
    return sized(static_cast<long long>(hd.le16(8)) - hd.le16(4) + 1,
                 static_cast<long long>(hd.le16(10)) - hd.le16(6) + 1, w, h);
}

bool xcfSize(const Header& hd, int& w, int& h) {
    if (!hd.has(0, "gimp xcf ") || hd.size < 22)
        return false;
    return sized(hd.be32(14), hd.be32(18), w, h);
}

bool ilbmSize(const Header& hd, int& w, int& h) {
    if (!hd.has(0, "FORM") || !(hd.has(8, "ILBM") || hd.has(8, "PBM ")))
        return false;
    for (size_t at = 12; at + 12 <= hd.size;) {
        uint32_t length = hd.be32(at + 4);
        if (hd.has(at, "BMHD"))
            return sized(hd.be16(at + 8), hd.be16(at + 10), w, h);
        if (length > hd.size)
            break;
        at += 8 + length + (length & 1);
    }
    return false;
}

bool qoiSize(const Header& hd, int& w, int& h) {
    return hd.has(0, "qoif") && hd.size >= 12 && sized(hd.be32(4), hd.be32(8), w, h);
}

// The decimal numbers of a text header, skipping blanks and # comments.
bool headerNumbers(const Header& hd, size_t at, long long* numbers, int n) {
    for (int i = 0; i < n; ++i) {
        for (;;) {
            while (at < hd.size && isspace(hd.bytes[at])) ++at;
            if (at < hd.size && hd.bytes[at] == '#') {
                while (at < hd.size && hd.bytes[at] != '\n') ++at;
                continue;
            }
            break;
        }
        if (at >= hd.size || !isdigit(hd.bytes[at]))
            return false;
        long long value = 0;
        while (at < hd.size && isdigit(hd.bytes[at]) && value < INT32_MAX)
            value = value * 10 + (hd.bytes[at++] - '0');
        numbers[i] = value;
    }
    return true;
}

bool pnmSize(const Header& hd, int& w, int& h) {
    long long n[2];
    if (hd.size > 2 && hd.bytes[0] == 'P' && hd.bytes[1] >= '1' && hd.bytes[1] <= '6' && isspace(hd.bytes[2]))
        return headerNumbers(hd, 2, n, 2) && sized(n[0], n[1], w, h);
    if (hd.has(0, "P7 332"))  // an XV thumbnail
        return headerNumbers(hd, 6, n, 2) && sized(n[0], n[1], w, h);
    return false;
}

bool xpmSize(const Header& hd, int& w, int& h) {
    if (!hd.has(0, "/* XPM */"))
        return false;
    const void* quote = memchr(hd.bytes, '"', hd.size);
    long long n[2];
    return quote && headerNumbers(hd, static_cast<const unsigned char*>(quote) - hd.bytes + 1, n, 2) &&
           sized(n[0], n[1], w, h);
}

// An SVG length in pixels at 96 dots an inch; 0 when it is none (or a
// percentage).
double svgLength(std::string_view value) {
    std::string text(value);
    char* end = nullptr;
    double number = strtod(text.c_str(), &end);
    std::string_view unit(end);
    const struct {
        const char* unit;
        double pixels;
    } kUnits[] = {{"", 1},           {"px", 1},         {"pt", 96.0 / 72}, {"pc", 16},
                  {"mm", 96 / 25.4}, {"cm", 96 / 2.54}, {"in", 96}};
    for (const auto& u : kUnits)
        if (unit == u.unit && number > 0)
            return number * u.pixels;
    return 0;
}

// The value of attribute name in the element text, or "".
std::string_view svgAttribute(std::string_view element, std::string_view name) {
    for (size_t at = element.find(name); at != std::string_view::npos; at = element.find(name, at + 1)) {
        if (at == 0 || !isspace(static_cast<unsigned char>(element[at - 1])))
            continue;
        size_t eq = at + name.size();
        while (eq < element.size() && isspace(static_cast<unsigned char>(element[eq]))) ++eq;
        if (eq + 1 >= element.size() || element[eq] != '=')
            continue;
        size_t open = eq + 1;
        while (open < element.size() && isspace(static_cast<unsigned char>(element[open]))) ++open;
        if (open >= element.size() || (element[open] != '"' && element[open] != '\''))
            continue;
        size_t close = element.find(element[open], open + 1);
        if (close == std::string_view::npos)
            return {};
        return element.substr(open + 1, close - open - 1);
    }
    return {};
}

// An XML text (after an optional byte-order mark and blanks) with an svg
// element near its start.
bool isSvg(const Header& hd) {
    size_t at = hd.has(0, "\xef\xbb\xbf") ? 3 : 0;
    while (at < hd.size && isspace(hd.bytes[at])) ++at;
    return at < hd.size && hd.bytes[at] == '<' &&
           std::string_view(reinterpret_cast<const char*>(hd.bytes), hd.size).find("<svg") !=
               std::string_view::npos;
}

bool svgSize(const Header& hd, int& w, int& h) {
    if (!isSvg(hd))
        return false;
    std::string_view text(reinterpret_cast<const char*>(hd.bytes), hd.size);
    size_t start = text.find("<svg");
    if (start == std::string_view::npos)
        return false;
    size_t end = text.find('>', start);
    std::string_view element = text.substr(start, end == std::string_view::npos ? text.npos : end - start);
    double width = svgLength(svgAttribute(element, "width"));
    double height = svgLength(svgAttribute(element, "height"));
    if (width <= 0 || height <= 0) {
        double box[4] = {};
        std::string viewBox(svgAttribute(element, "viewBox"));
        if (sscanf(viewBox.c_str(), "%lf%*[ ,]%lf%*[ ,]%lf%*[ ,]%lf", &box[0], &box[1], &box[2], &box[3]) !=
            4)
            return false;
        width = box[2];
        height = box[3];
    }
    return width < 1e9 && height < 1e9 &&
           sized(static_cast<long long>(width + 0.5), static_cast<long long>(height + 0.5), w, h);
}

bool ownSize(const Header& hd, int& w, int& h) {
    for (bool (*probe)(const Header&, int&, int&) :
         {pngSize, jpegSize, gifSize, bmpSize, webpSize, tiffSize, xcfSize, ilbmSize, qoiSize, pnmSize,
          xpmSize, pcxSize, svgSize}) {
        if (probe(hd, w, h))
            return true;
    }
    return false;
}

bool overBudget(long long w, long long h) {
    return w * h > kPicturePixelBudget;
}

struct OpenPicture {
    int fd = -1;
    unsigned char header[kHeaderBytes];
    size_t size = 0;

    explicit OpenPicture(const std::string& path) {
        fd = statora::openRegularFile(path.c_str());
        if (fd < 0)
            return;
        ssize_t got = pread(fd, header, sizeof header, 0);
        size = got > 0 ? static_cast<size_t>(got) : 0;
    }
    ~OpenPicture() {
        if (fd >= 0)
            close(fd);
    }
    Header view() const { return {fd, header, size}; }

    bool probe(int& w, int& h) const {
        if (fd < 0)
            return false;
        Header hd = view();
        if (ownSize(hd, w, h))
            return true;
        int copy = dup(fd);
        FILE* file = copy >= 0 ? fdopen(copy, "rb") : nullptr;
        if (!file) {
            if (copy >= 0)
                close(copy);
            return false;
        }
        int components = 0;
        bool known = stbi_info_from_file(file, &w, &h, &components) == 1 && w > 0 && h > 0;
        fclose(file);
        return known;
    }
};

}  // namespace

bool probePictureSize(const std::string& path, int& width, int& height) {
    OpenPicture picture(path);
    return picture.probe(width, height);
}

SDL_Surface* decodePicture(const std::string& path) {
    tprintf("IMG_Load %s\n", path.c_str());
    OpenPicture picture(path);
    if (picture.fd < 0)
        return nullptr;
    int w = 0, h = 0;
    bool known = picture.probe(w, h);
    bool vector = isSvg(picture.view());
    if (known && !vector && overBudget(w, h)) {
        tprintf("%s declares %dx%d pixels, more than a picture may have\n", path.c_str(), w, h);
        return nullptr;
    }
    // The file already opened is the one decoded.
    int copy = dup(picture.fd);
    FILE* file = copy >= 0 ? fdopen(copy, "rb") : nullptr;
    SDL_RWops* source = file ? SDL_RWFromFP(file, SDL_TRUE) : nullptr;
    if (!source) {
        if (file)
            fclose(file);
        else if (copy >= 0)
            close(copy);
        return nullptr;
    }
    SDL_Surface* surface = nullptr;
    if (vector) {
        // Drawn at its own size, within the texture limit; without a size of
        // its own, at the limit's width.
        int limit = textureLimit();
        int sw = limit, sh = 0;
        if (known && (w > limit || h > limit))
            getScaledSizeKeepRatio(w, h, limit, limit, sw, sh);
        else if (known)
            sw = w, sh = h;
        surface = IMG_LoadSizedSVG_RW(source, sw, sh);
        SDL_RWclose(source);
    } else {
        size_t dot = path.rfind('.');
        std::string type = dot == std::string::npos ? "" : path.substr(dot + 1);
        surface = IMG_LoadTyped_RW(source, 1, type.c_str());
    }
    if (!surface) {
        tprintf("IMG_Load %s fail: %s\n", path.c_str(), IMG_GetError());
        return nullptr;
    }
    if (overBudget(surface->w, surface->h)) {
        tprintf("%s holds %dx%d pixels, more than a picture may have\n", path.c_str(), surface->w,
                surface->h);
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}
