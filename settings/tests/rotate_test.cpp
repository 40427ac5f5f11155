#include "statora/rotate.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int kW = ROTATE_FRAME_WIDTH;
constexpr int kH = ROTATE_FRAME_HEIGHT;

// A frame whose every pixel holds its own index.
std::vector<uint32_t> indexFrame() {
    std::vector<uint32_t> f(ROTATE_FRAME_PIXELS);
    for (int k = 0; k < ROTATE_FRAME_PIXELS; ++k) f[k] = static_cast<uint32_t>(k) + 1000;
    return f;
}

uint32_t at(const std::vector<uint32_t>& frame, int row, int col, int width) {
    return frame[row * width + col];
}

// Tables are process-wide: this runs before any test builds one (each test
// also runs in a process of its own under CTest).
TEST(FrameRotation, UnbuiltTablesCopySourcePixelZero) {
    auto src = indexFrame();
    std::vector<uint32_t> dst(ROTATE_FRAME_PIXELS, 7);
    rotate_surface(src.data(), dst.data());
    EXPECT_EQ(std::count(dst.begin(), dst.end(), src[0]), ROTATE_FRAME_PIXELS);
    std::fill(dst.begin(), dst.end(), 7);
    rotate_surface_n90(src.data(), dst.data());
    EXPECT_EQ(std::count(dst.begin(), dst.end(), src[0]), ROTATE_FRAME_PIXELS);
}

struct FrameCase {
    const char* name;
    void (*build)();
    void (*rotate)(const uint32_t*, uint32_t*);
    // The source (row, column) shown at output (row, column); the output is
    // 720 wide and 1280 tall.
    std::pair<int, int> (*sourceOf)(int row, int col);
    std::vector<std::pair<int, std::pair<int, int>>> corners;  // output index, source pixel
};

TEST(FrameRotation, QuarterTurns) {
    const FrameCase cases[] = {
        {"clockwise",
         make_menu_rotate_table_n90,
         rotate_surface_n90,
         [](int r, int c) {
             return std::pair{kH - 1 - c, r};
         },
         {{719, {0, 0}}, {0, {719, 0}}, {ROTATE_FRAME_PIXELS - 1, {0, 1279}}}},
        {"counter-clockwise",
         make_menu_rotate_table90,
         rotate_surface,
         [](int r, int c) {
             return std::pair{c, kW - 1 - r};
         },
         {{0, {0, 1279}}, {719, {719, 1279}}, {ROTATE_FRAME_PIXELS - 720, {0, 0}}}},
    };
    const auto src = indexFrame();
    for (const auto& fc : cases) {
        SCOPED_TRACE(fc.name);
        fc.build();
        fc.build();  // building again gives the same table
        std::vector<uint32_t> dst(ROTATE_FRAME_PIXELS);
        fc.rotate(src.data(), dst.data());
        for (const auto& [index, from] : fc.corners)
            EXPECT_EQ(dst[index], at(src, from.first, from.second, kW));
        int wrong = 0;
        for (int r = 0; r < kW; ++r) {
            for (int c = 0; c < kH; ++c) {
                auto [sr, sc] = fc.sourceOf(r, c);
                wrong += at(dst, r, c, kH) != at(src, sr, sc, kW);
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

uint16_t& pixel(SDL_Surface* s, int x, int y) {
    return reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x];
}

// A w x h RGB565 surface over a buffer with `pitch` bytes a row, each pixel
// numbered from its position.
struct Source {
    std::vector<uint8_t> buffer;
    Surface surface;
    Source(int w, int h, int pitch, Uint32 r = 0xF800, Uint32 g = 0x07E0, Uint32 b = 0x001F, Uint32 a = 0)
        : buffer(static_cast<size_t>(pitch) * h, 0xEE),
          surface(SDL_CreateRGBSurfaceFrom(buffer.data(), w, h, 16, pitch, r, g, b, a)) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) pixel(surface.get(), x, y) = static_cast<uint16_t>(100 * y + x + 1);
        }
    }
};

// The source pixel shown at (dx, dy) of the result of `turns` on a w x h
// surface.
std::pair<int, int> sourceAt(int turns, int dx, int dy, int w, int h) {
    switch (turns) {
        case 1:
            return {dy, h - 1 - dx};
        case 2:
            return {w - 1 - dx, h - 1 - dy};
        case 3:
            return {w - 1 - dy, dx};
        default:
            return {dx, dy};
    }
}

