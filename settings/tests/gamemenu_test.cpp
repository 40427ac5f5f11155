// The in-game menu run whole: headless, over a made-up skin and the font,
// with the fake pad, the fake mixer and a private settings record and
// document.
#include "statora/gamemenu.h"

#include <SDL2/SDL_image.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fakemixer.h"
#include "statora/features.h"
#include "statora/keyshm.h"
#include "statora_test/gamemenu_fixture.h"

namespace {

using namespace menutest;

// What the front end's callbacks saw and answer.
struct FrontEnd {
    std::vector<int> answer;  // slot numbers getSavedSlots writes
    int reported = -100;      // its result; -100: answer.size()
    bool addSaved = true;     // a successful save adds its slot to the answer
    std::set<int> saveFails;
    bool loadFails = false;
    std::map<int, std::string> thumbs;
    std::vector<int> saved, loaded;
    int savedSlotsCalls = 0, exits = 0, toggles = 0, fullscreen = 0;
};
FrontEnd sFront;

int savedSlots(int count, int* slots) {
    ++sFront.savedSlotsCalls;
    int n = std::min(count, static_cast<int>(sFront.answer.size()));
    for (int i = 0; i < n; ++i) slots[i] = sFront.answer[i];
    return sFront.reported == -100 ? static_cast<int>(sFront.answer.size()) : sFront.reported;
}
char* thumbPath(int slot) {
    auto found = sFront.thumbs.find(slot);
    return found == sFront.thumbs.end() ? nullptr : strdup(found->second.c_str());
}
int saveSlot(int slot) {
    sFront.saved.push_back(slot);
    if (sFront.saveFails.count(slot))
        return -1;
    if (sFront.addSaved && std::find(sFront.answer.begin(), sFront.answer.end(), slot) == sFront.answer.end())
        sFront.answer.push_back(slot);
    return 0;
}
int loadSlot(int slot) {
    sFront.loaded.push_back(slot);
    return sFront.loadFails ? -1 : 0;
}
void exitGame() {
    ++sFront.exits;
}
void toggleFullscreen() {
    ++sFront.toggles;
    sFront.fullscreen = !sFront.fullscreen;
}
int isFullscreen() {
    return sFront.fullscreen;
}

class GameMenu : public testing::Test {
protected:
    // Tests of several cases call TearDown and SetUp between them.
    void SetUp() override {
        TearDown();
        freshDevice();
        writeMenuSkin(kResources);
        installFont(kResources);
        sFront = FrontEnd{};
        info_ = GameMenuInfo{savedSlots, thumbPath, saveSlot, loadSlot, exitGame, nullptr, nullptr, 3};
        sMenuShow[MENU_ITEM_VOLUME] = 0;
        fakemixer::reset();
        fakemixer::addControl(0, 3, 2, 0, 63);
        screen_ = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
        snapshot_ = images::solid(1280, 720, kSnapshot);
        Frames::clear();
    }
    void TearDown() override {
        Frames::clear();
        SDL_FreeSurface(screen_);
        SDL_FreeSurface(snapshot_);
        screen_ = snapshot_ = nullptr;
        if (statora::isAttached(&gShmInfo))
            UninitKeyShm(&gShmInfo);
        sMenuShow[MENU_ITEM_VOLUME] = 0;
    }

    // Runs the menu with what `pad` presses; the log in *log.
    int run(const FakePad& pad, std::string* log = nullptr, bool withSnapshot = true) {
        pad.write();
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        int result = ShowMenu(&info_, screen_, withSnapshot ? snapshot_ : nullptr, "Test", Frames::present);
        std::string out = testing::internal::GetCapturedStdout();
        out += testing::internal::GetCapturedStderr();
        if (log)
            *log = out;
        return result;
    }

    // Slots 0 to 2 of 10 hold saves, each with a thumbnail picture.
    void threeSavedSlots(SDL_Surface* (*picture)(int slot)) {
        info_.slotCount = 10;
        sFront.answer = {0, 1, 2};
        for (int slot = 0; slot < 3; ++slot) {
            std::string path = "/mnt/SDCARD/Saves/thumb" + std::to_string(slot) + ".png";
            images::savePng(picture(slot), path);
            sFront.thumbs[slot] = path;
        }
    }

