#include "fixture.h"

#include <SDL2/SDL_image.h>
#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "images.h"
#include "testsupport/sandbox.h"

namespace fixture {

const std::vector<std::string> kPictures = {"bg.png",
                                            "fnkey-bg.png",
                                            "bg-list-long-n.png",
                                            "bg-list-long-a.png",
                                            "checkbox-checked.png",
                                            "checkbox-uncheck.png",
                                            "tips-B.png",
                                            "tips-A.png"};

namespace {

const char* const kFontSource = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A short silent tone: 16-bit stereo at 44100 Hz.
std::string silentWav() {
    const uint32_t data = 44100 / 20 * 4;
    std::string wav = "RIFF";
    auto u32 = [&](uint32_t v) { wav.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { wav.append(reinterpret_cast<const char*>(&v), 2); };
    u32(36 + data);
    wav += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(2);
    u32(44100);
    u32(44100 * 4);
    u16(4);
    u16(16);
    wav += "data";
    u32(data);
    wav.append(data, '\0');
    return wav;
}

}  // namespace

void useHeadlessSdl() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The dummy video driver never gives the window the keyboard focus, and
    // SDL drops joystick events of programs without it.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    // A test stuck in the list still ends on a stop signal.
    setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
}

void makeAppDir() {
    sandbox::removeAll(kAppDir);
    const std::string skin = std::string(kAppDir) + "/skin/";
    const Uint32 colours[] = {kBackground, kFnKey, kRow, kCursorRow, kChecked, kUnchecked, kTipsB, kTipsA};
    const int sizes[][2] = {{1280, 720},
                            {1280, 170},
                            {1260, 90},
                            {1260, 90},
                            {kBoxSize, kBoxSize},
                            {kBoxSize, kBoxSize},
                            {kTipsSize, kTipsSize},
                            {kTipsSize, kTipsSize}};
    for (size_t i = 0; i < kPictures.size(); ++i)
        images::savePng(images::solid(sizes[i][0], sizes[i][1], colours[i]), skin + kPictures[i]);
    sandbox::writeFile(std::string(kAppDir) + "/" + keyslate::kFontFile, sandbox::readFile(kFontSource));
    sandbox::writeFile(std::string(kAppDir) + "/click.wav", silentWav());
    ASSERT_EQ(chdir(kAppDir), 0);
}

void writeScriptList(const std::string& json) {
    sandbox::writeFile(std::string(kAppDir) + "/scripts.json", json);
}

void writeScript(const std::string& name, const std::string& content, unsigned mode) {
    sandbox::writeFile(std::string(kAppDir) + "/" + name, content, mode);
}

void writeEntries(int count) {
    std::string json = "[";
    for (int i = 0; i < count; ++i) {
        const std::string script = std::string(1, char('a' + i)) + ".sh";
        json += std::string(i ? "," : "") + "{\"name\": \"Entry " + std::to_string(i + 1) +
                "\", \"launch\": \"" + script + "\"}";
        writeScript(script, "#!/bin/sh\necho " + script + "\n");
    }
    writeScriptList(json + "]");
}

void makeSceneDir() {
    sandbox::removeAll(keyslate::kSceneDir);
    sandbox::makeDirs(keyslate::kSceneDir);
}

void installScene(const std::string& name, const std::string& content) {
    sandbox::writeFile(sceneFile(name), content, 0644);
}

std::string sceneFile(const std::string& name) {
    return std::string(keyslate::kSceneDir) + "/" + name;
}

std::set<std::string> sceneNames() {
    std::set<std::string> names;
    DIR* dir = opendir(keyslate::kSceneDir);
    if (!dir)
        return names;
    while (const dirent* entry = readdir(dir)) {
        if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
            names.insert(entry->d_name);
    }
    closedir(dir);
    return names;
}

void fakeSceneScript() {
    sandbox::fakeTool("scene.sh");
    sandbox::clearToolCalls("scene.sh");
    sandbox::writeFile(keyslate::kSceneScript,
                       "#!/bin/sh\nexec " + sandbox::fakeBinDir() + "/scene.sh \"$@\"\n", 0755);
}

std::vector<std::vector<std::string>> sceneCalls() {
    return sandbox::toolCalls("scene.sh");
}

void setSwitch(const std::string& text) {
    sandbox::writeFile(keyslate::kDipGpio, text);
}

void makeRumbleFile() {
    sandbox::writeFile(keyslate::kRumbleGpio, "0\n");
}

void keepFrame(SDL_Surface* frame, const std::string& name) {
    const char* dir = getenv("KEYSLATE_TEST_FRAMES");
    if (dir && frame)
        IMG_SavePNG(frame, (std::string(dir) + "/" + name + ".png").c_str());
}

Uint32 pixelAt(SDL_Surface* frame, int x, int y) {
    return static_cast<Uint32*>(frame->pixels)[y * (frame->pitch / 4) + x];
}

void pushKey(SDL_Keycode key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

void pushAxis(Uint8 axis, Sint16 value) {
    SDL_Event event{};
    event.type = SDL_JOYAXISMOTION;
    event.jaxis.axis = axis;
    event.jaxis.value = value;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

SDL_Keycode keyFor(int code) {
    switch (code) {
        case KEY_A:
            return SDLK_SPACE;
        case KEY_B:
            return SDLK_LCTRL;
        case KEY_X:
            return SDLK_LSHIFT;
        case KEY_UP:
            return SDLK_UP;
        case KEY_DOWN:
            return SDLK_DOWN;
        case KEY_LEFT:
            return SDLK_LEFT;
        case KEY_START:
            return SDLK_RETURN;
        default:
            return SDLK_UNKNOWN;
    }
}

}  // namespace fixture
