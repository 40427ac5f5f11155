#include "player_harness.h"

#include <SDL2/SDL_ttf.h>
#include <cjson/cJSON.h>
#include <poll.h>
#include <statora/keyshm.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "app.h"
#include "config.h"
#include "headless.h"
#include "music/frame.h"
#include "panora/dialog.h"
#include "panora/hooks.h"
#include "panora/screen.h"
#include "panora/window.h"
#include "playwindow.h"
#include "service_harness.h"
#include "status.h"
#include "texts.h"
#include "tunedeck.h"

namespace playertest {

namespace {

std::mutex sPlayWindowLock;
std::vector<std::string> sPlayWindows;

void recordPlayWindow(int listType, bool playing, bool showIdle) {
    std::lock_guard<std::mutex> lock(sPlayWindowLock);
    sPlayWindows.push_back(std::to_string(listType) + "," + (playing ? "1" : "0") + "," +
                           (showIdle ? "1" : "0"));
}

// Waits until fd has something to read (or its end) within ms.
bool readable(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, ms) > 0;
}

}  // namespace

int Request::number(const char* key) const {
    cJSON* json = cJSON_Parse(body.c_str());
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(json, key);
    int value = cJSON_IsNumber(item) ? item->valueint : INT_MIN;
    cJSON_Delete(json);
    return value;
}

FakeMusicService::FakeMusicService() {
    mAnswers["get_current_list_type"] = {frame(R"({"ret":0,"listtype":1})")};
    mAnswers["get_play_mode"] = {frame(R"({"ret":0,"mode":0})")};
    mAnswers["set_play_dir"] = {frame(R"({"ret":0})")};
    mListener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un addr = music::serviceAddress();
    EXPECT_EQ(bind(mListener, reinterpret_cast<const sockaddr*>(&addr), music::kServiceAddressLength), 0)
        << strerror(errno);
    EXPECT_EQ(listen(mListener, 64), 0);
    mThread = std::thread([this] { serve(); });
}

FakeMusicService::~FakeMusicService() {
    mStop = true;
    mThread.join();
    close(mListener);
}

std::string FakeMusicService::frame(const std::string& body) {
    return tunetest::frameBytes(body);
}

void FakeMusicService::answer(const std::string& cmd, Answer answer) {
    std::lock_guard<std::mutex> lock(mLock);
    mAnswers[cmd] = std::move(answer);
}

std::vector<Request> FakeMusicService::requests() {
    std::lock_guard<std::mutex> lock(mLock);
    return mRequests;
}

std::vector<std::string> FakeMusicService::commands() {
    std::vector<std::string> names;
    for (const Request& request : requests()) names.push_back(request.cmd);
    return names;
}

void FakeMusicService::clear() {
    std::lock_guard<std::mutex> lock(mLock);
    mRequests.clear();
}

bool FakeMusicService::waitForRequests(size_t count, int timeoutMs) {
    std::unique_lock<std::mutex> lock(mLock);
    return mArrived.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return mRequests.size() >= count; });
}

