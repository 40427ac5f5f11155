#include "panora/lrucache.h"

#include <statora/logger.h>

#include "sdl_lock.h"

LRUCache::LRUCache(ItemReleaser releaser, int capacity)
    : mReleaser(releaser), mLock(SDL_CreateMutex()), mMaxSize(capacity) {
    if (!mLock)
        tprintf("LRUCache: SDL_CreateMutex fail : %s\n", SDL_GetError());
}

LRUCache::~LRUCache() {
    clear();
    if (mLock)
        SDL_DestroyMutex(mLock);
}

void LRUCache::release(void* value) {
    if (mReleaser)
        mReleaser(value);
}

int LRUCache::put(std::string key, void* value) {
    SdlLock lock(mLock);
    for (auto it = mCache.begin(); it != mCache.end();) {
        if (it->key != key) {
            ++it;
            continue;
        }
        // Storing the value that is already there must not free it.
        if (it->value != value)
            release(it->value);
        it = mCache.erase(it);
    }
    // A capacity below 0 trims to empty, as 0 does.
    while (!mCache.empty() && static_cast<int>(mCache.size()) > mMaxSize) {
        release(mCache.back().value);
        mCache.pop_back();
    }
    mCache.push_front({std::move(key), value});
    return 0;
}

void* LRUCache::get(std::string key) {
    SdlLock lock(mLock);
    for (auto it = mCache.begin(); it != mCache.end(); ++it) {
        if (it->key == key) {
            mCache.splice(mCache.begin(), mCache, it);
            return it->value;
        }
    }
    return nullptr;
}

void* LRUCache::pop(std::string key) {
    SdlLock lock(mLock);
    for (auto it = mCache.begin(); it != mCache.end(); ++it) {
        if (it->key == key) {
            void* value = it->value;
            mCache.erase(it);
            return value;
        }
    }
    return nullptr;
}

void LRUCache::clear() {
    SdlLock lock(mLock);
    for (CacheItem& item : mCache) release(item.value);
    mCache.clear();
}

int LRUCache::removeIf(const std::function<bool(const std::string& key)>& match) {
    SdlLock lock(mLock);
    int removed = 0;
    for (auto it = mCache.begin(); it != mCache.end();) {
        if (match(it->key)) {
            release(it->value);
            it = mCache.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    return removed;
}

int LRUCache::size() {
    SdlLock lock(mLock);
    return static_cast<int>(mCache.size());
}