TEST(SurfaceRotation, OddSizedSurfaceWithPaddedPitch) {
    const int w = 3, h = 5;
    Source src(w, h, 16);
    for (int turns : {0, 1, 2, 3, 4, 5, -1, -2, -7}) {
        SCOPED_TRACE(turns);
        const int t = ((turns % 4) + 4) % 4;
        Surface out(rotateSurface90Degrees(src.surface.get(), turns));
        ASSERT_TRUE(out);
        EXPECT_EQ(out->w, t % 2 ? h : w);
        EXPECT_EQ(out->h, t % 2 ? w : h);
        EXPECT_EQ(out->format->BitsPerPixel, 16);
        for (int dy = 0; dy < out->h; ++dy) {
            for (int dx = 0; dx < out->w; ++dx) {
                auto [x, y] = sourceAt(t, dx, dy, w, h);
                EXPECT_EQ(pixel(out.get(), dx, dy), pixel(src.surface.get(), x, y)) << dx << "," << dy;
            }
        }
        // Corners: the source's top-left lands top-left, top-right,
        // bottom-right and bottom-left for 0 to 3 turns.
        const int right = out->w - 1, bottom = out->h - 1;
        const std::pair<int, int> topLeft[] = {{0, 0}, {right, 0}, {right, bottom}, {0, bottom}};
        EXPECT_EQ(pixel(out.get(), topLeft[t].first, topLeft[t].second), pixel(src.surface.get(), 0, 0));
    }
}

TEST(SurfaceRotation, QuarterTurnOfFourByTwo) {
    Source src(4, 2, 8);
    Surface out(rotateSurface90Degrees(src.surface.get(), 1));
    ASSERT_TRUE(out);
    EXPECT_EQ(out->w, 2);
    EXPECT_EQ(out->h, 4);
    // Top row: the source's left column read from bottom to top.
    EXPECT_EQ(pixel(out.get(), 0, 0), pixel(src.surface.get(), 0, 1));
    EXPECT_EQ(pixel(out.get(), 1, 0), pixel(src.surface.get(), 0, 0));
}

TEST(SurfaceRotation, KeepsColourMasks) {
    Source src(3, 2, 6, 0xF000, 0x0F00, 0x00F0, 0x000F);
    Surface out(rotateSurface90Degrees(src.surface.get(), 2));
    ASSERT_TRUE(out);
    EXPECT_EQ(out->format->Rmask, 0xF000u);
    EXPECT_EQ(out->format->Gmask, 0x0F00u);
    EXPECT_EQ(out->format->Bmask, 0x00F0u);
    EXPECT_EQ(out->format->Amask, 0x000Fu);
}

TEST(SurfaceRotation, LocksSurfacesThatNeedIt) {
    Surface src(SDL_CreateRGBSurface(0, 3, 2, 16, 0xF800, 0x07E0, 0x001F, 0));
    ASSERT_TRUE(src);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) pixel(src.get(), x, y) = static_cast<uint16_t>(0x1111 * (y * 3 + x + 1));
    }
    // A run-length encoded surface must be locked to reach its pixels.
    SDL_SetColorKey(src.get(), SDL_TRUE, 0);
    ASSERT_EQ(SDL_SetSurfaceRLE(src.get(), 1), 0);
    Surface scratch(SDL_CreateRGBSurface(0, 3, 2, 16, 0xF800, 0x07E0, 0x001F, 0));
    ASSERT_EQ(SDL_BlitSurface(src.get(), nullptr, scratch.get(), nullptr), 0);
    ASSERT_TRUE(SDL_MUSTLOCK(src.get()));

    Surface out(rotateSurface90Degrees(src.get(), 3));
    ASSERT_TRUE(out);
    EXPECT_EQ(src->locked, 0);
    EXPECT_EQ(pixel(out.get(), 0, 0), 0x3333);  // source (2, 0)
    EXPECT_EQ(pixel(out.get(), 1, 2), 0x4444);  // source (0, 1)
}

TEST(SurfaceRotation, RefusesMissingAndNon16BitSurfaces) {
    EXPECT_EQ(rotateSurface90Degrees(nullptr, 1), nullptr);
    Surface wide(SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 32, SDL_PIXELFORMAT_ARGB8888));
    ASSERT_TRUE(wide);
    EXPECT_EQ(rotateSurface90Degrees(wide.get(), 1), nullptr);
}

}  // namespace