void FakeMusicService::serve() {
    while (!mStop) {
        if (!readable(mListener, 20))
            continue;
        int connection = accept4(mListener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        handle(connection);
        close(connection);
    }
}

void FakeMusicService::handle(int connection) {
    std::string body;
    if (music::readFrame(connection, &body, music::kMaxRequestLength, 2000) != music::FrameRead::Whole)
        return;
    Request request;
    request.body = body;
    cJSON* json = cJSON_Parse(body.c_str());
    if (const cJSON* cmd = cJSON_GetObjectItemCaseSensitive(json, "cmd"); cJSON_IsString(cmd))
        request.cmd = cmd->valuestring;
    if (const cJSON* path = cJSON_GetObjectItemCaseSensitive(json, "path"); cJSON_IsString(path))
        request.path = path->valuestring;
    cJSON_Delete(json);
    Answer answer;
    {
        std::lock_guard<std::mutex> lock(mLock);
        mRequests.push_back(request);
        mArrived.notify_all();
        auto found = mAnswers.find(request.cmd);
        if (found == mAnswers.end())
            return;
        answer = found->second;
    }
    if (answer.delayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(answer.delayMs));
    if (!answer.bytes.empty()) {
        EXPECT_EQ(send(connection, answer.bytes.data(), answer.bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(answer.bytes.size()));
    }
    // A stalled answer: held until the player gives up and closes.
    while (answer.stall && !mStop) {
        if (!readable(connection, 20))
            continue;
        char rest[256];
        if (read(connection, rest, sizeof rest) <= 0)
            break;
    }
}

void PlayerScreen::SetUp() {
    headless::initSdl();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER | SDL_INIT_EVENTS), 0) << SDL_GetError();
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    folder = std::make_unique<skinfolder::ProgramFolder>("/tmp/tunedeck-program", TUNEDECK_FOLDER);
    ASSERT_EQ(ScreenInit(1280, 720, 32, 0), 1) << SDL_GetError();
    ASSERT_GE(InitKeyShm(&gShmInfo), 0);
    SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, 0);
    appendPlayerStrings();
    free(gThemePath);
    gThemePath = strdup("./");
    loadPlayerSkin();

    gUserPath = "/mnt/SDCARD/Music";
    gUserFile.clear();
    sLastPlayDir.clear();
    sLastPlayPath.clear();
    gNeedToRefreshIndex = false;
    applyPlayerConfig(nullptr);
    {
        std::lock_guard<std::mutex> lock(sMusicPlayingStatusLock);
        sMusicPlayingStatus = MusicPlayingStatus{};
    }
    gOpenPlayWindow = recordPlayWindow;
    takePlayWindowRequests();
    gWinList = &gUIWindows;
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

void PlayerScreen::TearDown() {
    freeWindows(gUIWindows);
    gWinList = nullptr;
    gOpenPlayWindow = nullptr;
    releasePlayerSkin();
    ScreenUninit();
    TTF_Quit();
    SDL_Quit();
    free(gThemePath);
    gThemePath = nullptr;
    folder.reset();
}

void setPlaying(const std::string& filename, const std::string& status) {
    std::lock_guard<std::mutex> lock(sMusicPlayingStatusLock);
    sMusicPlayingStatus.filename = filename;
    sMusicPlayingStatus.status = status;
}

std::vector<std::string> takePlayWindowRequests() {
    std::lock_guard<std::mutex> lock(sPlayWindowLock);
    std::vector<std::string> taken;
    taken.swap(sPlayWindows);
    return taken;
}

ContextMenuShown contextMenuOnTop() {
    ContextMenuShown shown;
    auto* popup = gUIWindows.empty() ? nullptr : dynamic_cast<PopUpWindow*>(gUIWindows.back());
    shown.list = popup ? popup->getMenu() : nullptr;
    if (!shown.list)
        return shown;
    for (int i = 0; i < shown.list->getListNum(); ++i)
        shown.rows.push_back(static_cast<TextMenuItemProvider*>(shown.list->getItemByIndex(i))->getLabel());
    const SDL_Rect& area = shown.list->getRect();
    shown.area = {area.x, area.y, area.w, area.h};
    return shown;
}

const std::vector<ContextMenuCase>& contextMenuCases() {
    static const std::vector<ContextMenuCase> kCases = {
        {false,
         {"Background Play", "Stop And Quit Player", "Play/Pause", "Music Information", "Settings"},
         {338, 208, 604, 304}},
        {true, {"Stop And Quit Player", "Play/Pause", "Music Information", "Settings"}, {338, 233, 604, 254}},
    };
    return kCases;
}

SDL_Surface* frameOf(KavlonWindow* window) {
    SetRenderTarget(nullptr);
    SDL_SetRenderDrawColor(gRenderer, 0, 0, 0, 255);
    SDL_RenderClear(gRenderer);
    window->draw();
    return headless::readWindow();
}

}  // namespace playertest
