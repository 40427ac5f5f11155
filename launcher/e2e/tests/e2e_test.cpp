// portico end to end, as the device runs it: installed in /usr/kavlon/bin
// with its built-in theme in ../res, on a small fixture card, driven by the
// scripted pad (one script of pads/ per scenario) and looked at through the
// frames the script saves. The start scripts' part (run the command the
// launcher left, remove it, start the launcher again) is played by the test.
// A failing scenario keeps its frames and logs in the build's
// launcher/e2e/frames/<scenario>.
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>
#include <cjson/cJSON.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "images.h"
#include "testsupport/background.h"
#include "testsupport/sandbox.h"

namespace {

using Frame = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;
using Json = std::unique_ptr<cJSON, decltype(&cJSON_Delete)>;

// Every wait of a scenario. A scenario takes a few seconds on an idle
// machine; on a machine loaded far beyond its cores one start of the
// launcher (built with the sanitizers) has been seen to take over 20 s.
constexpr int kDeadlineMs = 60000;

constexpr const char* kCommandScript = "/tmp/cmd_to_run.sh";
constexpr const char* kWindowState = "/tmp/state.json";
constexpr const char* kListPositions = "/mnt/romwinidx.json";
constexpr const char* kSettings = "/mnt/UDISK/system.json";
// One line per run of a fake program: its folder, then its argument vector,
// '|' before each word.
constexpr const char* kRuns = "/tmp/e2e-runs";
constexpr const char* kRecorder =
    "#!/bin/sh\n"
    "{ printf '%s' \"$PWD\"; for word in \"$0\" \"$@\"; do printf '|%s' \"$word\"; done; echo; } "
    ">>/tmp/e2e-runs\n";

// The fixture theme's background, all of one colour.
constexpr Uint32 kThemeBackground = 0xFF3A2A5C;
constexpr const char* kThemeFolder = "/mnt/SDCARD/Themes/E2E/";

void writeProgram(const std::string& path) {
    sandbox::writeFile(path, kRecorder, 0755);
}

void writeSettings(int style) {
    sandbox::writeFile(kSettings, std::string("{\n\"vol\": 10, \"language\": \"en.lang\", \"theme\": \"") +
                                      kThemeFolder + "\",\n\"menustylel1\": " + std::to_string(style) +
                                      ", \"menustylel2\": 0, \"bconfirm\": 0, \"timezone\": \"UTC\"\n}\n");
}

// The card: one emulator with four games, two applications, the theme.
void writeCard() {
    sandbox::writeFile("/mnt/SDCARD/Emus/E2E/config.json",
                       "{\"label\": \"Test Console\", \"icon\": \"icon.png\", \"launch\": \"launch.sh\",\n"
                       " \"rompath\": \"/mnt/SDCARD/Roms/E2E\", \"imgpath\": \"/mnt/SDCARD/Imgs/E2E\",\n"
                       " \"extlist\": \"rom\", \"useswap\": 0}\n");
    writeProgram("/mnt/SDCARD/Emus/E2E/launch.sh");
    for (const char* game : {"Alpha", "Bravo", "Charlie", "Delta"})
        sandbox::writeFile(std::string("/mnt/SDCARD/Roms/E2E/") + game + ".rom", "not a game\n");
    sandbox::makeDirs("/mnt/SDCARD/Imgs/E2E");
    for (const char* app : {"First", "Second"}) {
        const std::string folder = std::string("/mnt/SDCARD/Apps/") + app;
        sandbox::writeFile(folder + "/config.json", std::string("{\"label\": \"") + app +
                                                        " App\", \"icon\": \"icon.png\", \"launch\": "
                                                        "\"launch.sh\", \"description\": \"a fake\"}\n");
        writeProgram(folder + "/launch.sh");
    }
    sandbox::writeFile(std::string(kThemeFolder) + "config.json", "{\"name\": \"E2E\"}\n");
    sandbox::makeDirs(std::string(kThemeFolder) + "skin");
    images::savePng(images::solid(1280, 720, kThemeBackground), std::string(kThemeFolder) + "skin/bg.png");
    writeSettings(1);
}

// portico as the device has it; the current folder becomes its bin/.
void install() {
    sandbox::removeAll("/usr/kavlon/res");
    sandbox::makeDirs("/usr/kavlon/bin");
    ASSERT_EQ(symlink(PORTICO_RES_DIR, "/usr/kavlon/res"), 0);
    ASSERT_EQ(chdir("/usr/kavlon/bin"), 0);
    // No sound card here: ALSA's default device is the null plug-in. No
    // display: SDL's dummy driver with the software renderer.
    sandbox::writeFile("/etc/asound.conf", "pcm.!default {\n\ttype null\n}\n");
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
}

Json readJson(const std::string& path) {
    return Json(cJSON_Parse(sandbox::readFile(path).c_str()), cJSON_Delete);
}

int numberIn(const cJSON* object, const char* key) {
    const cJSON* item = cJSON_GetObjectItem(object, key);
    return cJSON_IsNumber(item) ? item->valueint : -1000;
}

// The lines of the fake programs' runs.
std::vector<std::string> runs() {
    std::vector<std::string> lines;
    std::istringstream in(sandbox::readFile(kRuns));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

Uint32 at(SDL_Surface* frame, int x, int y) {
    return images::pixel(frame, x, y);
}

std::string hex(Uint32 colour) {
    char text[16];
    snprintf(text, sizeof text, "%08X", colour);
    return text;
}

// The pixels that differ between two frames inside `box`.
int differences(SDL_Surface* a, SDL_Surface* b, SDL_Rect box) {
    int count = 0;
    for (int y = box.y; y < box.y + box.h; ++y)
        for (int x = box.x; x < box.x + box.w; ++x)
            if (at(a, x, y) != at(b, x, y))
                ++count;
    return count;
}

// The text fields, right of their carets: the keyboard window's and the
// search windows'.
constexpr SDL_Rect kKeyboardField = {56, 116, 1176, 72};
constexpr SDL_Rect kSearchField = {44, 116, 500, 72};
// The launcher's list font (the keyboard's text) in the built-in theme.
constexpr int kListFontSize = 36;

// Text pixels: light on the keyboard's dark field.
bool inked(SDL_Surface* frame, int x, int y) {
    const Uint32 p = at(frame, x, y);
    return (p >> 16 & 0xFF) >= 160 && (p >> 8 & 0xFF) >= 160 && (p & 0xFF) >= 160;
}

// The bounding box of the pixels of `box` where `lit` holds (w 0: none).
template <class Lit>
SDL_Rect boundsWhere(SDL_Rect box, Lit lit) {
    int left = box.x + box.w, top = box.y + box.h, right = -1, bottom = -1;
    for (int y = box.y; y < box.y + box.h; ++y)
        for (int x = box.x; x < box.x + box.w; ++x)
            if (lit(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return right < 0 ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{left, top, right - left + 1, bottom - top + 1};
}

SDL_Rect inkIn(SDL_Surface* frame, SDL_Rect box) {
    return boundsWhere(box, [frame](int x, int y) { return inked(frame, x, y); });
}

// A text as the font draws it: where its ink is (mostly covered pixels) and
// how much there is.
struct Ink {
    std::vector<bool> mask;  // w x h, from the ink's top-left corner
    int w = 0, h = 0, count = 0;
};

Ink textInk(const char* text) {
    Ink ink;
    if (!TTF_WasInit() && TTF_Init() != 0)
        return ink;
    TTF_Font* font = TTF_OpenFont(PORTICO_RES_DIR "/regular.ttf", kListFontSize);
    SDL_Surface* drawn = font ? TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 255, 255, 255}) : nullptr;
    SDL_Surface* image = drawn ? SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (image) {
        auto covered = [&](int x, int y) { return (at(image, x, y) >> 24) >= 150; };
        const SDL_Rect box = boundsWhere(SDL_Rect{0, 0, image->w, image->h}, covered);
        ink.w = box.w;
        ink.h = box.h;
        for (int y = 0; y < ink.h; ++y)
            for (int x = 0; x < ink.w; ++x) {
                ink.mask.push_back(covered(box.x + x, box.y + y));
                ink.count += ink.mask.back() ? 1 : 0;
            }
    }
    SDL_FreeSurface(image);
    SDL_FreeSurface(drawn);
    if (font)
        TTF_CloseFont(font);
    TTF_Quit();
    return ink;
}

// The pixels where the frame's ink from `where` and the text's differ.
int mismatch(SDL_Surface* frame, SDL_Rect where, const Ink& text) {
    int count = 0;
    for (int y = 0; y < text.h; ++y)
        for (int x = 0; x < text.w; ++x)
            if (inked(frame, where.x + x, where.y + y) != text.mask[static_cast<size_t>(y * text.w + x)])
                ++count;
    return count;
}

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* path :
             {"/mnt/SDCARD", "/mnt/UDISK", kCommandScript, kWindowState, kListPositions, kRuns})
            sandbox::removeAll(path);
        ASSERT_NO_FATAL_FAILURE(install());
        writeCard();
        // The frames and logs are the sandbox's own while the scenario runs.
        frames_ = "/tmp/e2e-frames";
        sandbox::removeAll(frames_);
        sandbox::makeDirs(frames_);
        setenv("KAVLON_SHOTS", frames_.c_str(), 1);
    }
    void TearDown() override {
        kill();
        unsetenv("KAVLON_PAD_SCRIPT");
        unsetenv("KAVLON_SHOTS");
        // They stay in the build for a look when the scenario failed (or
        // when PANORA_TEST_FRAMES asks to keep test frames).
        if (HasFailure() || getenv("PANORA_TEST_FRAMES")) {
            const std::string kept =
                std::string(E2E_FRAMES) + "/" + testing::UnitTest::GetInstance()->current_test_info()->name();
            sandbox::removeAll(kept);
            sandbox::makeDirs(E2E_FRAMES);
            sandbox::RunResult copied = sandbox::run({"cp", "-r", frames_, kept});
            EXPECT_EQ(copied.status, 0) << copied.err;
            if (HasFailure())
                fprintf(stderr, "the scenario's frames and logs are kept in %s\n", kept.c_str());
        }
    }

    // portico started as the start scripts start it, playing pads/NAME.pad
    // (or the script at a path).
    void start(const std::string& script) {
        kill();
        const std::string path = script[0] == '/' ? script : std::string(E2E_PADS) + "/" + script + ".pad";
        setenv("KAVLON_PAD_SCRIPT", path.c_str(), 1);
        log_ = frames_ + "/portico-" + std::to_string(++runs_) + ".log";
        portico_ = std::make_unique<sandbox::Background>(std::vector<std::string>{PORTICO_BIN, "-d"}, log_);
    }

    // The launcher leaves only through its windows (it takes no notice of
    // SIGTERM): one still running is killed.
    void kill() {
        if (portico_ && portico_->running())
            ::kill(portico_->pid(), SIGKILL);
        if (portico_)
            portico_->stop();
        portico_.reset();
    }

    // The end of the run: its exit status, or -1 (failing) when it still
    // runs at the deadline.
    int ended() {
        if (!sandbox::waitUntil([this] { return !portico_->running(); }, kDeadlineMs, 20)) {
            ADD_FAILURE() << "portico still runs after " << kDeadlineMs << " ms; its log ends:\n"
                          << logTail();
            return -1;
        }
        return portico_->stop();
    }

    // The frame the script saved as NAME, once it is there.
    Frame shot(const std::string& name) {
        const std::string path = frames_ + "/" + name + ".png";
        if (!sandbox::waitUntil([&] { return sandbox::exists(path); }, kDeadlineMs, 20)) {
            ADD_FAILURE() << "no frame " << name << " after " << kDeadlineMs << " ms; the log ends:\n"
                          << logTail();
            return Frame(nullptr, SDL_FreeSurface);
        }
        Frame frame(IMG_Load(path.c_str()), SDL_FreeSurface);
        EXPECT_NE(frame, nullptr) << path << ": " << IMG_GetError();
        return frame;
    }

    std::string log() const { return sandbox::readFile(log_); }
    std::string logTail() const {
        std::string text = log();
        return text.size() > 3000 ? "..." + text.substr(text.size() - 3000) : text;
    }

    // The start scripts' part: the command run by a shell whose command
    // line names the script, then the script removed.
    void runCommandScript() {
        sandbox::RunResult result = sandbox::run({"/bin/sh", kCommandScript});
        EXPECT_EQ(result.status, 0) << result.err;
        sandbox::removeAll(kCommandScript);
    }

    void typeInRestoredKeyboard(const std::string& window, SDL_Rect field);

    std::string frames_;
    std::string log_;
    int runs_ = 0;
    std::unique_ptr<sandbox::Background> portico_;
};

