#include "skinart.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace skinart {

namespace {

constexpr int kSamples = 4;

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

Rgba mix(Rgba a, Rgba b, float t) {
    t = clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// The coverage of a rendered image's alpha, laid with its inked box centred
// on (cx, cy).
Mask fromRendered(int w, int h, SDL_Surface* image, float cx, float cy) {
    Mask mask(w, h);
    if (!image)
        return mask;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(image);
    if (!argb)
        return mask;
    const Uint32* pixels = static_cast<const Uint32*>(argb->pixels);
    int stride = argb->pitch / 4;
    int left = argb->w, right = -1, top = argb->h, bottom = -1;
    for (int y = 0; y < argb->h; ++y) {
        for (int x = 0; x < argb->w; ++x) {
            if (pixels[y * stride + x] >> 24) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right >= 0) {
        int ox = static_cast<int>(std::lround(cx - (left + right + 1) / 2.0f));
        int oy = static_cast<int>(std::lround(cy - (top + bottom + 1) / 2.0f));
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x) {
                int tx = x + ox, ty = y + oy;
                if (tx >= 0 && ty >= 0 && tx < w && ty < h)
                    mask.at(tx, ty) = (pixels[y * stride + x] >> 24) / 255.0f;
            }
        }
    }
    SDL_FreeSurface(argb);
    return mask;
}

// Signed distance from (x, y) to a rounded rectangle's edge (negative inside).
float roundRectDistance(float x, float y, float rx, float ry, float rw, float rh, float radius) {
    float hx = rw / 2, hy = rh / 2;
    float px = std::fabs(x - (rx + hx)) - (hx - radius);
    float py = std::fabs(y - (ry + hy)) - (hy - radius);
    float outside = std::hypot(std::max(px, 0.0f), std::max(py, 0.0f));
    return outside + std::min(std::max(px, py), 0.0f) - radius;
}

}  // namespace

Rgba rgb(unsigned hex, float alpha) {
    return {((hex >> 16) & 0xFF) / 255.0f, ((hex >> 8) & 0xFF) / 255.0f, (hex & 0xFF) / 255.0f, alpha};
}

Paint solid(Rgba c) {
    return [c](float, float) { return c; };
}

Paint linear(Rgba from, Rgba to, float x0, float y0, float x1, float y1) {
    float dx = x1 - x0, dy = y1 - y0;
    float length2 = dx * dx + dy * dy;
    return [=](float x, float y) {
        float t = length2 > 0 ? ((x - x0) * dx + (y - y0) * dy) / length2 : 0.0f;
        return mix(from, to, t);
    };
}

Paint radial(Rgba centre, Rgba edge, float cx, float cy, float r) {
    return [=](float x, float y) { return mix(centre, edge, std::hypot(x - cx, y - cy) / r); };
}

Mask::Mask(int w, int h) : w_(w), h_(h), a_(static_cast<size_t>(w) * h, 0.0f) {}

Mask Mask::shape(int w, int h, const std::function<bool(float x, float y)>& inside) {
    Mask mask(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx)
                    hits += inside(x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples);
            }
            mask.at(x, y) = static_cast<float>(hits) / (kSamples * kSamples);
        }
    }
    return mask;
}

Mask Mask::roundRect(int w, int h, float x, float y, float rw, float rh, float radius) {
    Mask mask(w, h);
    radius = std::min({radius, rw / 2, rh / 2});
    for (int py = 0; py < h; ++py) {
        for (int px = 0; px < w; ++px)
            mask.at(px, py) = clamp01(0.5f - roundRectDistance(px + 0.5f, py + 0.5f, x, y, rw, rh, radius));
    }
    return mask;
}

Mask Mask::circle(int w, int h, float cx, float cy, float r) {
    Mask mask(w, h);
    for (int py = 0; py < h; ++py) {
        for (int px = 0; px < w; ++px)
            mask.at(px, py) = clamp01(0.5f - (std::hypot(px + 0.5f - cx, py + 0.5f - cy) - r));
    }
    return mask;
}

Mask Mask::arc(int w, int h, float cx, float cy, float r0, float r1, float a0, float a1) {
    return shape(w, h, [=](float x, float y) {
        float d = std::hypot(x - cx, y - cy);
        if (d < r0 || d > r1)
            return false;
        float angle = std::atan2(x - cx, cy - y) * 180.0f / std::numbers::pi_v<float>;
        return angle >= a0 && angle <= a1;
    });
}

Mask Mask::glyph(int w, int h, TTF_Font* font, Uint32 codePoint, float cx, float cy) {
    if (!font)
        return Mask(w, h);
    return fromRendered(w, h, TTF_RenderGlyph32_Blended(font, codePoint, SDL_Color{255, 255, 255, 255}), cx,
                        cy);
}

Mask Mask::text(int w, int h, TTF_Font* font, const std::string& utf8, float cx, float cy) {
    if (!font)
        return Mask(w, h);
    return fromRendered(w, h, TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255}), cx,
                        cy);
}

