#include "portico/settings.h"

#include <SDL2/SDL_mixer.h>
#include <SDL2/SDL_timer.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <mutex>

#include <statora/logger.h>

char* gThemePath = nullptr;

void loadSystemState() {
    char* theme = gThemePath;
    loadSystemState(&gShmInfo, &theme);
    if (theme != gThemePath) {
        free(gThemePath);
        gThemePath = theme;
    }
}

void saveSystemState(const char* theme) {
    saveSystemState(&gShmInfo, theme);
}

void setLEDLR(const char* rgb) {
    setLEDLR(rgb, 500, 1);
}

void write2File(const char* path, const char* text) {
    if (!path || !text)
        return;
    FILE* file = fopen(path, "w");
    if (!file)
        return;
    fwrite(text, 1, strlen(text), file);
    fclose(file);
}

int LayerConfig(int fd, unsigned long request, statora::DispLayerBuffer* config) {
    return statora::dispLayerRequest(fd, request, config) < 0 ? -1 : 0;
}

int set_bgm_volume(int level) {
    Mix_VolumeMusic(level * 64 / 20);
    return 0;
}

int set_led_brightness(int level) {
    SetKeyShm(&gShmInfo, MONITOR_LED_BRIGHTNESS, level);
    setLEDScaleMax(GetKeyShm(&gShmInfo, MONITOR_LED_SWITCH) >= 1 ? level : 0);
    return 1;
}

namespace {

// The rumble test's one pending stop. Each call starts a new run; only the
// timer of the latest run stops the motor, so a timer that was already
// firing when a later call cancelled it cannot cut the later run short.
std::mutex sRumbleLock;
SDL_TimerID sRumbleTimer = 0;
uintptr_t sRumbleRun = 0;

Uint32 endRumbleRun(Uint32 interval, void* run) {
    std::lock_guard<std::mutex> lock(sRumbleLock);
    if (reinterpret_cast<uintptr_t>(run) != sRumbleRun)
        return 0;
    return turn_off_rumble(interval, nullptr);
}

}  // namespace

int set_rumble_level(int level) {
    std::lock_guard<std::mutex> lock(sRumbleLock);
    if (sRumbleTimer) {
        SDL_RemoveTimer(sRumbleTimer);
        sRumbleTimer = 0;
    }
    tprintf("set_rumble_level:%d\n", level);
    setRumbleLevel(GetKeyShm(&gShmInfo, MONITOR_RUMBLE_LEVEL));
    ++sRumbleRun;
    sRumbleTimer = SDL_AddTimer(200, endRumbleRun, reinterpret_cast<void*>(sRumbleRun));
    if (sRumbleTimer) {
        rumbleOnOff(1);
        tprintf("turn on rumble test\n");
    }
    return 0;
}

Uint32 turn_off_rumble(Uint32, void*) {
    rumbleOnOff(0);
    tprintf("turn off rumble test\n");
    return 0;
}
