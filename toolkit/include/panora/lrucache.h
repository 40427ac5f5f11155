// A string-keyed cache of a bounded number of values, most recently used
// first. Values that the cache gives up go to its release callback. Every
// operation holds the cache's own lock, the callback included, so a callback
// must not call back into the same cache.
#ifndef PANORA_LRUCACHE_H
#define PANORA_LRUCACHE_H

#include <SDL2/SDL.h>

#include <functional>
#include <list>
#include <string>

#include "panora/export.h"

struct CacheItem {
    std::string key;
    void* value;
};

typedef void (*ItemReleaser)(void* value);

class PANORA_API LRUCache {
public:
    // releaser may be null. The cache trims itself to capacity before each
    // insertion, so it holds up to capacity + 1 entries.
    LRUCache(ItemReleaser releaser, int capacity);
    ~LRUCache();
    LRUCache(const LRUCache&) = delete;
    LRUCache& operator=(const LRUCache&) = delete;

    // Stores value at the front under key. A different value held under the
    // key is released; the same value is kept as it is. Returns 0.
    int put(std::string key, void* value);
    // The value, made most recent; null when absent.
    void* get(std::string key);
    // Removes the entry and hands its value back unreleased; null when absent.
    void* pop(std::string key);
    // Releases every value and empties the cache.
    void clear();
    // Releases and removes every entry whose key matches. Returns how many.
    int removeIf(const std::function<bool(const std::string& key)>& match);
    int size();

private:
    void release(void* value);

    std::list<CacheItem> mCache;  // most recently used first
    ItemReleaser mReleaser;
    SDL_mutex* mLock;
    int mMaxSize;
};

#endif