    GameMenuInfo info_{};
    SDL_Surface* screen_ = nullptr;
    SDL_Surface* snapshot_ = nullptr;
};

// Each channel within 2 of the expected one's.
bool near(Uint32 rgb, Uint32 expected) {
    for (int shift : {0, 8, 16}) {
        int a = (rgb >> shift) & 0xFF, b = (expected >> shift) & 0xFF;
        if (std::abs(a - b) > 2)
            return false;
    }
    return true;
}

bool has(const std::string& log, const std::string& text) {
    return log.find(text) != std::string::npos;
}

// Lines of the fake's log that begin with `what`.
int logged(const FakePad& pad, const std::string& what) {
    std::string log = pad.log();
    int n = 0;
    for (size_t at = 0; (at = log.find(what, at)) != std::string::npos; at += what.size())
        if (at == 0 || log[at - 1] == '\n')
            ++n;
    return n;
}

// The y of the main view's row r (0 the first drawn).
int rowY(int r) {
    return kPanelY + 60 + r * 60;
}

// The row whose selection bar a frame shows, or -1.
int selectedRow(SDL_Surface* frame) {
    for (int r = 0; r < 8; ++r)
        if (rgbAt(frame, kPanelX + 25, rowY(r) + 4) == (kSelection & 0xFFFFFF))
            return r;
    return -1;
}

TEST_F(GameMenu, OpeningFailuresReturnZeroWithTheirMessage) {
    struct Case {
        const char* name;
        int slotCount;
        const char* missing;  // a file removed from the resources
        const char* message;
        bool noInfo = false;
    } cases[] = {
        {"no info", 3, nullptr, "invalid menu argument\n", true},
        {"no slot", 0, nullptr, "invalid slotnumber 0\n"},
        {"101 slots", 101, nullptr, "invalid slotnumber 101\n"},
        {"no font", 3, "regular.ttf", "open font regular.ttf fail : "},
        {"no panel", 3, "skin/menu-bg.png", "open menubg skin/menu-bg.png fail\n"},
        {"no card", 3, "skin/bg-record-n.png", "open thumbbg skin/bg-record-n.png fail\n"},
        {"no focus", 3, "skin/bg-record-f.png", "open thumbselbg skin/bg-record-f.png fail\n"},
        {"no selection", 3, "skin/menu-list-sel.png", "open listselbg skin/menu-list-sel.png fail\n"},
        {"no arrow", 3, "skin/ic-right-arrow-f.png", "open rightarrow skin/ic-right-arrow-f.png fail\n"},
    };
    FakePad pad;
    pad.b();
    for (const Case& c : cases) {
        SetUp();
        if (c.missing)
            sandbox::removeAll(kResources + "/" + c.missing);
        info_.slotCount = c.slotCount;
        pad.write();
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        int result = ShowMenu(c.noInfo ? nullptr : &info_, screen_, snapshot_, "Test", Frames::present);
        std::string log = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, SHOW_MENU_FAILED) << c.name;
        EXPECT_TRUE(has(log, c.message)) << c.name << ": " << log;
        EXPECT_TRUE(has(log, "QUIT MENU")) << c.name;
        EXPECT_TRUE(Frames::list().empty()) << c.name;
        // Nothing stays behind: no device opened, the record not attached.
        EXPECT_EQ(logged(pad, "open "), 0) << c.name;
        EXPECT_FALSE(statora::isAttached(&gShmInfo)) << c.name;
        TearDown();
    }
    // The optional images may be missing; a normal opening works afterwards.
    SetUp();
    sandbox::removeAll(kResources + "/skin/ic-right-arrow-a.png");
    sandbox::removeAll(kResources + "/skin/background-mask.png");
    EXPECT_EQ(run(pad), SHOW_MENU_RESUME);
    EXPECT_EQ(Frames::list().size(), 1u);
    EXPECT_EQ(logged(pad, "open event0"), 1);
    EXPECT_EQ(logged(pad, "close event0"), 1);
}

