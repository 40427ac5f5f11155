#include "portico/padscript.h"

#include <SDL2/SDL_image.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <cerrno>
#include <charconv>

#include <panora/clock.h>
#include <panora/screen.h>
#include <panora/surface.h>
#include <statora/backend.h>
#include <statora/logger.h>

#include "portico/scanning.h"

namespace portico {

namespace {

constexpr const char* kButtonNames[PAD_BUTTON_COUNT] = {"B", "A",      "Y",     "X",   "L",
                                                        "R", "SELECT", "START", "MENU"};
constexpr int kLongestMs = 3600 * 1000;

struct HatName {
    const char* name;
    Uint8 value;
};
constexpr HatName kHatNames[] = {
    {"up", SDL_HAT_UP}, {"down", SDL_HAT_DOWN}, {"left", SDL_HAT_LEFT}, {"right", SDL_HAT_RIGHT}};

std::vector<std::string> wordsOf(std::string_view line) {
    std::vector<std::string> words;
    size_t at = 0;
    while (at < line.size()) {
        size_t start = line.find_first_not_of(" \t\r", at);
        if (start == std::string_view::npos)
            break;
        size_t stop = line.find_first_of(" \t\r", start);
        if (stop == std::string_view::npos)
            stop = line.size();
        words.emplace_back(line.substr(start, stop - start));
        at = stop;
    }
    return words;
}

bool readMs(const std::string& word, int* ms) {
    int value = 0;
    auto [end, failure] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (failure != std::errc() || end != word.data() + word.size() || value < 0 || value > kLongestMs)
        return false;
    *ms = value;
    return true;
}

// One line's step; false with what is wrong in `why`.
bool readStep(const std::vector<std::string>& words, PadStep* step, std::string* why) {
    const std::string& verb = words[0];
    auto optionalMs = [&](size_t at) {
        step->ms = step->kind == PadStep::Hat ? kHatHoldMs : kPadHoldMs;
        if (words.size() > at + 1) {
            *why = "too many words";
            return false;
        }
        if (words.size() == at + 1 && !readMs(words[at], &step->ms)) {
            *why = "\"" + words[at] + "\" is not a time in milliseconds (0 to " + std::to_string(kLongestMs) +
                   ")";
            return false;
        }
        return true;
    };
    if (verb == "wait") {
        step->kind = PadStep::Wait;
        if (words.size() != 2) {
            *why = "wait takes one time in milliseconds";
            return false;
        }
        return optionalMs(1);
    }
    if (verb == "press") {
        step->kind = PadStep::Press;
        if (words.size() < 2) {
            *why = "press needs a button (B, A, Y, X, L, R, SELECT, START, MENU)";
            return false;
        }
        for (int button = 0; button < PAD_BUTTON_COUNT; ++button)
            if (strcasecmp(words[1].c_str(), kButtonNames[button]) == 0) {
                step->button = button;
                return optionalMs(2);
            }
        *why = "unknown button \"" + words[1] + "\" (B, A, Y, X, L, R, SELECT, START, MENU)";
        return false;
    }
    if (verb == "hat") {
        step->kind = PadStep::Hat;
        if (words.size() < 2) {
            *why = "hat needs a direction (up, down, left, right)";
            return false;
        }
        for (const HatName& hat : kHatNames)
            if (strcasecmp(words[1].c_str(), hat.name) == 0) {
                step->hat = hat.value;
                return optionalMs(2);
            }
        *why = "unknown hat direction \"" + words[1] + "\" (up, down, left, right)";
        return false;
    }
    if (verb == "shot") {
        step->kind = PadStep::Shot;
        if (words.size() != 2) {
            *why = "shot takes one name";
            return false;
        }
        const std::string& name = words[1];
        if (name == "." || name == ".." || name.find('/') != std::string::npos) {
            *why = "shot name \"" + name + "\" is not a file name";
            return false;
        }
        step->name = name;
        return true;
    }
    *why = "unknown step \"" + verb + "\" (wait, press, hat, shot)";
    return false;
}

const char* buttonName(int button) {
    return button >= 0 && button < PAD_BUTTON_COUNT ? kButtonNames[button] : "?";
}

const char* hatName(Uint8 value) {
    for (const HatName& hat : kHatNames)
        if (hat.value == value)
            return hat.name;
    return "centred";
}

class VirtualPad : public ScriptedPad {
public:
    bool attach() override {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        // Not a game controller: SDL would start its trigger axes (4 and 5)
        // at their minimum, and the launcher takes axis 4 for the right
        // stick pushed up ("usejoystick" 2 and 3). Every axis starts at 0.
        desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
        desc.naxes = kPadAxes;
        desc.nbuttons = PAD_BUTTON_COUNT;
        desc.nhats = kPadHats;
        desc.name = "scripted pad";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index < 0) {
            tprintf("pad script: no virtual joystick: %s\n", SDL_GetError());
            return false;
        }
        // A handle of the driver's own, kept while the launcher closes and
        // opens its handles on every joystick event.
        joystick_ = SDL_JoystickOpen(index);
        if (!joystick_) {
            tprintf("pad script: open virtual joystick fail: %s\n", SDL_GetError());
            SDL_JoystickDetachVirtual(index);
            return false;
        }
        tprintf("pad script: virtual joystick %d attached\n", index);
        return true;
    }

