// The status icons and the two bars, drawn headless over a theme of plain
// coloured test icons on black: each icon is found again in the frame by
// its colour. Device state comes from fake sysfs files, flag files, the
// settings record, children named as the Wi-Fi daemons and the published
// Wi-Fi record. Last, a window with both bars over the default skin.
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <statora/keyshm.h>

#include "headless.h"
#include "images.h"
#include "panora/devstatus.h"
#include "panora/hooks.h"
#include "panora/lang.h"
#include "panora/screen.h"
#include "panora/skin.h"
#include "panora/statusicons.h"
#include "panora/text.h"
#include "panora/window.h"
#include "skinfolder.h"
#include "testsupport/sandbox.h"

namespace {

constexpr const char* kBattery = "/sys/class/power_supply/axp2202-battery/";
constexpr const char* kUsbOnline = "/sys/class/power_supply/axp2202-usb/online";
constexpr int kScreenH = 800;  // room for bars moved down

// The test theme's icons: a colour and a size each.
struct TestIcon {
    const char* name;
    Uint32 colour;
    int w, h;
};
const TestIcon kIcons[] = {
    {"skin/ic-batery-100%.png", 0xFFFF0000, 20, 16},
    {"skin/ic-batery-75%.png", 0xFF00FF00, 20, 16},
    {"skin/ic-batery-50%.png", 0xFF0000FF, 20, 16},
    {"skin/ic-batery-25%.png", 0xFFFFFF00, 20, 16},
    {"skin/ic-batery-0%.png", 0xFFFF00FF, 20, 16},
    {"skin/ic-charging.png", 0xFF00FFFF, 10, 20},
    {"skin/ic-wifi-01.png", 0xFF800000, 21, 17},
    {"skin/ic-wifi-02.png", 0xFF008000, 21, 17},
    {"skin/ic-wifi-03.png", 0xFF000080, 21, 17},
    {"skin/icon-hotspot.png", 0xFF808000, 21, 17},
    {"skin/icon-bluetooth-headphone.png", 0xFF800080, 21, 17},
    {"skin/ic-sound-n.png", 0xFF008080, 21, 17},
    {"skin/ic-sound-mute.png", 0xFF804000, 21, 17},
    {"skin/tips-A.png", 0xFFFF8000, 30, 30},
    {"skin/tips-B.png", 0xFF0080FF, 44, 30},
    {"skin/tips-MENU2.png", 0xFF80FF00, 40, 26},
    {"skin/icon-back.png", 0xFFFF0080, 48, 48},
};
constexpr Uint32 kPaint = 0xFF402010;  // what a box holds before an icon is drawn

const TestIcon& icon(const std::string& name) {
    for (const TestIcon& i : kIcons) {
        if (name == i.name)
            return i;
    }
    ADD_FAILURE() << name;
    return kIcons[0];
}

// The bounding box of the pixels of one colour (w 0 when none).
SDL_Rect find(SDL_Surface* frame, Uint32 colour) {
    return headless::boundsOf(frame, colour);
}

// Where a test icon lands when centred in the status icon box at (x, y).
SDL_Point centred(const TestIcon& i, int x, int y) {
    return {x + (33 - i.w) / 2, y + (32 - i.h) / 2};
}

// The leftmost light pixel (text) in a band of rows, or -1.
int leftmostText(SDL_Surface* frame, int top, int height, int from, int to) {
    for (int x = from; x < to; ++x) {
        for (int y = top; y < top + height; ++y) {
            Uint32 p = headless::pixelAt(frame, x, y);
            if (((p >> 16) & 0xFF) > 100 && ((p >> 8) & 0xFF) > 100 && (p & 0xFF) > 100)
                return x;
        }
    }
    return -1;
}

class StatusBarTest : public headless::ScreenTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(openScreen(0, 1280, kScreenH));
        for (const char* state : {"/tmp/btdev_addr", "/tmp/bluetooth_ready", "/dev/dsp1"})
            sandbox::removeAll(state);
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
        mFolder = std::make_unique<skinfolder::ProgramFolder>();  // the font
        for (const TestIcon& i : kIcons) images::savePng(images::solid(i.w, i.h, i.colour), kTheme + i.name);
        images::savePng(images::solid(1280, kScreenH, 0xFF000000), kTheme + "skin/bg.png");
        mTheme = gThemePath;
        gThemePath = const_cast<char*>(kTheme.c_str());
        init_shared_skin();
        ASSERT_NE(gBackground, nullptr);
        ASSERT_GE(InitKeyShm(&gShmInfo), 0);
        SetKeyShm(&gShmInfo, MONITOR_VOLUME, 14);
        SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, 0);
        battery("100\n", "Discharging\n", "0\n");
        publishWifiStatus(WPA_MSG{});
        mStrings = gDefaultStringList;
    }
    void TearDown() override {
        gDefaultStringList = mStrings;
        UninitKeyShm(&gShmInfo);
        uninit_shared_skin();
        TTF_Quit();
        gThemePath = mTheme;
        mFolder.reset();
        headless::ScreenTest::TearDown();
    }

    // The battery's files; a null text removes the file.
    void battery(const char* capacity, const char* status, const char* online) {
        auto put = [](const std::string& path, const char* text) {
            if (text)
                sandbox::writeFile(path, text);
            else
                sandbox::removeAll(path);
        };
        put(std::string(kBattery) + "capacity", capacity);
        put(std::string(kBattery) + "status", status);
        put(kUsbOnline, online);
    }
    void clear() {
        SetRenderTarget(nullptr);
        gBackground->render(nullptr, nullptr);
    }
    // Paints the status icon box at (x, y) so that a restored patch shows.
    void paintBox(int x, int y) {
        SDL_Rect box = {x, y, 33, 32};
        FillRect(nullptr, &box, (kPaint >> 16) & 0xFF, (kPaint >> 8) & 0xFF, kPaint & 0xFF, 0xFF);
    }
    SDL_Surface* frame() { return headless::readWindow(); }
    void expectAt(SDL_Surface* f, const char* name, SDL_Point at) {
        const TestIcon& i = icon(name);
        SDL_Rect found = find(f, i.colour);
        EXPECT_EQ(found.x, at.x) << name;
        EXPECT_EQ(found.y, at.y) << name;
        EXPECT_EQ(found.w, i.w) << name;
        EXPECT_EQ(found.h, i.h) << name;
    }
    void expectAbsent(SDL_Surface* f, const char* name) {
        EXPECT_EQ(find(f, icon(name).colour).w, 0) << name;
    }
    // Whether the box at (x, y) was restored from the background.
    bool restored(SDL_Surface* f, int x, int y) {
        return find(f, kPaint).w == 0 && headless::pixelAt(f, x, y) == 0xFF000000;
    }

    const std::string kTheme = "/tmp/status-theme/";
    std::unique_ptr<skinfolder::ProgramFolder> mFolder;
    char* mTheme = nullptr;
    std::vector<std::string> mStrings;
};

