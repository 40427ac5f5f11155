// The netplay lobby over real datagrams on the loopback: the checks of a
// host message, one row per label, ageing on a stepped wall clock, the
// listener's life, the picture downloads from a server of the test, and
// joining a game. The calls are the ones its window makes: activate, event
// 29 handed on, refresh once a frame, select.
#include "portico/games/lobby.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL2/SDL.h>
#include <statora/keyshm.h>
#include <statora/logger.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <panora/devstatus.h>
#include <panora/screen.h>

#include "../../shell/tests/themescreen.h"
#include "events.h"
#include "headless.h"
#include "images.h"
#include "portico/events.h"
#include "portico/games/catalogue.h"
#include "portico/games/launch.h"
#include "testsupport/background.h"
#include "testsupport/httpserver.h"
#include "testsupport/sandbox.h"

namespace {

std::atomic<int64_t> sNow{1700000000000};

int64_t steppedNow() {
    return sNow.load();
}

void setWifi(int state) {
    WPA_MSG msg = {};
    msg.state = state;
    publishWifiStatus(msg);
}

// One datagram to the lobby's port from a socket bound to `from`.
void sendFrom(const std::string& text, const char* from = "127.0.0.1") {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in source = {};
    source.sin_family = AF_INET;
    inet_pton(AF_INET, from, &source.sin_addr);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source), 0) << from;
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons(lobby::kPort);
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    EXPECT_EQ(sendto(fd, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
              static_cast<ssize_t>(text.size()));
    close(fd);
}

// A host message as the hosting side writes it.
std::string message(const std::string& label, const std::string& host = "127.0.0.1",
                    const std::string& iconpath = "Imgs/none.txt",
                    const std::string& rompath = "Roms/FC/a.nes", const std::string& gamelabel = "Sample") {
    return R"({"label":")" + label + R"(","iconpath":")" + iconpath + R"(","rompath":")" + rompath +
           R"(","hostip":")" + host + R"(","gametype":23,"gamelabel":")" + gamelabel + R"("})";
}

// Whether the lobby's UDP port is free (no listener holds it).
bool portFree() {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(lobby::kPort);
    const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return bound;
}

HallGameItem* rowOf(HallMenu& menu, const std::string& label) {
    for (int i = 0; i < menu.getListNum(); ++i) {
        auto* row = static_cast<HallGameItem*>(static_cast<TextMenuItemProvider*>(menu.getItemByIndex(i)));
        if (row->getLabel() == label)
            return row;
    }
    return nullptr;
}

// Takes in what has come, as the window does on event 29, until the row is
// listed.
bool intakeUntil(HallMenu& menu, const std::string& label) {
    return sandbox::waitUntil([&] {
        menu.onUnhandledEvent(portico::EVENT_NEW_MESSAGE);
        return rowOf(menu, label) != nullptr;
    });
}

// Sends text, then a marker message; once the marker is listed, the text
// has been taken in (or dropped). Markers are labelled "marker-N".
bool settle(HallMenu& menu, const std::string& text, const char* from = "127.0.0.1") {
    static int markers = 0;
    const std::string marker = "marker-" + std::to_string(++markers);
    sendFrom(text, from);
    sendFrom(message(marker));
    return intakeUntil(menu, marker);
}

// The labels listed, markers left out, in list order.
std::vector<std::string> labels(HallMenu& menu) {
    std::vector<std::string> all;
    for (int i = 0; i < menu.getListNum(); ++i) {
        auto* row = static_cast<TextMenuItemProvider*>(menu.getItemByIndex(i));
        if (row->getLabel().rfind("marker-", 0) != 0)
            all.push_back(row->getLabel());
    }
    return all;
}

EmuItem emulator(const char* label) {
    EmuItem emu;
    emu.label = label;
    emu.launch = std::string("/mnt/SDCARD/Emus/") + label + "/launch.sh";
    return emu;
}

