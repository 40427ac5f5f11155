#include "portico/events.h"

#include <SDL2/SDL.h>

#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace {

using namespace portico;

TEST(LauncherEvents, PostedEventReachesTheUiThreadWithItsCodeAndData) {
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    std::string folder = "/mnt/SDCARD/Roms/FC";
    int side = 2;
    std::thread worker([&] {
        EXPECT_TRUE(postEvent(EVENT_CHDIR, kPushFailed, &folder));
        EXPECT_TRUE(postEvent(EVENT_SDCARD_MOUNTED, "sdcard event push fail\n", &side, &folder));
    });
    worker.join();
    SDL_Event event;
    ASSERT_EQ(SDL_PollEvent(&event), 1);
    EXPECT_EQ(event.type, SDL_USEREVENT);
    EXPECT_EQ(event.user.code, 26);
    EXPECT_EQ(event.user.data1, &folder);
    EXPECT_EQ(event.user.data2, nullptr);
    ASSERT_EQ(SDL_PollEvent(&event), 1);
    EXPECT_EQ(event.user.code, 44);
    EXPECT_EQ(event.user.data1, &side);
    EXPECT_EQ(event.user.data2, &folder);
    EXPECT_EQ(SDL_PollEvent(&event), 0);
    SDL_Quit();
}

TEST(LauncherEvents, FailedPushIsLoggedWithThePostersMessageAndDropped) {
    SDL_Quit();  // no event queue
    testing::internal::CaptureStdout();
    EXPECT_FALSE(postEvent(EVENT_REFRESH, "refresh %s push fail\n"));
    EXPECT_FALSE(postEvent(EVENT_BATTERY));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "refresh %s push fail\nFailed to push SDL event\n");
    // Nothing was kept back to be sent later.
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_Event event;
    EXPECT_EQ(SDL_PollEvent(&event), 0);
    SDL_Quit();
}

}  // namespace