TEST(StatusIcons, BatteryImageByLevel) {
    const struct {
        int level;
        const char* image;
    } cases[] = {{100, "skin/ic-batery-100%.png"}, {80, "skin/ic-batery-100%.png"},
                 {79, "skin/ic-batery-75%.png"},   {50, "skin/ic-batery-75%.png"},
                 {49, "skin/ic-batery-50%.png"},   {25, "skin/ic-batery-50%.png"},
                 {24, "skin/ic-batery-25%.png"},   {5, "skin/ic-batery-25%.png"},
                 {4, "skin/ic-batery-0%.png"},     {0, "skin/ic-batery-0%.png"}};
    for (auto c : cases) EXPECT_STREQ(batteryLevelIcon(c.level), c.image) << c.level;
}

TEST_F(StatusBarTest, BatteryPlacesItsImagesAndTextFromTheRight) {
    const struct {
        const char* what;
        const char* capacity;
        const char* status;
        const char* online;
        int used, y;
        const char* level;
        int levelX;   // the level image's box
        int chargeX;  // the charging image's box, 0 when not charging
        int textX;
        int width;
    } cases[] = {
        {"full, on battery", "100\n", "Discharging\n", "0\n", 0, 0, "skin/ic-batery-100%.png", 1223, 0, 1151,
         114},
        {"7 % with USB", "7\n", "Discharging\n", "1\n", 0, 0, "skin/ic-batery-25%.png", 1205, 1240, 1163,
         102},
        {"85 % charging, after other icons, moved down", "85\n", "Charging\n", "0\n", 42, 50,
         "skin/ic-batery-100%.png", 1163, 1198, 1106, 117},
        {"5 %", "5", "Not charging\n", "0\n", 0, 0, "skin/ic-batery-25%.png", 1223, 0, 1181, 84},
        {"4 %", "4", "Not charging\n", "0\n", 0, 0, "skin/ic-batery-0%.png", 1223, 0, 1181, 84},
        {"no battery files", nullptr, nullptr, nullptr, 0, 0, "skin/ic-batery-0%.png", 1223, 0, 1181, 84},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        battery(c.capacity, c.status, c.online);
        clear();
        int top = c.y + 19, start = 1256 - c.used;
        paintBox(start, top);
        EXPECT_EQ(draw_battery_icon(true, c.used, c.y), c.width);
        SDL_Surface* f = frame();
        ASSERT_NE(f, nullptr);
        expectAt(f, c.level, centred(icon(c.level), c.levelX, top));
        if (c.chargeX)
            expectAt(f, "skin/ic-charging.png", centred(icon("skin/ic-charging.png"), c.chargeX, top));
        else
            expectAbsent(f, "skin/ic-charging.png");
        // The patch at the start is restored where no icon covers it.
        EXPECT_TRUE(restored(f, start + 20, top + 31));
        int text = leftmostText(f, top, 32, c.textX - 10, c.levelX);
        EXPECT_GE(text, c.textX);
        EXPECT_LE(text, c.textX + 4);
        SDL_FreeSurface(f);
    }
}