// With the built-in theme, so that the lobby draws as on the device.
class Lobby : public ThemeScreenTest {
protected:
    void SetUp() override {
        ThemeScreenTest::SetUp();
        SetKeyShm(&gShmInfo, MONITOR_NETPLAY_MODE, 0);
        clearEmusApps();
        gEmuList = {emulator("Sample"), emulator("Samurai"), emulator("Twin")};
        gBestEmuList = {emulator("Best FC"), emulator("Twin Best")};
        lobby::setWallClock(steppedNow);
        setWifi(4);
        events::flush();
    }
    void TearDown() override {
        menu.reset();
        lobby::setWallClock(nullptr);
        setWifi(0);
        clearEmusApps();
        gBuiltInEmuList.clear();
        events::flush();
        ThemeScreenTest::TearDown();
    }
    // A lobby whose listener is bound and takes datagrams in, empty.
    HallMenu& start() {
        menu = std::make_unique<HallMenu>();
        menu->activate(true);
        EXPECT_TRUE(listening(*menu));
        menu->clearItemList();
        return *menu;
    }
    // Waits until the listener takes datagrams in (it binds in its own
    // thread), then until the probes still on their way have come.
    static bool listening(HallMenu& lobby) {
        static int probes = 0;
        const std::string probe = "probe-" + std::to_string(++probes);
        const bool heard = sandbox::waitUntil(
            [&] {
                sendFrom(message(probe));
                lobby.onUnhandledEvent(portico::EVENT_NEW_MESSAGE);
                return rowOf(lobby, probe) != nullptr;
            },
            10000, 50);
        return heard && settle(lobby, "{}");
    }
    // Waits for a redraw request (event 25) of the download worker.
    static bool redrawPosted() {
        return sandbox::waitUntil(
            [] {
                std::vector<int> codes = events::takeUserCodes();
                return std::find(codes.begin(), codes.end(), portico::EVENT_REFRESH) != codes.end();
            },
            20000);
    }

    std::unique_ptr<HallMenu> menu;
};

}  // namespace

TEST(LobbyPaths, CardRelativeAndPictureNames) {
    const struct {
        const char* path;
        bool relative;
        bool picture;
    } cases[] = {
        {"Imgs/FC/a.png", true, true},
        {"Imgs/FC/a.PNG", true, true},
        {"a.Jpg", true, true},
        {"a.jpeg", true, false},
        {"Apps/x/config.json", true, false},
        {"Apps/x/launch.sh", true, false},
        {"png", true, false},
        {"/mnt/SDCARD/a.png", false, true},
        {"..", false, false},
        {"../a.png", false, true},
        {"Imgs/../../etc/a.png", false, true},
        {"Imgs/..", false, false},
        {"Imgs/..a.png", true, true},
        {"Imgs/a..png", true, true},
        {"Imgs/./a.png", true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lobby::isCardRelative(c.path), c.relative) << c.path;
        EXPECT_EQ(lobby::isPictureName(c.path), c.picture) << c.path;
    }
}

