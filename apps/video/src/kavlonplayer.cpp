#include "kavlonplayer.h"

#include <cjson/cJSON.h>
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <chrono>

#include <panora/devstatus.h>
#include <statora/json.h>
#include <statora/logger.h>
#include <statora/process.h>
#include <statora/regularfile.h>

using namespace reelwright;

namespace {

void sleepMs(unsigned ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The clock the file system stamps files with, in ns.
int64_t fileClockNs() {
    timespec ts;
    clock_gettime(CLOCK_REALTIME_COARSE, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// One of the outside player's documents, parsed, when it is a regular file
// of at most kPlayerDocumentMax bytes changed after preparedAt; else null.
cJSON* readPlayerDocument(const char* path, int64_t preparedAt) {
    const int fd = statora::openRegularFile(path);
    if (fd < 0)
        return nullptr;
    cJSON* doc = nullptr;
    struct stat st;
    if (fstat(fd, &st) == 0) {
        const int64_t changed = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        if (st.st_size > kPlayerDocumentMax) {
            tprintf("%s holds %lld bytes, more than %ld: not read\n", path,
                    static_cast<long long>(st.st_size), kPlayerDocumentMax);
        } else if (changed > preparedAt) {
            std::string text;
            char block[4096];
            ssize_t n;
            while (text.size() <= static_cast<size_t>(kPlayerDocumentMax) &&
                   (n = read(fd, block, sizeof block)) != 0) {
                if (n < 0) {
                    if (errno == EINTR)
                        continue;
                    break;
                }
                text.append(block, static_cast<size_t>(n));
            }
            // It may have grown since its size was taken.
            if (text.size() <= static_cast<size_t>(kPlayerDocumentMax))
                doc = cJSON_ParseWithLength(text.data(), text.size());
            else
                tprintf("%s holds more than %ld bytes: not read\n", path, kPlayerDocumentMax);
        }
    }
    close(fd);
    return doc;
}

// A number item of doc as an int; value kept when it is missing or not a
// number.
void takeNumber(const cJSON* doc, const char* key, int* value) {
    statora::numberItemValue(cJSON_GetObjectItem(doc, key), value);
}

}  // namespace

KavlonPlayer::KavlonPlayer(KavlonPlayerHandler* handler) : mHandler(handler) {}

KavlonPlayer::~KavlonPlayer() {
    stopWatching();
    mProcess.stop();
}

int KavlonPlayer::init() {
    return 0;
}

int KavlonPlayer::setUrl(const char* url) {
    mUrl = url ? url : "";
    return 0;
}

const char* KavlonPlayer::getUrl() {
    return mUrl.empty() ? nullptr : mUrl.c_str();
}

void KavlonPlayer::killAll() {
    statora::ProgramOptions options;
    options.nullInput = true;
    statora::runProgram({"killall", kPlayerProgram}, options);
}

int KavlonPlayer::prepare() {
    if (mUrl.empty())
        return 0;
    killAll();
    tprintf("killall %s\n", kPlayerProgram);
    sleepMs(mDelays.stopMs);
    // Ours is ended by its id too, and collected.
    mProcess.stop();
    mPreparedAt.store(fileClockNs());
    mProcess.start({kPlayerProgram, mUrl});
    tprintf("exec cmd: %s %s\n", kPlayerProgram, mUrl.c_str());
    std::unique_lock<std::mutex> lock(mWatchLock);
    if (!mWatchRun) {
        // A thread stopped before has seen its flag down and is ending.
        lock.unlock();
        if (mWatchThread.joinable())
            mWatchThread.join();
        lock.lock();
        tprintf("start watch thread\n");
        mWatchRun = true;
        mWatchThread = std::thread(&KavlonPlayer::watchLoop, this);
    }
    lock.unlock();
    if (mDelays.waitForStart)
        mDelays.waitForStart();
    else
        sleepMs(mDelays.startMs);
    return 0;
}

bool KavlonPlayer::send(const std::string& line) {
    if (check_process_exist(kPlayerProgram, 0) <= 0)
        return false;
    if (mkdir(kPlayerFolder, 0777) != 0 && errno != EEXIST)
        tprintf("cannot make %s: %s\n", kPlayerFolder, strerror(errno));
    // Never waits: a FIFO without a reader, or a full one, skips the line.
    const int fd = open(kPlayerCommandFile, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        tprintf("cannot send \"%s\" to %s: %s\n", line.c_str(), kPlayerCommandFile, strerror(errno));
        return false;
    }
    const std::string text = line + "\n";
    ssize_t n;
    do {
        n = write(fd, text.data(), text.size());
    } while (n < 0 && errno == EINTR);
    const int err = errno;
    close(fd);
    if (n != static_cast<ssize_t>(text.size())) {
        tprintf("cannot send \"%s\" to %s: %s\n", line.c_str(), kPlayerCommandFile,
                n < 0 ? strerror(err) : "short write");
        return false;
    }
    return true;
}

int KavlonPlayer::play() {
    if (check_process_exist(kPlayerProgram, 0) <= 0) {
        tprintf("%s not exist, can not play\n", kPlayerProgram);
        return -1;
    }
    send("play");
    return 0;
}

int KavlonPlayer::pause() {
    send("pause");
    return 0;
}

int KavlonPlayer::stop() {
    tprintf("KavlonPlayer::stop\n");
    killAll();
    sleepMs(mDelays.stopMs);
    mProcess.stop();
    return 0;
}

void KavlonPlayer::reset() {
    stop();
}

void KavlonPlayer::fastForward() {
    send("fastforward");
}

void KavlonPlayer::fastBackward() {
    send("rewind");
}

void KavlonPlayer::switchAudio(int track) {
    send("audiotrack " + std::to_string(track));
}

void KavlonPlayer::setVolume(int volume) {
    send("volume " + std::to_string(volume));
}

void KavlonPlayer::setDisplayRect(int x, int y, int w, int h) {
    const std::string line = "win " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) +
                             " " + std::to_string(h);
    send(line);
    tprintf("setdisplayrect : %s\n", line.c_str());
}

int KavlonPlayer::seekTo(int) {
    return -1;
}

int KavlonPlayer::setPlaySpeed(int) {
    return -1;
}

int KavlonPlayer::setRotation(int) {
    return -1;
}

void KavlonPlayer::setLoop(bool) {}

void KavlonPlayer::scaleDown(int) {}

void KavlonPlayer::setCropRect(int, int, int, int) {}

void KavlonPlayer::dumpMediaInfo() {}

void KavlonPlayer::getDisplayRect(int&, int&, int&, int&) {}

float KavlonPlayer::getDisplayFramerate() {
    return 0.0f;
}

int KavlonPlayer::playNotifyer(bool complete, int duration, int position, int volume, int track) {
    mDurationMS.store(duration, std::memory_order_relaxed);
    mPositionMS.store(position, std::memory_order_relaxed);
    mVolume.store(volume, std::memory_order_relaxed);
    mAudioTrack.store(track, std::memory_order_relaxed);
    const bool was = mComplete.load();
    if (mHandler && complete && !was) {
        tprintf("complete %d->%d\n", was, complete);
        mHandler->onPlayComplete();
    }
    mComplete.store(complete);
    return 0;
}

int KavlonPlayer::infoNotifyer(int width, int height, int trackCount) {
    mWidth.store(width, std::memory_order_relaxed);
    mHeight.store(height, std::memory_order_relaxed);
    mAudioTrackNum.store(trackCount, std::memory_order_relaxed);
    return 0;
}

void KavlonPlayer::poll() {
    const int64_t preparedAt = mPreparedAt.load();
    if (cJSON* status = readPlayerDocument(kPlayerStatusFile, preparedAt)) {
        const cJSON* state = cJSON_GetObjectItem(status, "status");
        if (cJSON_IsString(state))
            mSeen.complete = strcmp(state->valuestring, "completed") == 0;
        takeNumber(status, "duration", &mSeen.duration);
        takeNumber(status, "position", &mSeen.position);
        takeNumber(status, "volume", &mSeen.volume);
        takeNumber(status, "audiotrack", &mSeen.track);
        playNotifyer(mSeen.complete, mSeen.duration, mSeen.position, mSeen.volume, mSeen.track);
        cJSON_Delete(status);
    }
    if (cJSON* info = readPlayerDocument(kPlayerInfoFile, preparedAt)) {
        takeNumber(info, "width", &mSeen.width);
        takeNumber(info, "height", &mSeen.height);
        takeNumber(info, "audiostreamcount", &mSeen.tracks);
        infoNotifyer(mSeen.width, mSeen.height, mSeen.tracks);
        cJSON_Delete(info);
    }
}

void KavlonPlayer::watchLoop() {
    std::unique_lock<std::mutex> lock(mWatchLock);
    while (mWatchRun) {
        mWatchWake.wait_for(lock, std::chrono::milliseconds(mDelays.pollMs), [this] { return !mWatchRun; });
        if (!mWatchRun)
            break;
        lock.unlock();
        mProcess.reap();
        poll();
        lock.lock();
    }
    tprintf("watch_thread quit\n");
}

void KavlonPlayer::stopWatching() {
    {
        std::lock_guard<std::mutex> lock(mWatchLock);
        mWatchRun = false;
    }
    mWatchWake.notify_all();
    if (mWatchThread.joinable() && mWatchThread.get_id() != std::this_thread::get_id())
        mWatchThread.join();
}

bool KavlonPlayer::watching() {
    std::lock_guard<std::mutex> lock(mWatchLock);
    return mWatchRun;
}