TEST_F(EndToEnd, AFreshStartShowsTheHomeWindowUnderTheTabWindow) {
    start("fresh");
    Frame tabs = shot("tabs");
    Frame home = shot("home");
    ASSERT_TRUE(tabs && home);
    // The fixture theme's background behind both, where neither draws.
    for (SDL_Point p : {SDL_Point{200, 230}, SDL_Point{1250, 300}, SDL_Point{640, 620}}) {
        EXPECT_EQ(hex(at(tabs.get(), p.x, p.y)), hex(kThemeBackground))
            << "tab window at " << p.x << "," << p.y;
        EXPECT_EQ(hex(at(home.get(), p.x, p.y)), hex(kThemeBackground))
            << "home window at " << p.x << "," << p.y;
    }
    // The tab window shows its tab bar (the L hint) and no search bar; the
    // home window under it its search bar and no tab bar.
    EXPECT_NE(hex(at(tabs.get(), 300, 35)), hex(kThemeBackground)) << "expected the tab bar's L hint";
    EXPECT_EQ(hex(at(tabs.get(), 640, 160)), hex(kThemeBackground))
        << "expected no search bar on the tab window";
    EXPECT_EQ(hex(at(home.get(), 300, 35)), hex(kThemeBackground))
        << "expected no tab bar on the home window";
    EXPECT_NE(hex(at(home.get(), 640, 160)), hex(kThemeBackground))
        << "expected the home window's search bar";
}