TEST_F(StatusBarTest, WifiIconBySignalOrHotspot) {
    const int used = 156, x = 1223 - used, top = 19;
    auto drawWith = [&](const WPA_MSG& msg) {
        publishWifiStatus(msg);
        clear();
        paintBox(x, top);
        return draw_wifi_icon(true, used, 0);
    };
    WPA_MSG connected{};
    connected.state = 4;
    connected.rssi = -75;
    // No Wi-Fi daemon: nothing, not even the patch.
    EXPECT_EQ(drawWith(connected), 0);
    SDL_Surface* f = frame();
    EXPECT_NE(find(f, kPaint).w, 0);
    SDL_FreeSurface(f);

    {
        sandbox::MadeUpProcess client({"/usr/sbin/wpa_supplicant"});
        const struct {
            int state, rssi;
            const char* image;
        } cases[] = {{4, -75, "skin/ic-wifi-02.png"},
                     {4, -85, "skin/ic-wifi-01.png"},
                     {4, -60, "skin/ic-wifi-03.png"},
                     {4, -127, "skin/ic-wifi-01.png"},
                     {2, -60, nullptr}};
        for (auto c : cases) {
            SCOPED_TRACE(c.rssi);
            WPA_MSG msg{};
            msg.state = c.state;
            msg.rssi = c.rssi;
            EXPECT_EQ(drawWith(msg), c.image ? 42 : 0);
            f = frame();
            if (c.image) {
                expectAt(f, c.image, centred(icon(c.image), x, top));
                EXPECT_TRUE(restored(f, x, top));
            } else {
                EXPECT_NE(find(f, kPaint).w, 0);  // not connected: untouched
            }
            SDL_FreeSurface(f);
        }
    }
    sandbox::MadeUpProcess hotspot({"/usr/sbin/hostapd"});
    EXPECT_EQ(drawWith(WPA_MSG{}), 42);
    f = frame();
    expectAt(f, "skin/icon-hotspot.png", centred(icon("skin/icon-hotspot.png"), x, top));
    SDL_FreeSurface(f);
}