TEST_F(GameMenu, ASecondMenuWhileOneRunsIsRefused) {
    // A present callback that opens a menu again, as a confused front end
    // might.
    static int nested = -1;
    static GameMenuInfo* nestedInfo = nullptr;
    nestedInfo = &info_;
    nested = -1;
    auto presentTwice = [](SDL_Surface* s) {
        if (nested == -1)
            nested = ShowMenu(nestedInfo, s, nullptr, "again", nullptr);
    };
    FakePad pad;
    pad.b().write();
    testing::internal::CaptureStderr();
    EXPECT_EQ(ShowMenu(&info_, screen_, snapshot_, "Test", presentTwice), SHOW_MENU_RESUME);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(nested, SHOW_MENU_FAILED);
    EXPECT_TRUE(has(log, "a menu is already open")) << log;
}

// Up and down over the shown rows, then confirm: which way out.
TEST_F(GameMenu, NavigationChoosesTheWayOut) {
    struct Case {
        const char* name;
        bool volumeRow;
        bool fullscreen;
        int downs;  // negative: ups
        int result;
        int exits;
        bool thenBack = false;  // the confirm does nothing: leave with back
    } cases[] = {
        {"continue", false, false, 0, SHOW_MENU_RESUME, 0},
        {"up wraps to Exit Game", false, false, -1, SHOW_MENU_RESUME, 1},
        {"down skips the hidden rows", false, false, 3, SHOW_MENU_ADVANCED, 0},
        {"netplay", false, false, 4, SHOW_MENU_NETPLAY, 0},
        {"last row", false, false, 5, SHOW_MENU_RESUME, 1},
        {"down wraps to Continue", false, false, 6, SHOW_MENU_RESUME, 0},
        {"every row shown", true, true, 4, SHOW_MENU_ADVANCED, 0},
        {"fullscreen row then exit", true, true, 7, SHOW_MENU_RESUME, 1},
        {"eight rows wrap", true, true, 8, SHOW_MENU_RESUME, 0},
        {"two ups to Fullscreen", true, true, -2, SHOW_MENU_RESUME, 0, true},
        {"three downs to Volume", true, false, 3, SHOW_MENU_RESUME, 0, true},
    };
    for (const Case& c : cases) {
        SetUp();
        sMenuShow[MENU_ITEM_VOLUME] = c.volumeRow;
        if (c.fullscreen) {
            info_.toggleFullscreen = toggleFullscreen;
            info_.isFullscreen = isFullscreen;
        }
        FakePad pad;
        pad.times(std::abs(c.downs), c.downs < 0 ? &FakePad::up : &FakePad::down).a();
        if (c.thenBack)
            pad.b();
        EXPECT_EQ(run(pad), c.result) << c.name;
        EXPECT_EQ(sFront.exits, c.exits) << c.name;
        EXPECT_EQ(sFront.toggles, 0) << c.name;
        TearDown();
    }
}

TEST_F(GameMenu, TheSelectionBarFollowsTheShownRows) {
    FakePad pad;
    pad.down().down().down().up().up().up().up().b();
    EXPECT_EQ(run(pad), SHOW_MENU_RESUME);
    // Rows shown: Continue, Save, Load, Advanced Menu, Netplay, Exit Game.
    std::vector<int> rows;
    for (SDL_Surface* f : Frames::list()) rows.push_back(selectedRow(f));
    EXPECT_EQ(rows, (std::vector<int>{0, 1, 2, 3, 2, 1, 0, 5}));
    // "Save" has its arrow (the active one); "Load" none without saves.
    SDL_Surface* first = Frames::list().front();
    int arrowX = kPanelX + kPanelW - 20 - kArrow + kArrow / 2;
    EXPECT_EQ(rgbAt(first, arrowX, rowY(1) + 30), kArrowActive & 0xFFFFFF);
    EXPECT_EQ(rgbAt(first, arrowX, rowY(2) + 30), kPanel & 0xFFFFFF);
    keepFrame(first, "gamemenu-main");
}

