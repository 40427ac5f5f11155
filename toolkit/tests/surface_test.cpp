#include <gtest/gtest.h>

#include "headless.h"
#include "panora/surface.h"

TEST(CreateSurfaceTest, MakesPackedArgbImage) {
    SDL_Surface* s = create_surface(7, 3);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->format->format, SDL_PIXELFORMAT_ARGB8888);
    EXPECT_EQ(s->pitch, 7 * 4);
    SDL_FreeSurface(s);
}