TEST_F(StatusBarTest, BluetoothIconNeedsBothFlagsAndAlwaysRestoresItsBox) {
    const int used = 98, x = 1223 - used, y = 10, top = y + 19;
    const struct {
        bool address, ready;
        int width;
    } cases[] = {{false, false, 0}, {true, false, 0}, {false, true, 0}, {true, true, 42}};
    for (auto c : cases) {
        SCOPED_TRACE(std::to_string(c.address) + std::to_string(c.ready));
        sandbox::removeAll("/tmp/btdev_addr");
        sandbox::removeAll("/tmp/bluetooth_ready");
        if (c.address)
            sandbox::writeFile("/tmp/btdev_addr", "00:11:22:33:44:55");
        if (c.ready)
            sandbox::writeFile("/tmp/bluetooth_ready", "");
        clear();
        paintBox(x, top);
        EXPECT_EQ(draw_bluetooth_icon(true, used, y), c.width);
        SDL_Surface* f = frame();
        EXPECT_TRUE(restored(f, x, top));
        if (c.width)
            expectAt(f, "skin/icon-bluetooth-headphone.png",
                     centred(icon("skin/icon-bluetooth-headphone.png"), x, top));
        else
            expectAbsent(f, "skin/icon-bluetooth-headphone.png");
        SDL_FreeSurface(f);
    }
}

TEST_F(StatusBarTest, HeadphonesWhenTheSecondSoundCardIsReadableWithoutOpeningIt) {
    const int used = 156, x = 1223 - used, top = 19;
    sandbox::removeAll("/dev/dsp1");
    clear();
    paintBox(x, top);
    EXPECT_EQ(draw_hotplug(true, used, 0), 0);
    SDL_Surface* f = frame();
    EXPECT_NE(find(f, kPaint).w, 0);
    SDL_FreeSurface(f);

    sandbox::writeFile("/dev/dsp1", "");
    EXPECT_EQ(draw_hotplug(true, used, 0), 42);
    f = frame();
    EXPECT_TRUE(restored(f, x, top));
    expectAt(f, "skin/icon-bluetooth-headphone.png",
             centred(icon("skin/icon-bluetooth-headphone.png"), x, top));
    SDL_FreeSurface(f);

    // A device that would block an open is only tested.
    int width = -1;
    EXPECT_TRUE(sandbox::returnsWithFifoAt("/dev/dsp1", [&] { width = draw_hotplug(true, used, 0); }));
    EXPECT_EQ(width, 42);
}

TEST_F(StatusBarTest, SoundIconByVolume) {
    const int used = 114, x = 1223 - used, top = 19;
    for (auto c : {std::pair{0, "skin/ic-sound-mute.png"}, std::pair{1, "skin/ic-sound-n.png"},
                   std::pair{14, "skin/ic-sound-n.png"}}) {
        SetKeyShm(&gShmInfo, MONITOR_VOLUME, c.first);
        clear();
        paintBox(x, top);
        EXPECT_EQ(draw_sound_icon(true, used, 0), 42);
        SDL_Surface* f = frame();
        EXPECT_TRUE(restored(f, x, top));
        expectAt(f, c.second, centred(icon(c.second), x, top));
        SDL_FreeSurface(f);
    }
}

TEST_F(StatusBarTest, BarIconIsCentredInItsBox) {
    clear();
    SDL_Rect box = {400, 300, 33, 32};
    draw_bar_icon(box, "skin/ic-wifi-02.png");
    draw_bar_icon(box, "skin/no-such-icon.png");
    draw_bar_icon(box, nullptr);
    SDL_Surface* f = frame();
    expectAt(f, "skin/ic-wifi-02.png", {406, 307});
    SDL_FreeSurface(f);
}

class BarWindow : public KavlonWindow {
public:
    explicit BarWindow(int title) : KavlonWindow(title, 0) {}
    int eventHandling() override { return 0; }
    void draw() override {}
    void quit() override {}
    void init() override {}
    void saveState(cJSON*) override {}
    int restoreState(cJSON*) override { return 0; }
    void refresh() override {}
};

int textWidth(const char* text) {
    return DrawString(gStatFont, SDL_Rect{0, 0, 0, 0}, text, gStatColorTxt, 0, false, true);
}