TEST_F(GameMenu, VolumeStaysWithin0And20AndIsSaved) {
    struct Case {
        int start;
        int rights;  // negative: lefts
        int end;
    } cases[] = {{20, 1, 20}, {0, -1, 0}, {20, -2, 18}, {0, 3, 3}, {10, 0, 10}};
    for (const Case& c : cases) {
        SetUp();
        sandbox::writeFile(kSettings, "{\"vol\": " + std::to_string(c.start) + "}");
        sMenuShow[MENU_ITEM_VOLUME] = 1;
        FakePad pad;
        pad.times(3, &FakePad::down)
            .times(std::abs(c.rights), c.rights < 0 ? &FakePad::left : &FakePad::right)
            .b();
        std::string before = sandbox::readFile(kSettings);
        EXPECT_EQ(run(pad), SHOW_MENU_RESUME);
        ASSERT_TRUE(statora::isAttached(&gShmInfo) || InitKeyShm(&gShmInfo) >= 0);
        EXPECT_EQ(GetKeyShm(&gShmInfo, MONITOR_VOLUME), c.end) << c.start << " " << c.rights;
        std::string after = sandbox::readFile(kSettings);
        if (c.end != c.start) {
            // Applied to the mixer (the codec takes an attenuation) and saved.
            EXPECT_EQ(fakemixer::values(0, 3),
                      (std::vector<int>{(20 - c.end) * 48 / 20, (20 - c.end) * 48 / 20}));
            EXPECT_TRUE(has(after, "\"vol\":\t" + std::to_string(c.end))) << after;
        } else {
            EXPECT_EQ(after, before);
        }
        TearDown();
    }
}

TEST_F(GameMenu, FullscreenRowTogglesAndShowsTheState) {
    info_.toggleFullscreen = toggleFullscreen;
    info_.isFullscreen = isFullscreen;
    sFront.fullscreen = 1;
    FakePad pad;
    pad.times(5, &FakePad::down).right().left().right().a().b();
    EXPECT_EQ(run(pad), SHOW_MENU_RESUME);
    EXPECT_EQ(sFront.toggles, 3);
    EXPECT_EQ(sFront.fullscreen, 0);
    // The value stands at the row's right, "On" then "Off" after a toggle.
    auto value = [](SDL_Surface* f) {
        int row = 5;  // Fullscreen is the sixth row shown
        SDL_Rect right = {kPanelX + kPanelW / 2 + 100, rowY(row), kPanelW / 2 - 100, 60};
        return lightPixels(f, right);
    };
    const std::vector<SDL_Surface*>& frames = Frames::list();
    ASSERT_EQ(frames.size(), 9u);
    int on = value(frames[5]), off = value(frames[6]);
    EXPECT_GT(on, 0);
    EXPECT_GT(off, 0);
    EXPECT_NE(on, off);
    EXPECT_EQ(value(frames[7]), on);
    EXPECT_EQ(value(frames[8]), off);
}

TEST_F(GameMenu, ConfirmAndBackFollowTheSwap) {
    struct Case {
        int swap;
        int result;
        std::vector<int> saved;
    } cases[] = {{0, SHOW_MENU_RESUME, {0}}, {1, SHOW_MENU_RESUME, {0}}};
    for (const Case& c : cases) {
        SetUp();
        sandbox::writeFile(kSettings, "{\"bconfirm\": " + std::to_string(c.swap) + "}");
        FakePad pad;
        // Into the save view, save slot 0, back to the main view, back out.
        if (c.swap)
            pad.down().b().b().a().a();
        else
            pad.down().a().a().b().b();
        EXPECT_EQ(run(pad), c.result) << c.swap;
        EXPECT_EQ(sFront.saved, c.saved) << c.swap;
        EXPECT_EQ(sFront.loaded, std::vector<int>{}) << c.swap;
        TearDown();
    }
    // With the swap, B on "Continue" confirms and A goes back: both resume.
    for (bool confirmFirst : {true, false}) {
        SetUp();
        sandbox::writeFile(kSettings, R"({"bconfirm": 1})");
        FakePad pad;
        if (confirmFirst)
            pad.b();
        else
            pad.a();
        EXPECT_EQ(run(pad), SHOW_MENU_RESUME);
        EXPECT_EQ(Frames::list().size(), 1u);
        TearDown();
    }
}

TEST_F(GameMenu, SaveAndLoadRingsWrap) {
    info_.slotCount = 3;
    sFront.answer = {0, 2};
    sFront.addSaved = false;
    FakePad pad;
    // Save view: left from slot 0 wraps to slot 2; save it.
    pad.down().a().left().a().b();
    // Load view of slots 0 and 2 (the selection is back on "Continue"):
    // left from the first wraps to the second, right twice comes back to it.
    pad.down().down().a().left().right().right().a();
    EXPECT_EQ(run(pad), SHOW_MENU_RESUME);
    EXPECT_EQ(sFront.saved, (std::vector<int>{2}));
    EXPECT_EQ(sFront.loaded, (std::vector<int>{2}));
}