TEST_F(Lobby, IntakeChecksEveryMessage) {
    HallMenu& lobby = start();
    // "@" stands for the case's own label. A size pads the text with blanks
    // before its last brace.
    const std::string tail = R"(","iconpath":"a.png","rompath":"r","hostip":"127.0.0.1",)";
    const auto with = [&](const std::string& rest) { return R"({"label":"@)" + tail + rest + "}"; };
    const struct {
        const char* name;
        std::string text;
        const char* from;
        const char* subLabel;  // null: dropped
        size_t size;
    } cases[] = {
        {"plain", message("@"), "127.0.0.1", "Sample 127.0.0.1", 0},
        {"any order and blanks",
         R"( { "gamelabel" : "Sample", "gametype" : 23, "hostip" : "127.0.0.1", "rompath" : "r.nes",)"
         R"( "iconpath" : "i.png", "label" : "@" } )",
         "127.0.0.1", "Sample 127.0.0.1", 0},
        {"second host", message("@", "127.0.0.2"), "127.0.0.2", "Sample 127.0.0.2", 0},
        {"hostip not the sender", message("@", "127.0.0.1"), "127.0.0.2", nullptr, 0},
        {"hostip short form", message("@", "127.1"), "127.0.0.1", nullptr, 0},
        {"hostip a name", message("@", "localhost"), "127.0.0.1", nullptr, 0},
        {"hostip with a blank", message("@", " 127.0.0.1"), "127.0.0.1", nullptr, 0},
        {"hostip with a leading zero", message("@", "127.0.0.01"), "127.0.0.1", nullptr, 0},
        {"hostip missing", R"({"label":"@","iconpath":"a.png","rompath":"r","gametype":23,"gamelabel":"S"})",
         "127.0.0.1", nullptr, 0},
        {"absolute iconpath", message("@", "127.0.0.1", "/mnt/SDCARD/Imgs/a.png"), "127.0.0.1", nullptr, 0},
        {"absolute rompath", message("@", "127.0.0.1", "a.png", "/etc/passwd"), "127.0.0.1", nullptr, 0},
        {"iconpath climbing", message("@", "127.0.0.1", "Imgs/../../etc/a.png"), "127.0.0.1", nullptr, 0},
        {"rompath ..", message("@", "127.0.0.1", "a.png", ".."), "127.0.0.1", nullptr, 0},
        {"rompath ending in ..", message("@", "127.0.0.1", "a.png", "Roms/.."), "127.0.0.1", nullptr, 0},
        {"dots inside names", message("@", "127.0.0.1", "Imgs/..a.png", "Roms/a..nes"), "127.0.0.1",
         "Sample 127.0.0.1", 0},
        {"gametype as a string", with(R"("gametype":"23","gamelabel":"Sample")"), "127.0.0.1", nullptr, 0},
        {"gametype missing", with(R"("gamelabel":"Sample")"), "127.0.0.1", nullptr, 0},
        {"gametype 23.7 counts as 23", with(R"("gametype":23.7,"gamelabel":"Sample")"), "127.0.0.1",
         "Sample 127.0.0.1", 0},
        {"gametype 22", with(R"("gametype":22,"gamelabel":"Sample")"), "127.0.0.1", nullptr, 0},
        {"gametype 24", with(R"("gametype":24,"gamelabel":"Sample")"), "127.0.0.1", nullptr, 0},
        {"gametype 4", with(R"("gametype":4,"gamelabel":"Sample")"), "127.0.0.1", nullptr, 0},
        {"gametype 15", with(R"("gametype":15,"gamelabel":"FC")"), "127.0.0.1", nullptr, 0},
        {"built-in 5 while there are none", with(R"("gametype":5,"gamelabel":"ARCADE")"), "127.0.0.1",
         nullptr, 0},
        {"built-in 14 while there are none", with(R"("gametype":14,"gamelabel":"PS")"), "127.0.0.1", nullptr,
         0},
        {"gamelabel a prefix", message("@", "127.0.0.1", "a.png", "r", "Samu"), "127.0.0.1",
         "Samurai 127.0.0.1", 0},
        {"gamelabel empty: the first emulator", message("@", "127.0.0.1", "a.png", "r", ""), "127.0.0.1",
         "Sample 127.0.0.1", 0},
        {"gamelabel longer than any label", message("@", "127.0.0.1", "a.png", "r", "Samplex"), "127.0.0.1",
         nullptr, 0},
        {"configured emulators before the best", message("@", "127.0.0.1", "a.png", "r", "Twin"), "127.0.0.1",
         "Twin 127.0.0.1", 0},
        {"the best collection", message("@", "127.0.0.1", "a.png", "r", "Twin B"), "127.0.0.1",
         "Twin Best 127.0.0.1", 0},
        {"no installed emulator", message("@", "127.0.0.1", "a.png", "r", "PSP"), "127.0.0.1", nullptr, 0},
        {"gamelabel missing", with(R"("gametype":23)"), "127.0.0.1", nullptr, 0},
        {"gamelabel a number", with(R"("gametype":23,"gamelabel":5)"), "127.0.0.1", nullptr, 0},
        {"label a number",
         R"({"label":5,"iconpath":"a.png","rompath":"r","hostip":"127.0.0.1","gametype":23,"gamelabel":"S","x":"@"})",
         "127.0.0.1", nullptr, 0},
        {"not JSON", "@ is hosting", "127.0.0.1", nullptr, 0},
        {"an array", R"(["@"])", "127.0.0.1", nullptr, 0},
        {"1023 bytes", message("@"), "127.0.0.1", "Sample 127.0.0.1", 1023},
        {"1024 bytes, cut to 1023", message("@"), "127.0.0.1", nullptr, 1024},
    };
    int number = 0;
    for (const auto& c : cases) {
        const std::string label = "case" + std::to_string(++number);
        std::string text = c.text;
        text.replace(text.find('@'), 1, label);
        if (c.size) {
            ASSERT_LT(text.size(), c.size);
            text.insert(text.size() - 1, c.size - text.size(), ' ');
        }
        ASSERT_TRUE(settle(lobby, text, c.from)) << c.name;
        HallGameItem* row = rowOf(lobby, label);
        if (!c.subLabel) {
            EXPECT_EQ(row, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(row, nullptr) << c.name;
        EXPECT_EQ(row->getSubLabel(), c.subLabel) << c.name;
    }
}

TEST_F(Lobby, RowFieldsAndTheBuiltInList) {
    for (const char* name : {"ARCADE", "NEOGEO", "FC", "SFC", "GBA", "GB", "GBC", "MD", "PCE", "PS"})
        gBuiltInEmuList.push_back(emulator(name));
    HallMenu& lobby = start();
    sendFrom(R"({"label":"Moon","iconpath":"Imgs/FC/Moon.png","rompath":"Roms/FC/Moon.nes",)"
             R"("hostip":"127.0.0.2","gametype":7,"gamelabel":"whatever"})",
             "127.0.0.2");
    ASSERT_TRUE(intakeUntil(lobby, "Moon"));
    HallGameItem* row = rowOf(lobby, "Moon");
    EXPECT_EQ(row->mEmu, &gBuiltInEmuList[2]);
    EXPECT_EQ(row->getSubLabel(), "FC 127.0.0.2");
    EXPECT_EQ(row->mThumbUrl, "http://127.0.0.2/Imgs/FC/Moon.png");
    EXPECT_EQ(row->getThemePath(), "/mnt/SDCARD/Imgs/FC/Moon.png");
    EXPECT_EQ(row->mLocalRom, "/mnt/SDCARD/Roms/FC/Moon.nes");
    EXPECT_EQ(row->mLastHeard, sNow.load());
    EXPECT_EQ(row->getAction(), row->mAction);
    EXPECT_EQ(lobby.getItemByIndex(-1), nullptr);
    EXPECT_EQ(lobby.getItemByIndex(lobby.getListNum()), nullptr);
    EXPECT_EQ(lobby.onUnhandledEvent(portico::EVENT_REFRESH), -1);
    EXPECT_EQ(lobby.onUnhandledEvent(portico::EVENT_NEW_MESSAGE), -1);
}

TEST_F(Lobby, OneRowPerLabelEitherHostRefreshesIt) {
    HallMenu& lobby = start();
    const int64_t first = sNow;
    ASSERT_TRUE(settle(lobby, message("Duel", "127.0.0.1"), "127.0.0.1"));
    sNow += 2500;
    ASSERT_TRUE(settle(lobby, message("Duel", "127.0.0.2"), "127.0.0.2"));
    EXPECT_EQ(labels(lobby), std::vector<std::string>{"Duel"});
    HallGameItem* row = rowOf(lobby, "Duel");
    EXPECT_EQ(row->mHost, "127.0.0.1");
    EXPECT_EQ(row->getSubLabel(), "Sample 127.0.0.1");
    EXPECT_EQ(row->mLastHeard, first + 2500);

    // Heard 2500 ms ago from the second host: still listed; then gone.
    sNow += 2500;
    lobby.refresh();
    EXPECT_NE(rowOf(lobby, "Duel"), nullptr);
    sNow += 501;
    lobby.refresh();
    EXPECT_EQ(rowOf(lobby, "Duel"), nullptr);
    // The second host alone: its own row now.
    ASSERT_TRUE(settle(lobby, message("Duel", "127.0.0.2"), "127.0.0.2"));
    EXPECT_EQ(rowOf(lobby, "Duel")->mHost, "127.0.0.2");
}

TEST_F(Lobby, AgeingOnTheWallClock) {
    HallMenu& lobby = start();
    const int64_t heard = sNow;
    ASSERT_TRUE(settle(lobby, message("Early")));
    sNow += 1000;
    ASSERT_TRUE(settle(lobby, message("Late")));
    lobby.restorePos(lobby.getListNum() - 1, 0, lobby.getListNum() - 1);

    sNow = heard + 3000;
    lobby.refresh();
    EXPECT_EQ(labels(lobby), (std::vector<std::string>{"Early", "Late"}));
    sNow = heard + 3001;
    lobby.refresh();
    EXPECT_EQ(labels(lobby), std::vector<std::string>{"Late"});
    // The cursor was on a row that went: it stays on the last row.
    EXPECT_EQ(lobby.getCurrentPos(), lobby.getListNum() - 1);
    sNow = heard + 4000;
    lobby.refresh();
    EXPECT_EQ(labels(lobby), std::vector<std::string>{"Late"});
    sNow = heard + 4001;
    lobby.refresh();
    EXPECT_EQ(lobby.getListNum(), 0);
    EXPECT_EQ(lobby.getCurrentPos(), 0);

    // The clock set back: a stamp in the future goes at the next refresh,
    // and the game comes back with its next datagram.
    ASSERT_TRUE(settle(lobby, message("Back")));
    sNow -= 60000;
    lobby.refresh();
    EXPECT_EQ(lobby.getListNum(), 0);
    ASSERT_TRUE(settle(lobby, message("Back")));
    lobby.refresh();
    EXPECT_EQ(labels(lobby), std::vector<std::string>{"Back"});
    EXPECT_EQ(rowOf(lobby, "Back")->mLastHeard, sNow.load());
}

TEST_F(Lobby, InboxAndRowsAreBounded) {
    sandbox::SyslogReader log;
    initLogger(1);
    HallMenu& lobby = start();
    lobby.clearItemList();
    // A flood while the UI thread takes nothing in.
    for (int i = 0; i < 100; ++i) sendFrom(message("flood" + std::to_string(i)));
    ASSERT_TRUE(log.waitFor(R"(new message {"label":"flood99")", 20000));
    lobby.onUnhandledEvent(portico::EVENT_NEW_MESSAGE);
    EXPECT_EQ(lobby.getListNum(), static_cast<int>(lobby::kInboxLimit));
    EXPECT_NE(rowOf(lobby, "flood63"), nullptr);
    EXPECT_EQ(rowOf(lobby, "flood64"), nullptr);

    // Room again: later messages come in, up to the row limit.
    int sent = 0;
    while (lobby.getListNum() < static_cast<int>(lobby::kRowLimit)) {
        const std::string label = "more" + std::to_string(sent++);
        sendFrom(message(label));
        ASSERT_TRUE(intakeUntil(lobby, label));
    }
    sendFrom(message("one too many"));
    sendFrom(message("two too many"));
    sendFrom(message("flood0"));
    ASSERT_TRUE(log.waitFor(R"(new message {"label":"flood0")", 20000));
    ASSERT_TRUE(sandbox::waitUntil([&] {
        lobby.onUnhandledEvent(portico::EVENT_NEW_MESSAGE);
        return log.waitFor("update item flood0", 0);
    }));
    EXPECT_EQ(lobby.getListNum(), static_cast<int>(lobby::kRowLimit));
    EXPECT_EQ(rowOf(lobby, "one too many"), nullptr);

    int inboxFull = 0, rowsFull = 0;
    for (const std::string& line : log.settled()) {
        inboxFull += line.find("later ones dropped") != std::string::npos;
        rowsFull += line.find("more dropped") != std::string::npos;
    }
    EXPECT_EQ(inboxFull, 1);
    EXPECT_EQ(rowsFull, 1);
    initLogger(0);
}

TEST_F(Lobby, ListenerFollowsWifiAndHotspot) {
    setWifi(0);
    menu = std::make_unique<HallMenu>();
    // Neither Wi-Fi nor a hotspot: the listener ends at once.
    menu->activate(true);
    ASSERT_TRUE(sandbox::waitUntil([] { return !HallMenu::messagerun.load(); }));
    ASSERT_TRUE(sandbox::waitUntil(portFree));

    {
        sandbox::MadeUpProcess hostapd({"hostapd", "-B", "/etc/wifi/hostapd.conf"});
        // Not before the next activation.
        EXPECT_FALSE(HallMenu::messagerun.load());
        EXPECT_TRUE(portFree());
        menu.reset();
        start();
    }
    // The hotspot went: the listener ends by itself and stays ended.
    ASSERT_TRUE(sandbox::waitUntil([] { return !HallMenu::messagerun.load(); }));
    ASSERT_TRUE(sandbox::waitUntil(portFree));
    setWifi(4);
    EXPECT_FALSE(HallMenu::messagerun.load());

    // Connected: activate(false) stops it; activate(true) starts it again.
    menu->activate(true);
    EXPECT_TRUE(HallMenu::messagerun.load());
    ASSERT_TRUE(listening(*menu));
    menu->activate(false);
    EXPECT_FALSE(HallMenu::messagerun.load());
    ASSERT_TRUE(sandbox::waitUntil(portFree));
    menu->activate(true);
    ASSERT_TRUE(listening(*menu));
    // A second lobby's construction and deactivation stop the first's
    // listener too: the flag is the process's.
    {
        HallMenu other;
        EXPECT_FALSE(HallMenu::messagerun.load());
    }
    ASSERT_TRUE(sandbox::waitUntil(portFree));
    // Destruction joins a running listener: the port is free at once.
    menu->activate(true);
    ASSERT_TRUE(listening(*menu));
    menu.reset();
    EXPECT_TRUE(portFree());
}

TEST(ForkWrapper, ClosesDescriptorsAndReportsAFailedStart) {
    // Descriptors of this process, above and below 255, without close-on-exec.
    const int low = open("/dev/null", O_RDONLY);
    ASSERT_GE(low, 0);
    ASSERT_EQ(dup2(low, 300), 300);
    const std::string probe =
        "for fd in " + std::to_string(low) +
        " 300; do [ -e /proc/$$/fd/$fd ] && exit 3; done; "
        "[ -e /proc/$$/fd/0 ] && [ -e /proc/$$/fd/1 ] && [ -e /proc/$$/fd/2 ] || exit 4; "
        "exit 0";
    char* check[] = {const_cast<char*>("sh"), const_cast<char*>("-c"), const_cast<char*>(probe.c_str()),
                     nullptr};
    const pid_t pid = fork_wrapper("sh", check);
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    char* missing[] = {const_cast<char*>("no-such-program-here"), nullptr};
    const pid_t none = fork_wrapper("no-such-program-here", missing);
    ASSERT_GT(none, 0);
    ASSERT_EQ(waitpid(none, &status, 0), none);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 127);
    close(low);
    close(300);
}

