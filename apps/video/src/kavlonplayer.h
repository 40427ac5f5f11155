// The bridge to the outside video player tplayerslave. reelwright decodes
// nothing itself: KavlonPlayer starts the outside player for one file at a
// time (the file as its only argument, never through a shell) and steers it
// with command lines written to "/tmp/reelwright/cmd"; a watch thread polls
// the player's "status" and "info" documents beside it and keeps what they
// say, and tells the handler when a file has been played to its end.
//
// The commands:
//   "play", "pause", "fastforward", "rewind", "audiotrack N", "volume N",
//   "win X Y W H" (the video's rectangle on the 1280x720 screen)
// The status document: "status" (a string, "completed" at the end of the
// file), "duration" and "position" (ms), "volume", "audiotrack". The info
// document: "width", "height", "audiostreamcount".
//
// Every operation runs on the UI thread; prepare and stop wait for the
// outside player (see PlayerDelays).
#pragma once

#include <stdint.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "playerprocess.h"

namespace reelwright {

inline constexpr char kPlayerProgram[] = "tplayerslave";
inline constexpr char kPlayerFolder[] = "/tmp/reelwright";
inline constexpr char kPlayerCommandFile[] = "/tmp/reelwright/cmd";
inline constexpr char kPlayerStatusFile[] = "/tmp/reelwright/status";
inline constexpr char kPlayerInfoFile[] = "/tmp/reelwright/info";
// The largest status or info document read; a larger one is skipped for
// that round.
inline constexpr long kPlayerDocumentMax = 64 * 1024;

// How long the driver gives the outside player.
struct PlayerDelays {
    unsigned stopMs = 200;    // after "killall tplayerslave"
    unsigned startMs = 1000;  // after starting it, for it to come up
    unsigned pollMs = 500;    // between two polls of the watch thread
    // In place of the startMs wait when set (tests wait for the player to
    // come up instead).
    std::function<void()> waitForStart;
};

}  // namespace reelwright

// What the player tells its owner, on the watch thread.
class KavlonPlayerHandler {
public:
    virtual ~KavlonPlayerHandler() = default;
    // The file was played to its end (once per end).
    virtual void onPlayComplete() = 0;
    virtual void onSeekComplete() = 0;
};

class KavlonPlayer {
public:
    explicit KavlonPlayer(KavlonPlayerHandler* handler);
    // Stops the watch thread (joined) and a player process of ours still
    // running.
    ~KavlonPlayer();
    KavlonPlayer(const KavlonPlayer&) = delete;
    KavlonPlayer& operator=(const KavlonPlayer&) = delete;

    int init();
    int setUrl(const char* url);
    // The URL, or null when it is empty.
    const char* getUrl();
    // Ends any outside player and starts one on the URL; starts the watch
    // thread with the first file. Nothing for an empty URL. 0.
    int prepare();
    // 0, or -1 when no outside player runs.
    int play();
    int pause();
    // Ends every outside player process. 0.
    int stop();
    void reset();
    void fastForward();
    void fastBackward();
    void switchAudio(int track);
    void setVolume(int volume);
    void setDisplayRect(int x, int y, int w, int h);

    int getDurationMS() const { return mDurationMS.load(std::memory_order_relaxed); }
    int getPositionMS() const { return mPositionMS.load(std::memory_order_relaxed); }
    int getVolume() const { return mVolume.load(std::memory_order_relaxed); }
    int getAudioTrack() const { return mAudioTrack.load(std::memory_order_relaxed); }
    int getAudioTrackNum() const { return mAudioTrackNum.load(std::memory_order_relaxed); }
    int getWidth() const { return mWidth.load(std::memory_order_relaxed); }
    int getHeight() const { return mHeight.load(std::memory_order_relaxed); }

    // Not offered by the outside player: -1, nothing sent.
    int seekTo(int ms);
    int setPlaySpeed(int speed);
    int setRotation(int rotation);
    // No effect.
    void setLoop(bool loop);
    void scaleDown(int factor);
    void setCropRect(int x, int y, int w, int h);
    void dumpMediaInfo();
    // Leaves the four values as they are.
    void getDisplayRect(int& x, int& y, int& w, int& h);
    float getDisplayFramerate();

    // The watch thread's reports. playNotifyer calls the handler's
    // onPlayComplete on the change from not completed to completed. 0.
    int playNotifyer(bool complete, int duration, int position, int volume, int track);
    int infoNotifyer(int width, int height, int trackCount);

    // Ends the watch thread (within one poll) and waits for it; a later
    // prepare starts it again.
    void stopWatching();
    bool watching();
    void setDelays(const reelwright::PlayerDelays& delays) { mDelays = delays; }
    // The pid of the outside player this driver started, while it runs.
    pid_t playerPid() { return mProcess.pid(); }

private:
    // Sends one command line while an outside player runs; false when not.
    bool send(const std::string& line);
    void killAll();
    void watchLoop();
    void poll();

    std::atomic<bool> mComplete{false};
    std::string mUrl;
    std::atomic<int> mWidth{0};
    std::atomic<int> mHeight{0};
    std::atomic<int> mAudioTrackNum{0};
    KavlonPlayerHandler* mHandler;
    std::atomic<int> mDurationMS{0};
    std::atomic<int> mVolume{0};
    std::atomic<int> mAudioTrack{0};
    std::atomic<int> mPositionMS{0};

    reelwright::PlayerDelays mDelays;
    reelwright::PlayerProcess mProcess;
    // When the file now playing was prepared (the file system's clock, in
    // ns): documents not changed since are an earlier file's.
    std::atomic<int64_t> mPreparedAt{0};

    // The watch thread: its run flag under mWatchLock, woken by mWatchWake.
    std::mutex mWatchLock;
    std::condition_variable mWatchWake;
    bool mWatchRun = false;
    std::thread mWatchThread;
    // What the documents said last (kept while an item is missing).
    struct Seen {
        bool complete = false;
        int duration = 0, position = 0, volume = 0, track = 0;
        int width = 0, height = 0, tracks = 0;
    } mSeen;
};
