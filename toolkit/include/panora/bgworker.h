// Background jobs: a queue of work items served one at a time by one SDL
// thread, newest first. A job never draws; it tells the UI thread through
// notify(), usually by pushing an SDL user event.
#ifndef PANORA_BGWORKER_H
#define PANORA_BGWORKER_H

#include <SDL2/SDL.h>

#include <list>

#include "panora/export.h"

class PANORA_API BGWorker {
public:
    virtual ~BGWorker() = default;
    // The job itself, on the worker thread.
    virtual void work() = 0;
    // Right after work(), on the worker thread.
    virtual void notify() = 0;
};

class PANORA_API BGWorkThread {
public:
    // At most maxLen jobs wait at once; 0 or less means 5.
    explicit BGWorkThread(int maxLen);
    // Lets a running job finish, then deletes the waiting ones unrun.
    ~BGWorkThread();
    BGWorkThread(const BGWorkThread&) = delete;
    BGWorkThread& operator=(const BGWorkThread&) = delete;

    // Takes ownership of job. When the queue is full its oldest waiting job
    // is deleted without running. Returns 0.
    int addWorker(BGWorker* job);
    // Removes and returns the newest waiting job, or null.
    BGWorker* getWorker();
    static int work_thread(void* self);

private:
    int mMaxLen;
    SDL_mutex* mLock;
    SDL_cond* mCond;
    std::list<BGWorker*> mWorkList;  // newest first
    SDL_Thread* mWorkThread;
    bool mThreadRun;
};

#endif
