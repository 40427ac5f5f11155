// What the music player's tests share: a stand-in for the music service on
// the abstract socket of the test's own network namespace, which records
// every request and answers as a test tells it, and a screen with the
// player's skin and texts loaded, as the player has them after start-up.
#pragma once

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "skinfolder.h"

class KavlonWindow;
class TextMenuDrawer;

namespace playertest {

// One request as the service got it.
struct Request {
    std::string cmd;
    std::string path;  // "path" when it is a string
    std::string body;  // the whole JSON text
    // A number member, or INT_MIN when it is missing.
    int number(const char* key) const;
};

// How the stand-in answers one command: bytes written after the request
// (a frame or anything else), after a pause; then the connection is closed,
// or held open until the player closes it (stall).
struct Answer {
    std::string bytes;
    int delayMs = 0;
    bool stall = false;
};

class FakeMusicService {
public:
    // Listens at once. Unless a test says otherwise, "get_current_list_type"
    // answers list type 1, "get_play_mode" mode 0 and "set_play_dir"
    // {"ret":0}; other commands get no answer.
    FakeMusicService();
    ~FakeMusicService();
    FakeMusicService(const FakeMusicService&) = delete;
    FakeMusicService& operator=(const FakeMusicService&) = delete;

    void answer(const std::string& cmd, Answer answer);
    // A frame holding body.
    static std::string frame(const std::string& body);

    std::vector<Request> requests();
    std::vector<std::string> commands();
    void clear();
    // Waits until count requests have come.
    bool waitForRequests(size_t count, int timeoutMs = 5000);

private:
    void serve();
    void handle(int connection);

    int mListener = -1;
    std::atomic<bool> mStop{false};
    std::mutex mLock;
    std::condition_variable mArrived;
    std::map<std::string, Answer> mAnswers;
    std::vector<Request> mRequests;
    std::thread mThread;
};

// The player's texts, theme, skin, fonts and row icons on a headless screen,
// in a working folder made of the player's program folder; a private
// settings record (A confirms). The player's state is reset before each
// test, and the windows left on gUIWindows are released after it.
class PlayerScreen : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<skinfolder::ProgramFolder> folder;
};

// The status the player reads, set as music_thread would.
void setPlaying(const std::string& filename, const std::string& status);

// The play windows asked for since the last call: "list type,playing,idle".
std::vector<std::string> takePlayWindowRequests();

// The context menu on top of the stack as shown: its rows' labels, its
// list area {x, y, w, h} and its list (null when the top is no menu).
struct ContextMenuShown {
    std::vector<std::string> rows;
    std::vector<int> area;
    TextMenuDrawer* list = nullptr;
};
ContextMenuShown contextMenuOnTop();
// The context menu as it must show without and with a Bluetooth audio
// device: five entries in the larger panel, or four in the smaller.
struct ContextMenuCase {
    bool bluetooth;
    std::vector<std::string> rows;
    std::vector<int> area;
};
const std::vector<ContextMenuCase>& contextMenuCases();

// The window's current picture (caller frees).
SDL_Surface* frameOf(KavlonWindow* window);

}  // namespace playertest