    // Each change becomes its event at once: a press and its release made
    // before the next poll would otherwise be seen as nothing.
    void setButton(int button, bool down) override {
        if (!joystick_)
            return;
        SDL_JoystickSetVirtualButton(joystick_, button, down ? SDL_PRESSED : SDL_RELEASED);
        SDL_JoystickUpdate();
    }

    void setHat(Uint8 value) override {
        if (!joystick_)
            return;
        SDL_JoystickSetVirtualHat(joystick_, 0, value);
        SDL_JoystickUpdate();
    }

    bool saveFrame(const std::string& path) override {
        if (!gRenderer)
            return false;
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(gRenderer, &w, &h) != 0)
            return false;
        SDL_Surface* image = create_surface(w, h);
        if (!image)
            return false;
        SDL_Texture* target = SDL_GetRenderTarget(gRenderer);
        SDL_SetRenderTarget(gRenderer, nullptr);
        bool read = SDL_RenderReadPixels(gRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, image->pixels,
                                         image->pitch) == 0;
        SDL_SetRenderTarget(gRenderer, target);
        // Written beside and renamed over: whoever waits for the file never
        // reads half a picture.
        const std::string part = path + ".part";
        bool saved = read && IMG_SavePNG(image, part.c_str()) == 0 && rename(part.c_str(), path.c_str()) == 0;
        SDL_FreeSurface(image);
        if (!saved)
            remove(part.c_str());
        return saved;
    }

private:
    SDL_Joystick* joystick_ = nullptr;
};

// The pad's back ends: the device's own pad drives nothing; a script plays.
class PadDriver {
public:
    virtual ~PadDriver() = default;
    virtual bool drives() const = 0;
    virtual void frame(uint64_t nowMs) = 0;
};

class DevicePad : public PadDriver {
public:
    bool drives() const override { return false; }
    void frame(uint64_t) override {}
};

class ScriptDriver : public PadDriver {
public:
    explicit ScriptDriver(PadScriptPlayer player) : player_(std::move(player)) {}
    bool drives() const override { return true; }
    void frame(uint64_t nowMs) override { player_.frame(nowMs); }

private:
    PadScriptPlayer player_;
};

bool launcherBusy() {
    return sScanning.load(std::memory_order_acquire) != 0;
}

std::unique_ptr<PadDriver> makeDevicePad(const std::string&, std::string*) {
    return std::make_unique<DevicePad>();
}

std::unique_ptr<PadDriver> makeScriptDriver(const std::string& path, std::string* error) {
    std::string text;
    FILE* file = fopen(path.c_str(), "r");
    if (file) {
        char chunk[4096];
        for (size_t n; (n = fread(chunk, 1, sizeof chunk, file)) > 0;) text.append(chunk, n);
    }
    if (!file || ferror(file)) {
        *error = "cannot read " + path + ": " + strerror(errno);
        if (file)
            fclose(file);
        return nullptr;
    }
    fclose(file);
    std::vector<PadStep> steps;
    std::string why;
    if (!readPadScript(text, &steps, &why)) {
        *error = path + " " + why;
        return nullptr;
    }
    const char* shots = getenv("KAVLON_SHOTS");
    return std::make_unique<ScriptDriver>(
        PadScriptPlayer(std::move(steps), shots && shots[0] ? shots : ".", makeVirtualPad(), launcherBusy));
}

constexpr statora::Backend<PadDriver> kPadDrivers[] = {
    {"device", makeDevicePad},
    {"script", makeScriptDriver},
};

std::unique_ptr<PadDriver> sDriver;

void presented(void*) {
    if (sDriver)
        sDriver->frame(panoraClockMs());
}

}  // namespace