Mask Mask::minus(const Mask& other) const {
    Mask out(w_, h_);
    for (size_t i = 0; i < a_.size(); ++i) out.a_[i] = clamp01(a_[i] - other.a_[i]);
    return out;
}

Mask Mask::plus(const Mask& other) const {
    Mask out(w_, h_);
    for (size_t i = 0; i < a_.size(); ++i) out.a_[i] = clamp01(a_[i] + other.a_[i]);
    return out;
}

Mask Mask::times(const Mask& other) const {
    Mask out(w_, h_);
    for (size_t i = 0; i < a_.size(); ++i) out.a_[i] = a_[i] * other.a_[i];
    return out;
}

Mask Mask::blurred(int radius) const {
    Mask out = *this;
    if (radius <= 0)
        return out;
    std::vector<float> line;
    auto pass = [&](bool horizontal) {
        int n = horizontal ? w_ : h_, lines = horizontal ? h_ : w_;
        line.resize(static_cast<size_t>(n));
        for (int l = 0; l < lines; ++l) {
            auto cell = [&](int i) -> float& { return horizontal ? out.at(i, l) : out.at(l, i); };
            for (int i = 0; i < n; ++i) line[i] = cell(i);
            float sum = 0;
            for (int i = -radius; i <= radius; ++i) sum += (i >= 0 && i < n) ? line[i] : 0.0f;
            for (int i = 0; i < n; ++i) {
                cell(i) = sum / (2 * radius + 1);
                int leave = i - radius, enter = i + radius + 1;
                sum += (enter < n ? line[enter] : 0.0f) - (leave >= 0 ? line[leave] : 0.0f);
            }
        }
    };
    for (int i = 0; i < 3; ++i) {
        pass(true);
        pass(false);
    }
    return out;
}

Mask Mask::moved(int dx, int dy) const {
    Mask out(w_, h_);
    for (int y = 0; y < h_; ++y) {
        for (int x = 0; x < w_; ++x) {
            int sx = x - dx, sy = y - dy;
            if (sx >= 0 && sy >= 0 && sx < w_ && sy < h_)
                out.at(x, y) = at(sx, sy);
        }
    }
    return out;
}

Canvas::Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h) {}

void Canvas::paint(const Mask& mask, const Paint& paint, float opacity) {
    int w = std::min(w_, mask.width()), h = std::min(h_, mask.height());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float cover = mask.at(x, y) * opacity;
            if (cover <= 0)
                continue;
            Rgba src = paint(x + 0.5f, y + 0.5f);
            float sa = clamp01(src.a * cover);
            Rgba& dst = px_[static_cast<size_t>(y) * w_ + x];
            float oa = sa + dst.a * (1 - sa);
            if (oa <= 0)
                continue;
            dst.r = (src.r * sa + dst.r * dst.a * (1 - sa)) / oa;
            dst.g = (src.g * sa + dst.g * dst.a * (1 - sa)) / oa;
            dst.b = (src.b * sa + dst.b * dst.a * (1 - sa)) / oa;
            dst.a = oa;
        }
    }
}

void Canvas::fill(const Paint& paint, float opacity) {
    Mask all(w_, h_);
    for (int y = 0; y < h_; ++y) {
        for (int x = 0; x < w_; ++x) all.at(x, y) = 1.0f;
    }
    this->paint(all, paint, opacity);
}

SDL_Surface* Canvas::image() const {
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!image)
        return nullptr;
    // Ordered dithering keeps the dark gradients free of bands.
    static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    auto byte = [](float v, float offset) {
        return static_cast<Uint32>(std::clamp(std::lround(clamp01(v) * 255.0f + offset), 0L, 255L));
    };
    for (int y = 0; y < h_; ++y) {
        Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(image->pixels) + y * image->pitch);
        for (int x = 0; x < w_; ++x) {
            const Rgba& c = px_[static_cast<size_t>(y) * w_ + x];
            float offset = (kBayer[y % 4][x % 4] - 7.5f) / 16.0f;
            row[x] =
                byte(c.a, 0) << 24 | byte(c.r, offset) << 16 | byte(c.g, offset) << 8 | byte(c.b, offset);
        }
    }
    return image;
}

Fonts::Fonts(std::string iconFile, std::string letterFile)
    : iconFile_(std::move(iconFile)), letterFile_(std::move(letterFile)) {}

Fonts::~Fonts() {
    for (auto& entry : open_) TTF_CloseFont(entry.second);
}

TTF_Font* Fonts::icons(int px) {
    return open(iconFile_, px);
}

TTF_Font* Fonts::letters(int px) {
    return open(letterFile_, px);
}

TTF_Font* Fonts::open(const std::string& file, int px) {
    std::string key = file + "@" + std::to_string(px);
    for (auto& entry : open_) {
        if (entry.first == key)
            return entry.second;
    }
    TTF_Font* font = TTF_OpenFont(file.c_str(), px);
    if (font)
        open_.emplace_back(key, font);
    return font;
}

}  // namespace skinart
