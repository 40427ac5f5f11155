// farglass's main window: the connection to one streaming host as a state
// machine. A worker thread pairs the device with the host through the
// outside client and lists the host's apps; the apps are shown as a grid of
// big icons; choosing one streams it on a thread of its own until the
// client ends or START and SELECT are held together.
#pragma once

#include <SDL2/SDL.h>
#include <pthread.h>

#include <mutex>
#include <string>
#include <vector>

#include <panora/action.h>
#include <panora/input.h>
#include <panora/window.h>
#include <statora/process.h>

#include "farglass/client.h"
#include "farglass/iconmenu.h"

enum MOONLIGHT_STATUS {
    INITED = 0,   // idle; pairing starts as soon as an address is known
    PAIR_DEVICE,  // the client is pairing with the host
    PAIR_FAIL,    // pairing failed
    LIST_DEVICE,  // the client is listing the host's apps
    LIST_FAIL,    // listing failed or gave no app
    LIST_OK,      // the app grid is shown
    STREAMING,    // an app is being streamed
};

// The program's user events, after the toolkit's.
enum {
    EVENT_MOONLIGHT_LIST_OK = KEY_MAX_KEY,  // the app list is ready
    EVENT_MOONLIGHT_IP_CHANGED,             // a new host address was entered
    MOONLIGHT_MAX_KEY
};
static_assert(EVENT_MOONLIGHT_LIST_OK == 53 && EVENT_MOONLIGHT_IP_CHANGED == 54 && MOONLIGHT_MAX_KEY == 55,
              "farglass's event codes are fixed numbers");

// The worker's run flag and wake-up: one worker per program run.
extern bool sThreadRun;
extern pthread_mutex_t sThreadLock;
extern pthread_cond_t sThreadCond;
// START and SELECT as held, kept between calls of eventHandling.
extern bool startpressed;
extern bool selectpressed;

class MoonlightWindow : public KavlonWindow {
public:
    explicit MoonlightWindow(std::string& addr);
    // Stops the worker and a stream still running and waits for both: a
    // client still running is killed first, so neither thread is held in
    // it, and neither touches the window once it is gone.
    ~MoonlightWindow() override;

    int eventHandling() override;
    void draw() override;
    // Tells the worker to stop.
    void quit() override;
    // Starts the worker, once per program run.
    void init() override;
    void saveState(cJSON*) override {}
    int restoreState(cJSON*) override { return 0; }
    // Builds the grid of a listing that no list event brought (that event
    // went to a window above this one).
    void refresh() override;

    // One pass of the worker: with an address and nothing done yet, pairs,
    // then lists, and posts EVENT_MOONLIGHT_LIST_OK.
    virtual void handleMoonlight();

    // The client (worker thread): true when paired or already paired.
    bool pairPC(const std::string& addr);
    // True when at least one app was listed (worker thread).
    bool listApp(const std::string& addr);
    // Waits for the client (UI thread).
    void unpairPC(const std::string& addr);
    // Streams app on a thread of its own (UI thread); 0.
    int startStreaming(const std::string& app);
    // "killall -9 moonlight", and the stream's own client killed by its id
    // (UI thread).
    void stopStreaming();
    // The stream's arguments: the settings clamped (and stored back), the
    // app and the address; the printable form kept in mCmdBuf. Taken on the
    // UI thread when the stream starts, where the settings live.
    farglass::Command getStreamingCmd();
    // LIST_OK, unless the stream was already left (START and SELECT) and
    // something else came since.
    void onStreamingStop();

    // Copies taken under mDataLock.
    MOONLIGHT_STATUS status();
    std::string pairPin();
    std::string pairError();
    std::vector<std::string> appList();
    const char* dispText() const { return mDispBuf; }
    IconMenu& menu() { return mMenu; }

    IconMenu mMenu;

private:
    struct StreamJob;
    static void* moonlight_thread(void* window);
    static void* stream_thread(void* job);
    void setStatus(MOONLIGHT_STATUS status);
    void statusAndAddress(MOONLIGHT_STATUS* status, std::string* addr);
    void rebuildGrid();
    void openSettings();
    void joinStream();

    MOONLIGHT_STATUS mStatus = INITED;
    std::mutex mDataLock;
    std::string mAddr;
    std::string mPairError;
    std::string mPairPin;
    std::string mStreamApp;
    std::vector<std::string> mAppList;
    unsigned mListings = 0;     // listings that gave apps
    unsigned mGridListing = 0;  // the one the grid shows (UI thread)
    char mDispBuf[1024] = {};
    char mCmdBuf[1024] = {};

    farglass::ClientRuns mRuns;
    bool mWorkerStarted = false;
    pthread_t mWorker{};
    bool mStreamStarted = false;
    pthread_t mStreamThread{};
    statora::ProgramStream mStreamRun;  // the stream thread's
};

// One app icon: streams the app.
class EventAction : public Action {
public:
    EventAction(MoonlightWindow* win, const std::string& app) : Action(-1), mWin(win), mApp(app) {}
    int dowork(void*) override { return mWin->startStreaming(mApp); }

    MoonlightWindow* mWin;
    std::string mApp;
};

// Takes the keyboard's text as the host address: posts
// EVENT_MOONLIGHT_IP_CHANGED and closes the keyboard (1002).
class ImeAction : public Action {
public:
    ImeAction() : Action(-1) {}
    int dowork(void* text) override;
};

// "Change IP Address": queues the keyboard and closes the settings (1005).
class OpenImeWindowAction : public Action {
public:
    OpenImeWindowAction() : Action(-1) {}
    int dowork(void*) override;
};