bool readPadScript(std::string_view text, std::vector<PadStep>* steps, std::string* error) {
    steps->clear();
    int number = 0;
    size_t at = 0;
    while (at <= text.size()) {
        size_t stop = text.find('\n', at);
        if (stop == std::string_view::npos)
            stop = text.size();
        std::string_view line = text.substr(at, stop - at);
        at = stop + 1;
        ++number;
        std::vector<std::string> words = wordsOf(line);
        if (words.empty() || words[0][0] == '#')
            continue;
        PadStep step;
        step.line = number;
        std::string why;
        if (!readStep(words, &step, &why)) {
            if (error)
                *error = "line " + std::to_string(number) + ": " + why;
            steps->clear();
            return false;
        }
        steps->push_back(std::move(step));
    }
    return true;
}

std::unique_ptr<ScriptedPad> makeVirtualPad() {
    return std::make_unique<VirtualPad>();
}

PadScriptPlayer::PadScriptPlayer(std::vector<PadStep> steps, std::string shotFolder,
                                 std::unique_ptr<ScriptedPad> pad, bool (*busy)())
    : steps_(std::move(steps)), shotFolder_(std::move(shotFolder)), pad_(std::move(pad)), busy_(busy) {}

void PadScriptPlayer::begin(const PadStep& step, uint64_t nowMs) {
    until_ = nowMs + static_cast<uint64_t>(step.ms);
    switch (step.kind) {
        case PadStep::Wait:
            tprintf("pad script line %d: wait %d\n", step.line, step.ms);
            break;
        case PadStep::Press:
            tprintf("pad script line %d: press %s %d\n", step.line, buttonName(step.button), step.ms);
            pad_->setButton(step.button, true);
            break;
        case PadStep::Hat:
            tprintf("pad script line %d: hat %s %d\n", step.line, hatName(step.hat), step.ms);
            pad_->setHat(step.hat);
            break;
        case PadStep::Shot:
            shotWaits_ = true;
            break;
    }
}

bool PadScriptPlayer::end(const PadStep& step) {
    switch (step.kind) {
        case PadStep::Press:
            pad_->setButton(step.button, false);
            return true;
        case PadStep::Hat:
            pad_->setHat(SDL_HAT_CENTERED);
            return true;
        case PadStep::Shot: {
            const std::string path = shotFolder_ + "/" + step.name + ".png";
            if (pad_->saveFrame(path))
                tprintf("pad script line %d: shot %s\n", step.line, path.c_str());
            else
                tprintf("pad script line %d: shot %s fail: %s\n", step.line, path.c_str(), SDL_GetError());
            break;
        }
        case PadStep::Wait:
            break;
    }
    return false;
}

void PadScriptPlayer::frame(uint64_t nowMs) {
    if (finished_)
        return;
    if (!attached_) {
        attached_ = true;
        if (!pad_->attach())
            finished_ = true;
        return;
    }
    if (busy_ && busy_()) {
        wasBusy_ = true;
        return;
    }
    if (wasBusy_) {
        // This frame may still be the wait screen's last one.
        wasBusy_ = false;
        return;
    }
    while (next_ < steps_.size()) {
        const PadStep& step = steps_[next_];
        if (!running_) {
            begin(step, nowMs);
            running_ = true;
        }
        if (step.kind == PadStep::Shot) {
            // The frame it was reached in goes by; the next one is saved.
            if (shotWaits_) {
                shotWaits_ = false;
                return;
            }
        } else if (nowMs < until_) {
            return;
        }
        bool released = end(step);
        running_ = false;
        ++next_;
        if (released && next_ < steps_.size())
            return;
    }
    tprintf("pad script done\n");
    finished_ = true;
}

bool startPadDriver() {
    stopPadDriver();
    const char* script = getenv("KAVLON_PAD_SCRIPT");
    // The variable names the script itself; unset, the device's pad.
    std::string choice = script && script[0] ? std::string("script:") + script : std::string();
    std::string error;
    std::unique_ptr<PadDriver> driver = statora::makeBackendFor(choice, kPadDrivers, &error);
    if (!driver) {
        fprintf(stderr, "KAVLON_PAD_SCRIPT: %s\n", error.c_str());
        return false;
    }
    if (!driver->drives())
        return true;
    sDriver = std::move(driver);
    addScreenPresentHook(presented, nullptr);
    return true;
}

void stopPadDriver() {
    removeScreenPresentHook(presented, nullptr);
    sDriver.reset();
}

}  // namespace portico
