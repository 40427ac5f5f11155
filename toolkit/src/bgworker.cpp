#include "panora/bgworker.h"

#include <statora/logger.h>

#include "sdl_lock.h"

namespace {
constexpr int kDefaultQueueLength = 5;
}

BGWorkThread::BGWorkThread(int maxLen)
    : mMaxLen(maxLen > 0 ? maxLen : kDefaultQueueLength),
      mLock(SDL_CreateMutex()),
      mCond(SDL_CreateCond()),
      mWorkThread(nullptr),
      mThreadRun(true) {
    if (!mLock || !mCond) {
        // Jobs then wait unrun until the destructor deletes them.
        tprintf("BGWorkThread: SDL mutex/cond fail : %s\n", SDL_GetError());
        return;
    }
    mWorkThread = SDL_CreateThread(work_thread, "bgworker", this);
    if (!mWorkThread)
        tprintf("BGWorkThread: SDL_CreateThread fail : %s\n", SDL_GetError());
}

BGWorkThread::~BGWorkThread() {
    {
        SdlLock lock(mLock);
        mThreadRun = false;
        if (mCond)
            SDL_CondSignal(mCond);
    }
    if (mWorkThread)
        SDL_WaitThread(mWorkThread, nullptr);
    if (mLock)
        SDL_DestroyMutex(mLock);
    if (mCond)
        SDL_DestroyCond(mCond);
    for (BGWorker* job : mWorkList) delete job;
}

int BGWorkThread::addWorker(BGWorker* job) {
    if (!job)
        return 0;
    BGWorker* dropped = nullptr;
    {
        SdlLock lock(mLock);
        if (static_cast<int>(mWorkList.size()) >= mMaxLen) {
            dropped = mWorkList.back();
            mWorkList.pop_back();
        }
        mWorkList.push_front(job);
        if (mCond)
            SDL_CondSignal(mCond);
    }
    // A dropped job is deleted outside the lock: its destructor may take time.
    delete dropped;
    return 0;
}

BGWorker* BGWorkThread::getWorker() {
    SdlLock lock(mLock);
    if (mWorkList.empty())
        return nullptr;
    BGWorker* job = mWorkList.front();
    mWorkList.pop_front();
    return job;
}

int BGWorkThread::work_thread(void* arg) {
    if (!arg)
        return 0;
    auto* self = static_cast<BGWorkThread*>(arg);
    for (;;) {
        BGWorker* job = nullptr;
        {
            // The run flag is tested and the job taken under one lock: once
            // the destructor has cleared the flag, no waiting job starts.
            SdlLock lock(self->mLock);
            while (self->mThreadRun && self->mWorkList.empty()) SDL_CondWait(self->mCond, self->mLock);
            if (!self->mThreadRun)
                return 0;
            job = self->mWorkList.front();
            self->mWorkList.pop_front();
        }
        job->work();
        job->notify();
        delete job;
    }
}