TEST_F(StatusBarTest, StatusBarHintsFollowTheConfirmButton) {
    // Texts of different widths, so each hint's text shows in the next one's place.
    gDefaultStringList[STRING_OPEN] = "O";
    gDefaultStringList[STRING_BACK] = "BACK TO THE LIST";
    gDefaultStringList[STRING_MENU] = "MENU";
    const int open = textWidth("O"), back = textWidth("BACK TO THE LIST"), menu = textWidth("MENU");
    ASSERT_GT(back, open);
    const TestIcon &a = icon("skin/tips-A.png"), &b = icon("skin/tips-B.png"),
                   &m = icon("skin/tips-MENU2.png");
    auto iconY = [](const TestIcon& i, int top) { return top + (70 - i.h) / 2 + 2; };
    BarWindow window(-1);

    struct Case {
        const char* what;
        int confirmSlot;
        int y;
        bool withA;
        const TestIcon* first;   // the confirm hint's icon
        const TestIcon* second;  // the back hint's icon
    };
    const Case cases[] = {
        {"A confirms", 0, 0, true, &a, &b},
        {"B confirms", 1, 0, true, &b, &a},
        {"moved down 50", 0, 50, true, &a, &b},
        {"no A icon: the back hint comes first", 0, 0, false, nullptr, &b},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, c.confirmSlot);
        KavlonSurface* keptA = gIconA;
        if (!c.withA)
            gIconA = nullptr;
        clear();
        int end = window.drawStatBar(c.y);
        gIconA = keptA;
        int top = 650 + c.y;
        SDL_Surface* f = frame();
        int x = 30;
        if (c.first) {
            expectAt(f, c.first == &a ? "skin/tips-A.png" : "skin/tips-B.png", {x, iconY(*c.first, top)});
            x += c.first->w + 10 + open + 24;
        }
        expectAt(f, c.second == &a ? "skin/tips-A.png" : "skin/tips-B.png", {x, iconY(*c.second, top)});
        x += c.second->w + 10 + back + 24;
        expectAt(f, "skin/tips-MENU2.png", {x, iconY(m, top)});
        x += m.w + 10 + menu + 24;
        EXPECT_EQ(end, x);
        if (!c.withA)
            expectAbsent(f, "skin/tips-A.png");
        SDL_FreeSurface(f);
    }
    // No hint icons at all: nothing, and the hints would start at 30.
    KavlonSurface *keptA = gIconA, *keptB = gIconB, *keptMenu = gIconMenu;
    gIconA = gIconB = gIconMenu = nullptr;
    EXPECT_EQ(window.drawStatBar(0), 30);
    gIconA = keptA;
    gIconB = keptB;
    gIconMenu = keptMenu;
    EXPECT_EQ(draw_stat_icon_item_left(nullptr, 30, 650, "text"), 0);
}

TEST_F(StatusBarTest, NavigationBarTitleBackArrowAndIconsFromTheRight) {
    gDefaultStringList[STRING_MENU] = "MENU";
    const TestIcon& back = icon("skin/icon-back.png");
    for (int y : {0, 50}) {
        SCOPED_TRACE(y);
        // A negative title draws no title.
        BarWindow untitled(-1);
        clear();
        EXPECT_EQ(untitled.drawNavBar(y), 114 + 42);
        SDL_Surface* f = frame();
        expectAt(f, "skin/icon-back.png", {20, y + 12});
        EXPECT_EQ(leftmostText(f, y + 12, 50, 100, 900), -1);
        // Battery (100 %, 114 wide), then the sound icon left of it.
        expectAt(f, "skin/ic-batery-100%.png", centred(icon("skin/ic-batery-100%.png"), 1223, y + 19));
        expectAt(f, "skin/ic-sound-n.png", centred(icon("skin/ic-sound-n.png"), 1223 - 114, y + 19));
        SDL_FreeSurface(f);

        BarWindow titled(STRING_MENU);
        clear();
        titled.drawNavBar(y);
        f = frame();
        int text = leftmostText(f, y + 12, 50, 100, 900);
        EXPECT_GE(text, 110);
        EXPECT_LE(text, 114);
        EXPECT_EQ(find(f, back.colour).y, y + 12);
        SDL_FreeSurface(f);
    }
}

