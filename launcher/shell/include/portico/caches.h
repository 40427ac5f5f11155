// The launcher's caches of images and its LED effect worker. The text cache
// is the toolkit's gTextSurfaceCache; the pinyin map is the toolkit's
// gPinyinMap, which the start-up fills with InitPinYinMap.
#pragma once

#include <mutex>

#include <panora/bgworker.h>
#include <panora/lrucache.h>

// Background images by name, 15 of them (16 until the next insertion trims
// the cache), released with release_surface.
extern LRUCache gBgCache;
// Bar and hint icons by image name, 100 of them, released with
// release_surface. The toolkit's shared icon code takes it as its cache
// (cachedImage), which empties it when the screen closes.
extern LRUCache gIconCache;

// A background worker that starts its thread with its first job, so that a
// process holding one as a global has no thread of its own until it is
// used. Once started it runs to the end of the process: it is never stopped.
class LazyWorkThread {
public:
    explicit LazyWorkThread(int maxLen) : mMaxLen(maxLen) {}
    LazyWorkThread(const LazyWorkThread&) = delete;
    LazyWorkThread& operator=(const LazyWorkThread&) = delete;

    // BGWorkThread::addWorker on the worker, started first when needed.
    int addWorker(BGWorker* job);

private:
    int mMaxLen;
    std::once_flag mStarted;
    BGWorkThread* mThread = nullptr;
};

// Runs the LED effect commands; at most 1 job waits, so while one runs only
// the latest request is kept.
extern LazyWorkThread mBGEffectThread;