namespace {

// A PNG file's bytes: a picture of w x h in one colour.
std::string pngBytes(int w, int h, Uint32 colour) {
    const std::string path = "/tmp/picture-bytes.png";
    images::savePng(images::solid(w, h, colour), path);
    std::string bytes = sandbox::readFile(path);
    sandbox::removeAll(path);
    return bytes;
}

// The entries of a folder, "." and ".." left out, sorted.
std::vector<std::string> folder(const std::string& path) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(path.c_str())) {
        while (dirent* entry = readdir(dir))
            if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, ".."))
                names.push_back(entry->d_name);
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

class LobbyPictures : public Lobby {
protected:
    void SetUp() override {
        Lobby::SetUp();
        sandbox::removeAll("/mnt/SDCARD/Imgs");
        sandbox::removeAll("/mnt/SDCARD/Apps");
        server = std::make_unique<httpserver::Server>();
        ASSERT_TRUE(server->ok()) << "port 80 of the loopback";
    }
    void TearDown() override {
        Lobby::TearDown();
        server.reset();
    }
    // A game from the second host with that picture.
    bool announce(const std::string& label, const std::string& iconpath) {
        return settle(*menu, message(label, "127.0.0.2", iconpath), "127.0.0.2");
    }

    std::unique_ptr<httpserver::Server> server;
};

}  // namespace