// A list window over the default skin, as a program draws one.
class ListWindow : public KavlonWindow {
public:
    explicit ListWindow(int title) : KavlonWindow(title, 0) {
        mFocused = LoadKavlonSurface(gThemePath, "./", "skin/bg-list-long-a.png");
        mNormal = LoadKavlonSurface(gThemePath, "./", "skin/bg-list-long-n.png");
    }
    ~ListWindow() override {
        delete mFocused;
        delete mNormal;
    }
    int eventHandling() override { return 0; }
    void draw() override {
        gBackground->render(nullptr, nullptr);
        drawNavBar(0);
        const struct {
            const char* label;
            KavlonSurface* icon;
        } rows[] = {{"Favourites", gIconFolder},
                    {"Holiday 2023", gIconFolder},
                    {"音乐会 Concert.mp4", gIconVideo},
                    {"Night drive.mkv", gIconVideo},
                    {"Trailer (director's cut).avi", gIconVideo},
                    {"..", gIconFolder}};
        for (int i = 0; i < 6; ++i) {
            int rowY = 80 + i * 96;
            KavlonSurface* bg = i == 1 ? mFocused : mNormal;
            SDL_Rect at = {10, rowY + (96 - bg->getHeight()) / 2, 0, 0};
            bg->render(nullptr, &at, true);
            SDL_Rect iconAt = {30, rowY + (96 - rows[i].icon->getHeight()) / 2, 0, 0};
            rows[i].icon->render(nullptr, &iconAt, true);
            int fh = TTF_FontHeight(gListFontTxt);
            SDL_Rect text = {30 + rows[i].icon->getWidth() + 7, rowY + (96 - fh) / 2, 1200, fh};
            DrawString(gListFontTxt, text, rows[i].label, gListColorTxt, 3, false, false);
        }
        int x = drawStatBar(0);
        DrawString(gStatFont, SDL_Rect{x, 671, 0, 0}, "2 / 6", gStatColorTxt, 0, false, false);
    }
    void quit() override {}
    void init() override {}
    void saveState(cJSON*) override {}
    int restoreState(cJSON*) override { return 0; }
    void refresh() override {}

private:
    KavlonSurface* mFocused;
    KavlonSurface* mNormal;
};

TEST(DefaultSkinFrame, AWindowWithBothBars) {
    headless::initSdl();
    ASSERT_EQ(ScreenInit(1280, 720, 32, 0), 1);
    ASSERT_EQ(TTF_Init(), 0);
    {
        skinfolder::ProgramFolder folder;
        ASSERT_GE(InitKeyShm(&gShmInfo), 0);
        SetKeyShm(&gShmInfo, MONITOR_VOLUME, 12);
        sandbox::writeFile(std::string(kBattery) + "capacity", "76\n");
        sandbox::writeFile(std::string(kBattery) + "status", "Charging\n");
        sandbox::writeFile("/tmp/btdev_addr", "00:11:22:33:44:55");
        sandbox::writeFile("/tmp/bluetooth_ready", "");
        sandbox::MadeUpProcess client({"/usr/sbin/wpa_supplicant"});
        WPA_MSG msg{};
        msg.state = 4;
        msg.rssi = -58;
        publishWifiStatus(msg);
        init_shared_skin();
        ASSERT_NE(gBackground, nullptr);
        gDefaultStringList.push_back("Videos");

        ListWindow window(STRING_SHARED_MAX);
        window.draw();
        SDL_Surface* f = headless::readWindow();
        ASSERT_NE(f, nullptr);
        headless::keepFrame(f, "default-skin-bars");
        // The battery's text in the top bar, the first hint's icon over the
        // background in the bottom one.
        EXPECT_GT(leftmostText(f, 19, 32, 1000, 1256), 0);
        SDL_Surface* background =
            IMG_Load((std::string(skinfolder::defaultSkinDir()) + "/skin/bg.png").c_str());
        ASSERT_NE(background, nullptr);
        EXPECT_NE(headless::pixelAt(f, 52, 687), images::pixel(background, 52, 687));
        SDL_FreeSurface(background);
        SDL_FreeSurface(f);

        gDefaultStringList.pop_back();
        uninit_shared_skin();
        UninitKeyShm(&gShmInfo);
    }
    TTF_Quit();
    ScreenUninit();
    SDL_Quit();
}

}  // namespace
