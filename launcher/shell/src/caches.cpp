#include "portico/caches.h"

#include <panora/surface.h>

LRUCache gBgCache(release_surface, 15);
LRUCache gIconCache(release_surface, 100);
LazyWorkThread mBGEffectThread(1);

int LazyWorkThread::addWorker(BGWorker* job) {
    // Never deleted: a running effect command must not hold up the exit.
    std::call_once(mStarted, [this] { mThread = new BGWorkThread(mMaxLen); });
    return mThread->addWorker(job);
}