TEST_F(EndToEnd, APadScriptWithABadLineEndsTheStart) {
    sandbox::writeFile("/tmp/bad.pad", "# fine so far\nwait 100\npress TURBO\n");
    start("/tmp/bad.pad");
    EXPECT_EQ(ended(), 2);
    EXPECT_NE(log().find("/tmp/bad.pad line 3: unknown button \"TURBO\""), std::string::npos) << logTail();
    EXPECT_EQ(log().find("runWindows"), std::string::npos) << "expected no frame loop";
}

TEST_F(EndToEnd, StartOnTheTabWindowSavesTheNextContentStyle) {
    start("style");
    ASSERT_TRUE(sandbox::waitUntil(
        [] {
            Json settings = readJson(kSettings);
            return numberIn(settings.get(), "menustylel1") == 2;
        },
        kDeadlineMs, 50))
        << "expected \"menustylel1\": 2 after the style 1 and START, the settings hold:\n"
        << sandbox::readFile(kSettings) << "\nthe log ends:\n"
        << logTail();
}

TEST_F(EndToEnd, AnApplicationLaunchesAndTheLauncherComesBackWhereItWas) {
    start("app");
    Frame before = shot("before");
    ASSERT_EQ(ended(), 0) << "expected portico to end with 0 after the launch; its log ends:\n" << logTail();
    // The second icon of the Apps tab; the catalogue lists the folders in
    // the order the card gives them.
    const std::string command = sandbox::readFile(kCommandScript);
    const std::string app = command.find("/Apps/First'") != std::string::npos ? "First" : "Second";
    EXPECT_EQ(command, "cd '/mnt/SDCARD/Apps/" + app + "'; chmod a+x './launch.sh'; './launch.sh'");
    Json state = readJson(kWindowState);
    const cJSON* list = cJSON_GetObjectItem(state.get(), "list");
    ASSERT_EQ(cJSON_GetArraySize(list), 2) << "expected the home and tab windows, the state file holds:\n"
                                           << sandbox::readFile(kWindowState);
    const cJSON* tabs = cJSON_GetArrayItem(list, 1);
    EXPECT_EQ(numberIn(cJSON_GetArrayItem(list, 0), "type"), 48);
    EXPECT_EQ(numberIn(tabs, "type"), 0);
    EXPECT_EQ(numberIn(tabs, "tabidx"), 3) << "expected the Apps tab (Favorites, Recent, Games, Apps)";
    EXPECT_EQ(numberIn(cJSON_GetArrayItem(cJSON_GetObjectItem(tabs, "tabstate"), 3), "currpos"), 1)
        << sandbox::readFile(kWindowState);
    EXPECT_TRUE(sandbox::exists(kListPositions));

    runCommandScript();
    EXPECT_EQ(runs(), std::vector<std::string>{"/mnt/SDCARD/Apps/" + app + "|./launch.sh"});

    start("again");
    Frame after = shot("after");
    ASSERT_TRUE(before && after);
    EXPECT_FALSE(sandbox::exists(kWindowState)) << "expected the restored state file to be gone";
    // The same tab, the same icon focused (everything above the bottom
    // bar's clock).
    EXPECT_EQ(differences(before.get(), after.get(), SDL_Rect{0, 0, 1280, 650}), 0)
        << "expected the frame after the restart to be the frame before the launch";
}