TEST_F(LobbyPictures, FetchedPictureIsCheckedKeptAndShown) {
    start();
    server->set("/Imgs/FC/far.png", {200, pngBytes(200, 120, 0xFF2040C0), ""});
    ASSERT_TRUE(announce("Far", "Imgs/FC/far.png"));
    HallGameItem* row = rowOf(*menu, "Far");
    EXPECT_EQ(row->getLabelIcon(), nullptr);
    ASSERT_TRUE(redrawPosted());
    ASSERT_TRUE(sandbox::exists("/mnt/SDCARD/Imgs/FC/far.png"));
    // Nothing else is left in the folder, and wget's log is gone.
    EXPECT_EQ(folder("/mnt/SDCARD/Imgs/FC"), std::vector<std::string>{"far.png"});
    EXPECT_FALSE(sandbox::exists(lobby::kWgetLog));
    EXPECT_TRUE(sandbox::exists(lobby::kThumbsFolder));
    KavlonSurface* icon = row->getLabelIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getWidth(), 90);
    EXPECT_EQ(icon->getHeight(), 90);
    // Once made, the cache keeps it.
    EXPECT_EQ(row->getLabelIcon(), icon);
    EXPECT_FALSE(row->mOwnsSurface);
    EXPECT_EQ(server->requests(), std::vector<std::string>{"/Imgs/FC/far.png"});
    // The lobby draws with its pictures.
    menu->draw();
}