TEST_F(GameMenu, LoadWithoutSavesDoesNothingAndLoadFailsKeepTheMenuOpen) {
    FakePad pad;
    pad.down().down().a().left().b();
    EXPECT_EQ(run(pad), SHOW_MENU_RESUME);
    EXPECT_TRUE(sFront.loaded.empty());
    // The confirm drew nothing new; the left on "Load" either.
    EXPECT_EQ(Frames::list().size(), 3u);

    SetUp();
    sFront.answer = {1};
    sFront.loadFails = true;
    FakePad again;
    again.down().down().a().a().b().b();
    std::string log;
    EXPECT_EQ(run(again, &log), SHOW_MENU_RESUME);
    EXPECT_EQ(sFront.loaded, (std::vector<int>{1}));
    // "load fail" shown at the bottom left after the failed load.
    const std::vector<SDL_Surface*>& frames = Frames::list();
    ASSERT_GE(frames.size(), 5u);
    EXPECT_EQ(lightPixels(frames[3], {0, 640, 640, 80}), 0);
    EXPECT_GT(lightPixels(frames[4], {0, 640, 640, 80}), 50);
}

TEST_F(GameMenu, ANotificationGoesAfterTwoSeconds) {
    sFront.answer = {1};
    sFront.loadFails = true;
    FakePad pad;
    // A failed load, then a key at once and one after two seconds.
    pad.down().down().a().a().left().line("pause 2100").left().left().b().b();
    EXPECT_EQ(run(pad), SHOW_MENU_RESUME);
    const std::vector<SDL_Surface*>& frames = Frames::list();
    ASSERT_EQ(frames.size(), 9u);
    std::vector<bool> shown;
    for (size_t i = 4; i < 8; ++i) shown.push_back(lightPixels(frames[i], {0, 640, 640, 80}) > 50);
    // Drawn once more when the time has passed, then gone.
    EXPECT_EQ(shown, (std::vector<bool>{true, true, true, false}));
}

struct SlotAnswer {
    const char* name;
    std::vector<int> answer;
    int reported;
    std::vector<int> ring;  // the load ring the menu should build
};

TEST_F(GameMenu, SavedSlotAnswersAreKeptWithinRange) {
    const SlotAnswer cases[] = {
        {"negative count", {0, 1}, -3, {}},          {"more than slotCount", {2, 0, 1}, 7, {2, 0, 1}},
        {"out of range", {-1, 3, 1, 100}, 3, {1}},   {"twice", {1, 1, 0}, 3, {1, 0}},
        {"count below the list", {2, 0, 1}, 1, {2}},
    };
    for (const SlotAnswer& c : cases) {
        SetUp();
        sFront.answer = c.answer;
        sFront.reported = c.reported;
        // Load every ring entry in turn: enter the load view, move, confirm
        // (a failed load keeps the menu open).
        sFront.loadFails = true;
        FakePad pad;
        pad.down().down().a();
        for (size_t i = 0; i < c.ring.size(); ++i) pad.a().right();
        pad.b().b();
        EXPECT_EQ(run(pad), SHOW_MENU_RESUME) << c.name;
        EXPECT_EQ(sFront.loaded, c.ring) << c.name;
        TearDown();
    }
}