TEST_F(EndToEnd, AGameLaunchesFromItsListAndTheListComesBackAtItsRow) {
    // A row kept from an earlier visit of the list: the list opens there.
    sandbox::writeFile(kListPositions,
                       "{\"list\": [{\"rompath\": \"/mnt/SDCARD/Roms/E2E\", \"pos\": 0, \"start\": 0, "
                       "\"end\": 3}]}\n");
    start("romlist");
    Frame before = shot("before");
    ASSERT_EQ(ended(), 0) << "expected portico to end with 0 after the launch; its log ends:\n" << logTail();
    EXPECT_EQ(sandbox::readFile(kCommandScript),
              "chmod a+x '/mnt/SDCARD/Emus/E2E/launch.sh'; '/mnt/SDCARD/Emus/E2E/launch.sh' "
              "'/mnt/SDCARD/Roms/E2E/Charlie.rom'");
    Json positions = readJson(kListPositions);
    const cJSON* entry = cJSON_GetArrayItem(cJSON_GetObjectItem(positions.get(), "list"), 0);
    const cJSON* rompath = cJSON_GetObjectItem(entry, "rompath");
    EXPECT_STREQ(cJSON_IsString(rompath) ? rompath->valuestring : "", "/mnt/SDCARD/Roms/E2E");
    EXPECT_EQ(numberIn(entry, "pos"), 2) << "expected the third row in the list position file:\n"
                                         << sandbox::readFile(kListPositions);

    runCommandScript();
    EXPECT_EQ(runs(), std::vector<std::string>{"/usr/kavlon/bin|/mnt/SDCARD/Emus/E2E/launch.sh|"
                                               "/mnt/SDCARD/Roms/E2E/Charlie.rom"});

    start("again");
    Frame after = shot("after");
    ASSERT_TRUE(before && after);
    EXPECT_EQ(differences(before.get(), after.get(), SDL_Rect{0, 0, 1280, 650}), 0)
        << "expected the ROM list back at its third row, as before the launch";
}