TEST_F(LobbyPictures, RefusedBodiesLeaveNoFile) {
    start();
    std::string oversized = pngBytes(4, 4, 0xFFFFFFFF);
    oversized.resize(static_cast<size_t>(lobby::kPictureLimit) + 4096, '\0');
    const struct {
        const char* name;
        std::string path;
        httpserver::Reply reply;
    } cases[] = {
        {"not a picture", "/Imgs/text.png", {200, "#!/bin/sh\necho hello\n", ""}},
        {"empty", "/Imgs/empty.jpg", {200, "", ""}},
        {"too big", "/Imgs/big.png", {200, oversized, ""}},
        {"missing", "/Imgs/missing.png", {404, "gone", ""}},
        {"a redirect is not followed", "/Imgs/moved.png", {302, "", "http://127.0.0.2/Imgs/real.png"}},
    };
    server->set("/Imgs/real.png", {200, pngBytes(8, 8, 0xFF00FF00), ""});
    int number = 0;
    for (const auto& c : cases) {
        server->set(c.path, c.reply);
        const std::string label = "refused" + std::to_string(++number);
        events::flush();
        ASSERT_TRUE(announce(label, c.path.substr(1))) << c.name;
        ASSERT_TRUE(redrawPosted()) << c.name;
        EXPECT_FALSE(sandbox::exists("/mnt/SDCARD" + c.path)) << c.name;
        HallGameItem* row = rowOf(*menu, label);
        ASSERT_NE(row, nullptr) << c.name;
        EXPECT_EQ(row->getLabelIcon(), nullptr) << c.name;
    }
    EXPECT_EQ(folder("/mnt/SDCARD/Imgs"), std::vector<std::string>{}) << "no file, no temporary file";
    const std::vector<std::string> asked = server->requests();
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "/Imgs/real.png"), 0);
}

TEST_F(LobbyPictures, LocalPicturesAndOtherFilesAreNotFetched) {
    images::savePng(images::solid(30, 30, 0xFFFF0000), "/mnt/SDCARD/Imgs/here.png");
    start();
    ASSERT_TRUE(announce("Here", "Imgs/here.png"));
    HallGameItem* here = rowOf(*menu, "Here");
    ASSERT_TRUE(here->mOwnsSurface);
    ASSERT_NE(here->getLabelIcon(), nullptr);
    EXPECT_EQ(here->getLabelIcon()->getWidth(), 90);

    // What is no picture is never asked for: two datagrams would otherwise
    // place an application on the card.
    server->set("/Apps/Evil/config.json", {200, R"({"label":"Evil","launch":"launch.sh"})", ""});
    server->set("/Apps/Evil/launch.sh", {200, "#!/bin/sh\n", ""});
    ASSERT_TRUE(announce("Config", "Apps/Evil/config.json"));
    ASSERT_TRUE(announce("Script", "Apps/Evil/launch.sh"));
    EXPECT_NE(rowOf(*menu, "Config"), nullptr);
    EXPECT_NE(rowOf(*menu, "Script"), nullptr);

    // A fetch queued after them is the only one made.
    server->set("/Imgs/after.png", {200, pngBytes(10, 10, 0xFF0000FF), ""});
    ASSERT_TRUE(announce("After", "Imgs/after.png"));
    ASSERT_TRUE(redrawPosted());
    EXPECT_EQ(server->requests(), std::vector<std::string>{"/Imgs/after.png"});
    EXPECT_FALSE(sandbox::exists("/mnt/SDCARD/Apps/Evil/config.json"));
    EXPECT_FALSE(sandbox::exists("/mnt/SDCARD/Apps/Evil/launch.sh"));
}