TEST_F(GameMenu, ASaveRefreshesTheMarksAndWritesTheThumbnail) {
    const std::string thumb = "/mnt/SDCARD/Saves/game.state1.png";
    sandbox::writeFile(thumb, "an old thumbnail");
    sFront.thumbs[1] = thumb;
    FakePad pad;
    // Save slot 1, back (the selection is on "Continue" again), then load
    // it.
    pad.down().a().right().a().b().down().down().a().a();
    std::string log;
    EXPECT_EQ(run(pad, &log), SHOW_MENU_RESUME);
    EXPECT_EQ(sFront.saved, (std::vector<int>{1}));
    EXPECT_EQ(sFront.loaded, (std::vector<int>{1}));
    EXPECT_EQ(sFront.savedSlotsCalls, 2);
    EXPECT_TRUE(has(log, "save thumb " + thumb + ", snpashot is ")) << log;

    // A BMP whatever the name says, 560x315, of the snapshot; renamed over
    // the old file, nothing left beside it.
    SDL_Surface* bmp = SDL_LoadBMP(thumb.c_str());
    ASSERT_NE(bmp, nullptr) << SDL_GetError();
    EXPECT_EQ(bmp->w, 560);
    EXPECT_EQ(bmp->h, 315);
    EXPECT_EQ(images::pixel(bmp, 280, 150) & 0xFFFFFF, kSnapshot & 0xFFFFFF);
    SDL_FreeSurface(bmp);
    std::vector<std::string> beside;
    if (DIR* dir = opendir("/mnt/SDCARD/Saves")) {
        while (dirent* e = readdir(dir))
            if (e->d_name[0] != '.')
                beside.push_back(e->d_name);
        closedir(dir);
    }
    EXPECT_EQ(beside, std::vector<std::string>{"game.state1.png"});

    // After the save the middle card shows the new thumbnail and the
    // notification "slot1 saved" (0-based), the card "Record 2/3".
    const std::vector<SDL_Surface*>& frames = Frames::list();
    ASSERT_GE(frames.size(), 5u);
    SDL_Surface* saved = frames[4];
    int middle = kCardW + 40 - 300;
    EXPECT_EQ(rgbAt(saved, middle + 20 + 280, 163 + 150), kSnapshot & 0xFFFFFF);
    EXPECT_NE(rgbAt(frames[3], middle + 20 + 280, 163 + 150), kSnapshot & 0xFFFFFF);
    EXPECT_GT(lightPixels(saved, {0, 640, 640, 80}), 50);
    EXPECT_GT(lightPixels(saved, {middle + 20, 508, 560, 39}), 50);
    // The frame after the save is drawn with the main selection on
    // "Continue" once back.
    EXPECT_EQ(selectedRow(frames[5]), 0);
    keepFrame(saved, "gamemenu-save");
}

TEST_F(GameMenu, AFailedSaveShowsItsNotification) {
    sFront.saveFails = {0};
    FakePad pad;
    pad.down().a().a().b().b();
    std::string log;
    EXPECT_EQ(run(pad, &log), SHOW_MENU_RESUME);
    EXPECT_EQ(sFront.saved, (std::vector<int>{0}));
    EXPECT_EQ(sFront.savedSlotsCalls, 1);
    EXPECT_FALSE(has(log, "save thumb"));
    ASSERT_GE(Frames::list().size(), 4u);
    EXPECT_EQ(lightPixels(Frames::list()[2], {0, 640, 640, 80}), 0);
    EXPECT_GT(lightPixels(Frames::list()[3], {0, 640, 640, 80}), 50);
}

TEST_F(GameMenu, TranslatedFormatsAreUsedOnlyWhenTheyMatch) {
    struct Case {
        const char* name;
        const char* items;  // of the short language file
        const char* notice;
        const char* label;  // of the middle card after the save
    } cases[] = {
        {"hostile", R"("97": "%s%n", "102": "%s%n")", "slot0 saved", "Record 1/3"},
        {"translated", R"("97": "Platz %d von %d", "102": "Platz %d gesichert")", "Platz 0 gesichert",
         "Platz 1 von 3"},
        {"missing", R"("93": "Sichern")", "", ""},
    };
    for (const Case& c : cases) {
        SetUp();
        sandbox::writeFile(kSettings, R"({"language": "de.lang"})");
        sandbox::writeFile(kResources + "/lang/de.lang.short", std::string("{") + c.items + "}");
        FakePad pad;
        pad.down().a().a().b().b();
        std::string log;
        EXPECT_EQ(run(pad, &log), SHOW_MENU_RESUME) << c.name;
        EXPECT_TRUE(has(log, "DRAW MENU, lang de.lang 0x")) << log;
        ASSERT_GE(Frames::list().size(), 4u);
        SDL_Surface* saved = Frames::list()[3];
        int middle = kCardW + 40 - 300;
        // The drawn span is the advance less the side bearings.
        EXPECT_NEAR(textSpan(saved, {0, 640, 1280, 80}), fontWidth(c.notice, 32), 8) << c.name;
        EXPECT_NEAR(textSpan(saved, {middle + 20, 508, 560, 39}), fontWidth(c.label, 32), 8) << c.name;
        TearDown();
    }
    setSystemLanguage("en.lang");
}

