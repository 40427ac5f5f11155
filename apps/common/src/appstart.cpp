#include "appstart/appstart.h"

#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>
#include <getopt.h>
#include <statora/disp_driver.h>
#include <statora/logger.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string_view>

#include "panora/devstatus.h"
#include "panora/hooks.h"
#include "panora/lang.h"
#include "panora/screen.h"
#include "panora/skin.h"
#include "panora/text.h"

namespace appstart {

int startSdl() {
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) < 0) {
        tprintf("Couldn't initialize SDL: %s\n", SDL_GetError());
        return 2;
    }
    tprintf("ttf inited\n");
    if (TTF_Init() < 0) {
        tprintf("Couldn't initialize TTF: %s\n", SDL_GetError());
        SDL_Quit();
        return 2;
    }
    return 0;
}

bool openScreen() {
    initJoyStick();
    SDL_ShowCursor(0);
    tprintf("sdl inited\n");
    if (ScreenInit(1280, 720, 32, 0))
        return true;
    tprintf("Couldn't set video mode in UI: %s\n", SDL_GetError());
    ScreenUninit();
    return false;
}

void check_opts(int argc, char** argv, std::string& userPath, std::string& userFile) {
    printf("usage: %s [-d base-path] [-f single-file]\n", argc > 0 && argv[0] ? argv[0] : "");
    optind = 0;  // getopt starts afresh, whatever parsed before
    opterr = 0;  // other letters are ignored without a word
    int option;
    while ((option = getopt(argc, argv, "d:f:")) != -1) {
        if (option == 'd') {
            printf("user path:%s\n", optarg);
            userPath = optarg;
        } else if (option == 'f') {
            printf("user file:%s\n", optarg);
            userFile = optarg;
        }
    }
    if (optind < argc)
        printf("argv single:%s\n", argv[optind]);
    fflush(stdout);
}

void beginProgram(int argc, char** argv, std::string& userPath, std::string& userFile) {
    check_opts(argc, argv, userPath, userFile);
    initLogger(1);
    if (access(userPath.c_str(), F_OK) != 0)
        mkdir(userPath.c_str(), 0777);
    tprintf("start %ld\n", static_cast<long>(systemms()));
    holdDisplay(1);
}

int startSdlAndScreen() {
    if (startSdl() != 0)
        return 2;
    if (openScreen())
        return 0;
    cleanup(0);
    return 2;
}

void cleanup(int code) {
    tprintf("cleanup close ttf\n");
    TTF_Quit();
    tprintf("cleanup close sdl\n");
    SDL_Quit();
    tprintf("quit\n");
    if (code != 0)
        exit(code);
}

void closeJoystick(SDL_Joystick*& held) {
    if (held)
        SDL_JoystickClose(held);
    held = nullptr;
}

void openJoysticks(SDL_Joystick*& held) {
    closeJoystick(held);
    int count = SDL_NumJoysticks();
    tprintf("num of joysticks %d\n", count);
    for (int i = 0; i < count; ++i) {
        SDL_Joystick* pad = SDL_JoystickOpen(i);
        if (!pad) {
            tprintf("open joystick fail: %s\n", SDL_GetError());
            continue;
        }
        held = pad;
        tprintf("opened joystick name: %s, number of axes: %d, number of buttons: %d, number of balls: %d\n",
                SDL_JoystickNameForIndex(i), SDL_JoystickNumAxes(pad), SDL_JoystickNumButtons(pad),
                SDL_JoystickNumBalls(pad));
    }
}

namespace {

// The layer requests of the applications' UI layer leave the driver as it
// is: the configuration is neither read nor written.
int LayerGetPara(int, statora::DispLayerBuffer*) {
    return 0;
}
int LayerSetPara(int, statora::DispLayerBuffer*) {
    return 0;
}

}  // namespace

int holdDisplay(int on) {
    static int sDisplay = -1;
    if (sDisplay < 0)
        sDisplay = statora::dispOpen();
    statora::DispLayerBuffer config;
    config.set(statora::DISP_LAYER_CHANNEL, 1);
    config.set(statora::DISP_LAYER_ID, 0);
    config.set(statora::DISP_LAYER_ALPHA_MODE, on ? DISP_ALPHA_PIXEL : DISP_ALPHA_GLOBAL);
    config.set(statora::DISP_LAYER_ALPHA_VALUE, 255);
    LayerGetPara(sDisplay, &config);
    LayerSetPara(sDisplay, &config);
    LayerGetPara(sDisplay, &config);
    return sDisplay;
}

void drawExitScreen() {
    if (!gBackground)
        return;
    for (int buffer = 0; buffer < 2; ++buffer) {
        gBackground->render(nullptr, nullptr);
        DrawString(gListFontTxt, SDL_Rect{0, 0, 1280, 720}, getLangStr(STRING_LOADING_SMALL), gListColorTxt,
                   1, false, false);
        ScreenUpdateAndFlip();
    }
}

void keepFrame() {
    const char* path = getenv("KAVLON_FRAME_FILE");
    if (!path || !*path || !gRenderer)
        return;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(gRenderer, &w, &h) != 0 || w <= 0 || h <= 0)
        return;
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!frame)
        return;
    static size_t sLastHash = 0;
    if (SDL_RenderReadPixels(gRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, frame->pixels, frame->pitch) ==
        0) {
        size_t hash = std::hash<std::string_view>()(
            std::string_view(static_cast<const char*>(frame->pixels), static_cast<size_t>(frame->pitch) * h));
        if (hash != sLastHash) {
            std::string temporary = std::string(path) + ".part";
            if (IMG_SavePNG(frame, temporary.c_str()) == 0 && rename(temporary.c_str(), path) == 0)
                sLastHash = hash;
            else
                tprintf("keep frame %s fail: %s\n", path, SDL_GetError());
        }
    }
    SDL_FreeSurface(frame);
}

}  // namespace appstart
