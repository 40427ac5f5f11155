#include "turn.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Surface {
    SDL_Surface* s;
    explicit Surface(SDL_Surface* surface) : s(surface) {}
    ~Surface() { SDL_FreeSurface(s); }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
};

Uint16 pixel(SDL_Surface* s, int x, int y) {
    return reinterpret_cast<const Uint16*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x];
}

// Rows of the surface, top first.
std::vector<std::vector<int>> rows(SDL_Surface* s) {
    std::vector<std::vector<int>> out(s->h);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) out[y].push_back(pixel(s, x, y));
    return out;
}

TEST(QuarterTurn, FourByTwo) {
    Surface source(SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 2, 16, 0xf800, 0x07e0, 0x001f, 0));
    ASSERT_TRUE(source.s);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            reinterpret_cast<Uint16*>(static_cast<Uint8*>(source.s->pixels) + y * source.s->pitch)[x] =
                static_cast<Uint16>(1 + x + 4 * y);
    const std::vector<std::vector<int>> same = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    const std::vector<std::vector<int>> clockwise = {{5, 1}, {6, 2}, {7, 3}, {8, 4}};
    const std::vector<std::vector<int>> half = {{8, 7, 6, 5}, {4, 3, 2, 1}};
    const std::vector<std::vector<int>> counterClockwise = {{4, 8}, {3, 7}, {2, 6}, {1, 5}};
    const struct {
        int turns;
        const std::vector<std::vector<int>>& expected;
    } cases[] = {{-1, counterClockwise}, {0, same}, {1, clockwise}, {2, half},
                 {3, counterClockwise},  {4, same}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.turns);
        Surface turned(fbsweep::rotateSurface90Degrees(source.s, c.turns));
        ASSERT_TRUE(turned.s);
        EXPECT_EQ(rows(turned.s), c.expected);
        EXPECT_EQ(turned.s->format->BitsPerPixel, 16);
        EXPECT_EQ(turned.s->format->Rmask, 0xf800u);
        EXPECT_EQ(turned.s->format->Gmask, 0x07e0u);
        EXPECT_EQ(turned.s->format->Bmask, 0x001fu);
        EXPECT_EQ(turned.s->flags, source.s->flags);
    }
}

TEST(QuarterTurn, RefusesMissingAndNon16BitSurfaces) {
    EXPECT_EQ(fbsweep::rotateSurface90Degrees(nullptr, 1), nullptr);
    for (int depth : {8, 24, 32}) {
        SCOPED_TRACE(depth);
        Surface other(SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 2, depth, 0, 0, 0, 0));
        ASSERT_TRUE(other.s);
        EXPECT_EQ(fbsweep::rotateSurface90Degrees(other.s, 1), nullptr);
    }
}

}  // namespace