TEST_F(GameMenu, TheRecordIsDetachedOnlyWhenTheMenuAttachedIt) {
    FakePad pad;
    pad.b();
    ASSERT_GE(InitKeyShm(&gShmInfo), 0);
    KeyShmInfo before = gShmInfo;
    SetKeyShm(&gShmInfo, MONITOR_BRIGHTNESS, 7);
    EXPECT_EQ(run(pad), SHOW_MENU_RESUME);
    EXPECT_TRUE(statora::isAttached(&gShmInfo));
    EXPECT_EQ(gShmInfo.id, before.id);
    EXPECT_EQ(gShmInfo.addr, before.addr);
    EXPECT_EQ(SetKeyShm(&gShmInfo, MONITOR_BRIGHTNESS, 8), 0);
    EXPECT_EQ(GetKeyShm(&gShmInfo, MONITOR_BRIGHTNESS), 8);
    UninitKeyShm(&gShmInfo);

    EXPECT_EQ(run(pad), SHOW_MENU_RESUME);
    EXPECT_FALSE(statora::isAttached(&gShmInfo));
}

TEST_F(GameMenu, DevicesThatFailOrGoAwayAreLeftAndClosed) {
    FakePad pad;
    pad.line("device event1 0003 0001 0002 0100 Second Pad")
        .line("fail-open event2")
        .line("fail-version mice")
        .line("fail-id event3")
        .line("device event4 0019 0000 0001 0100 Power Button");
    // A pad that reports an error, one unplugged, a short read; the menu
    // goes on with the others.
    pad.line("error event1").down().line("hangup event4 ; abs event0 17 1").line("short event0").line("idle");
    pad.down().a();
    std::string log;
    EXPECT_EQ(run(pad, &log), SHOW_MENU_ADVANCED);
    EXPECT_TRUE(has(log, "could not open /dev/input/event2")) << log;
    EXPECT_TRUE(has(log, "open device /dev/input/event2 fail\n"));
    EXPECT_TRUE(has(log, "could not get driver version for /dev/input/mice"));
    EXPECT_TRUE(has(log, "could not get driver id for /dev/input/event3"));
    EXPECT_TRUE(has(log, "add device 0: /dev/input/event0\n"));
    EXPECT_TRUE(has(log, "add device 1: /dev/input/event1\n"));
    EXPECT_TRUE(has(log, "add device 2: /dev/input/event4\n"));
    EXPECT_TRUE(has(log, "  bus:      0003\n  vendor    045e\n  product   028e\n  version   0110\n"));
    EXPECT_TRUE(has(log, "  name:     \"Test Pad\"\n"));
    EXPECT_TRUE(has(log, "  location: \"fake/event0\"\n  id:       \"\"\n"));
    EXPECT_TRUE(has(log, "  version:  1.0.1\n"));
    EXPECT_TRUE(has(log, "could not get event\n"));
    EXPECT_FALSE(has(pad.log(), "spin")) << pad.log();
    // Every device opened was closed once: the failed ones at once, the
    // others when they went or at the end.
    for (const char* name : {"event0", "event1", "event3", "event4", "mice"})
        EXPECT_EQ(logged(pad, std::string("close ") + name), 1) << name << "\n" << pad.log();
    EXPECT_EQ(logged(pad, "open "), 5);
    EXPECT_EQ(logged(pad, "close "), 5);
}

TEST_F(GameMenu, CloseDeviceKnowsOnlyTheRunningMenusDevices) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(close_device("/dev/input/event0"), -1);
    EXPECT_TRUE(has(testing::internal::GetCapturedStdout(), "remote device: /dev/input/event0 not found\n"));
    // From inside the menu (its present callback), the pad can be closed.
    static int closed = 1;
    closed = 1;
    FakePad pad;
    pad.line("device event1").line("key event1 305 1");
    pad.write();
    auto closeFirst = [](SDL_Surface*) {
        if (closed == 1)
            closed = close_device("/dev/input/event0");
    };
    testing::internal::CaptureStdout();
    EXPECT_EQ(ShowMenu(&info_, screen_, snapshot_, "Test", closeFirst), SHOW_MENU_RESUME);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(logged(pad, "close event0"), 1);
}