// "qzx" typed and OK in a keyboard the start-up restores above the home and
// tab windows: the field shows it as the theme's list font draws it, and the
// captured log never holds it.
void EndToEnd::typeInRestoredKeyboard(const std::string& window, SDL_Rect field) {
    sandbox::writeFile(
        kWindowState,
        "{\"list\": [{\"title\": -1, \"type\": 48}, {\"title\": 214, \"type\": 0}, " + window + "]}\n");
    start("keyboard");
    Frame empty = shot("empty");
    Frame typed = shot("typed");
    ASSERT_TRUE(empty && typed);
    EXPECT_EQ(inkIn(empty.get(), field).w, 0) << "expected an empty text field at the start";
    const SDL_Rect ink = inkIn(typed.get(), field);
    const Ink text = textInk("qzx");
    EXPECT_NEAR(ink.w, text.w, 2) << "expected \"qzx\" in the text field";
    EXPECT_NEAR(ink.h, text.h, 2) << "expected \"qzx\" in the text field";
    EXPECT_LT(mismatch(typed.get(), ink, text), text.count / 10) << "expected \"qzx\" in the text field";
    kill();
    EXPECT_EQ(log().find("qzx"), std::string::npos) << "the typed text reached the log";
}

TEST_F(EndToEnd, TextTypedInTheRestoredKeyboardWindowIsShownAndNeverLogged) {
    typeInRestoredKeyboard("{\"title\": 134, \"type\": 26}", kKeyboardField);
    EXPECT_NE(log().find("ImeWindow action (3 characters)"), std::string::npos) << logTail();
}

TEST_F(EndToEnd, TextTypedInTheRestoredGlobalSearchIsShownAndNeverLogged) {
    typeInRestoredKeyboard("{\"title\": 212, \"type\": 34}", kSearchField);
}

}  // namespace