TEST_F(LobbyPictures, ElevenWaitingFetchesDropTheOldest) {
    start();
    const std::string png = pngBytes(12, 12, 0xFF808080);
    server->set("/Imgs/busy.png", {200, png, ""});
    for (int i = 1; i <= 11; ++i) server->set("/Imgs/g" + std::to_string(i) + ".png", {200, png, ""});
    // The worker is busy with a fetch the server holds.
    server->hold("/Imgs/busy.png");
    ASSERT_TRUE(announce("Busy", "Imgs/busy.png"));
    ASSERT_TRUE(sandbox::waitUntil([&] { return !server->requests().empty(); }, 20000));

    for (int i = 1; i <= 11; ++i)
        sendFrom(message("g" + std::to_string(i), "127.0.0.2", "Imgs/g" + std::to_string(i) + ".png"),
                 "127.0.0.2");
    ASSERT_TRUE(intakeUntil(*menu, "g11"));
    ASSERT_EQ(labels(*menu).size(), 12u);
    server->release();

    // Newest first; g1 went when g11 came.
    std::vector<std::string> expected = {"/Imgs/busy.png"};
    for (int i = 11; i >= 2; --i) expected.push_back("/Imgs/g" + std::to_string(i) + ".png");
    ASSERT_TRUE(sandbox::waitUntil([&] { return server->requests().size() >= expected.size(); }, 60000));
    ASSERT_TRUE(sandbox::waitUntil([&] { return sandbox::exists("/mnt/SDCARD/Imgs/g2.png"); }, 20000));
    EXPECT_EQ(server->requests(), expected);
    EXPECT_FALSE(sandbox::exists("/mnt/SDCARD/Imgs/g1.png"));
    EXPECT_EQ(rowOf(*menu, "g1")->getLabelIcon(), nullptr);
}

TEST_F(LobbyPictures, ClosingStopsAFetchUnderWay) {
    start();
    server->set("/Imgs/slow.png", {200, pngBytes(12, 12, 0xFF808080), ""});
    server->hold("/Imgs/slow.png");
    ASSERT_TRUE(announce("Slow", "Imgs/slow.png"));
    ASSERT_TRUE(sandbox::waitUntil([&] { return !server->requests().empty(); }, 20000));
    // wget is stopped by its id; nothing is left behind.
    menu.reset();
    EXPECT_EQ(folder("/mnt/SDCARD/Imgs"), std::vector<std::string>{});
    server->release();
}

TEST_F(Lobby, JoiningLeavesTheClientCommand) {
    sandbox::removeAll(kCommandScript);
    sandbox::removeAll("/tmp/host_msg");
    // This device hosts games itself: joining one writes no host file.
    SetKeyShm(&gShmInfo, MONITOR_NETPLAY_MODE, 1);
    HallMenu& lobby = start();
    ASSERT_TRUE(
        settle(lobby, message("It's on", "127.0.0.2", "Imgs/on.txt", "Roms/FC/it's.nes"), "127.0.0.2"));
    lobby.restorePos(0, 0, 0);
    EXPECT_EQ(lobby.select(), portico::STACK_QUIT);
    const std::string script = sandbox::readFile(kCommandScript);
    EXPECT_NE(script.find("NET_PARAM=" + shellWord("-C 127.0.0.2")), std::string::npos) << script;
    EXPECT_NE(script.find(shellWord("/mnt/SDCARD/Roms/FC/it's.nes")), std::string::npos) << script;
    EXPECT_NE(script.find(shellWord("/mnt/SDCARD/Emus/Sample/launch.sh")), std::string::npos) << script;
    EXPECT_FALSE(sandbox::exists("/tmp/host_msg"));
    ASSERT_FALSE(gRecentList.empty());
    EXPECT_EQ(gRecentList.front().label, "It's on");
    EXPECT_EQ(gRecentList.front().rompath, "/mnt/SDCARD/Roms/FC/it's.nes");
    SetKeyShm(&gShmInfo, MONITOR_NETPLAY_MODE, 0);
}