TEST_F(GameMenu, FramesLayTheViewsOverTheSnapshot) {
    static const Uint32 thumbColours[] = {0xFFC03030, 0xFF30C030, 0xFF3030C0};
    threeSavedSlots([](int slot) { return images::solid(320, 180, thumbColours[slot]); });
    EXPECT_EQ(run(FakePad().down().a().right().b().b()), SHOW_MENU_RESUME);
    const std::vector<SDL_Surface*>& frames = Frames::list();
    ASSERT_EQ(frames.size(), 5u);
    // The main view: the snapshot under the half-black mask around the
    // panel.
    SDL_Surface* main = frames[0];
    EXPECT_TRUE(near(rgbAt(main, 10, 10), 0x005000)) << std::hex << rgbAt(main, 10, 10);
    EXPECT_EQ(rgbAt(main, kPanelX + 5, kPanelY + 5), kPanel & 0xFFFFFF);
    // The save view at slot 1 after a right: slots 0, 1, 2 on the cards,
    // the middle one framed.
    SDL_Surface* save = frames[3];
    for (int card = 0; card < 3; ++card) {
        int x = card * (kCardW + 40) - 300;
        int inside = std::clamp(x + 20 + 100, 5, 1275);
        EXPECT_EQ(rgbAt(save, inside, 163 + 150), thumbColours[card] & 0xFFFFFF) << card;
    }
    int middle = kCardW + 40 - 300;
    EXPECT_GT(lightPixels(save, {middle + 20, 508, 560, 39}), 50);
    EXPECT_EQ(rgbAt(save, middle + 2, 143 + 2), kCardFocus & 0xFFFFFF);
    EXPECT_EQ(rgbAt(save, 980 + 2, 143 + 2), kCard & 0xFFFFFF);
    keepFrame(main, "gamemenu-frame-main");
    keepFrame(save, "gamemenu-frame-save");
}

TEST_F(GameMenu, WithoutASnapshotTheScreenAsFoundStaysBehind) {
    SDL_FillRect(screen_, nullptr, 0xFF808080);
    FakePad pad;
    pad.down().down().down().b();
    EXPECT_EQ(run(pad, nullptr, false), SHOW_MENU_RESUME);
    // Every frame shows the grey screen under the mask once, not darker
    // and darker.
    ASSERT_EQ(Frames::list().size(), 4u);
    for (SDL_Surface* f : Frames::list()) {
        EXPECT_TRUE(near(rgbAt(f, 10, 10), 0x404040)) << std::hex << rgbAt(f, 10, 10);
        EXPECT_EQ(rgbAt(f, 10, 10), rgbAt(Frames::list().front(), 10, 10));
    }
}

TEST_F(GameMenu, FramesOverTheGeneratedSkin) {
    installGeneratedSkin();
    SDL_FreeSurface(snapshot_);
    snapshot_ = scenery(1280, 720, 0);
    info_.toggleFullscreen = toggleFullscreen;
    info_.isFullscreen = isFullscreen;
    sMenuShow[MENU_ITEM_VOLUME] = 1;
    static const Uint32 tints[] = {0x400000, 0x004000, 0x000040};
    threeSavedSlots([](int slot) { return scenery(640, 360, tints[slot]); });
    EXPECT_EQ(run(FakePad().down().a().right().b().b()), SHOW_MENU_RESUME);
    const std::vector<SDL_Surface*>& frames = Frames::list();
    ASSERT_EQ(frames.size(), 5u);
    // The panel holds the eight rows; the selection sits on "Save".
    SDL_Surface* panel = IMG_Load((kResources + "/skin/menu-bg.png").c_str());
    ASSERT_NE(panel, nullptr);
    EXPECT_GE(panel->h, 60 + 8 * 60);
    SDL_FreeSurface(panel);
    for (int r = 0; r < 8; ++r) EXPECT_GT(lightPixels(frames[1], {360, 60 + 60 + r * 60, 560, 60}), 50) << r;
    // The middle card shows slot 1's thumbnail, the outer ones slots 0, 2.
    EXPECT_NE(rgbAt(frames[3], 640, 163 + 150), rgbAt(frames[3], 1100, 163 + 150));
    keepFrame(frames[1], "generated-main");
    keepFrame(frames[3], "generated-save");
}

}  // namespace