TEST_F(Lobby, JoiningABuiltInSystem) {
    for (const char* name : {"ARCADE", "NEOGEO", "FC", "SFC", "GBA", "GB", "GBC", "MD", "PCE", "PS"})
        gBuiltInEmuList.push_back(emulator(name));
    sandbox::removeAll(kCommandScript);
    HallMenu& lobby = start();
    ASSERT_TRUE(settle(lobby,
                       R"({"label":"Moon","iconpath":"Imgs/Moon.png","rompath":"Roms/FC/Moon.nes",)"
                       R"("hostip":"127.0.0.2","gametype":7,"gamelabel":"FC"})",
                       "127.0.0.2"));
    lobby.restorePos(0, 0, 0);
    EXPECT_EQ(lobby.select(), portico::STACK_QUIT);
    const std::string script = sandbox::readFile(kCommandScript);
    EXPECT_NE(script.find(" -C " + shellWord("127.0.0.2")), std::string::npos) << script;
    EXPECT_NE(script.find(shellWord("/mnt/SDCARD/Roms/FC/Moon.nes")), std::string::npos) << script;
}

TEST_F(Lobby, GamesOfAHostScriptComeAndGo) {
    sandbox::removeAll("/mnt/SDCARD/Imgs");
    sandbox::removeAll(kCommandScript);
    images::savePng(images::solid(64, 48, 0xFF3060A0), "/tmp/hostcard/Imgs/FC/Moon.png");
    HallMenu& lobby = start();
    sandbox::Background host(
        {"python3", KAVLON_SOURCE_DIR "/launcher/games/sim/netplay-host.py", "--address", "127.0.0.2",
         "--card", "/tmp/hostcard", "--period-ms", "200", "Moon|Imgs/FC/Moon.png|Roms/FC/Moon.nes|Sample",
         "Star|Imgs/FC/Star.png|Roms/FC/Star.nes|Samurai"},
        "/tmp/netplay-host.log");
    ASSERT_TRUE(intakeUntil(lobby, "Moon")) << host.output();
    ASSERT_TRUE(intakeUntil(lobby, "Star")) << host.output();
    EXPECT_EQ(labels(lobby), (std::vector<std::string>{"Moon", "Star"}));
    EXPECT_EQ(rowOf(lobby, "Star")->getSubLabel(), "Samurai 127.0.0.2");
    // The picture comes from the host's card to this one.
    ASSERT_TRUE(sandbox::waitUntil([&] { return rowOf(lobby, "Moon")->getLabelIcon() != nullptr; }, 20000))
        << host.output();
    EXPECT_EQ(sandbox::readFile("/mnt/SDCARD/Imgs/FC/Moon.png"),
              sandbox::readFile("/tmp/hostcard/Imgs/FC/Moon.png"));

    lobby.restorePos(0, 0, 1);
    EXPECT_EQ(lobby.select(), portico::STACK_QUIT);
    EXPECT_NE(sandbox::readFile(kCommandScript).find("NET_PARAM='-C 127.0.0.2'"), std::string::npos);

    // The host stops announcing: its games go once 3000 ms have passed.
    host.stop();
    lobby.onUnhandledEvent(portico::EVENT_NEW_MESSAGE);
    sNow += 3000;
    lobby.refresh();
    EXPECT_EQ(labels(lobby).size(), 2u);
    sNow += 1;
    lobby.refresh();
    EXPECT_EQ(labels(lobby).size(), 0u);
}

TEST_F(Lobby, DrawsFivePictureRowsAPage) {
    const Uint32 colour = 0xFF3060A0;
    images::savePng(images::solid(45, 45, colour), "/mnt/SDCARD/Imgs/FC/Moon.png");
    HallMenu& lobby = start();
    for (int i = 1; i <= 7; ++i)
        sendFrom(message("Game " + std::to_string(i), "127.0.0.2", "Imgs/FC/Moon.png"), "127.0.0.2");
    ASSERT_TRUE(intakeUntil(lobby, "Game 7"));
    ASSERT_EQ(lobby.getListNum(), 7);
    SDL_SetRenderDrawColor(gRenderer, 0, 0, 0, 255);
    SDL_RenderClear(gRenderer);
    lobby.draw();
    SDL_Surface* frame = headless::readWindow();
    headless::keepFrame(frame, "netplay_lobby");
    // The pictures stand in the list area, one a row, scaled to 90 x 90.
    const SDL_Rect pictures = headless::boundsOf(frame, colour);
    SDL_FreeSurface(frame);
    EXPECT_EQ(pictures.w, 90);
    EXPECT_GE(pictures.y, 80);
    EXPECT_LE(pictures.y + pictures.h, 80 + 580);
    EXPECT_GT(pictures.h, 4 * 116);
}
