// The launcher's image caches and its LED effect worker.
#include "portico/caches.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <panora/surface.h>

namespace {

// A surface that only says when it is deleted.
class CountedSurface : public KavlonSurface {
public:
    explicit CountedSurface(std::vector<int>* deleted, int id) : mDeleted(deleted), mId(id) {}
    ~CountedSurface() override { mDeleted->push_back(mId); }
    int setBlendMode(SDL_BlendMode) override { return 0; }
    int setAlpha(Uint8) override { return 0; }
    int getBlendMode(SDL_BlendMode*) override { return 0; }
    int getAlpha(Uint8*) override { return 0; }
    int render(SDL_Rect*, SDL_Rect*, bool, const char*) override { return 0; }
    int getWidth() override { return 1; }
    int getHeight() override { return 1; }
    void* getPixels(int*, int*, int*, int*) override { return nullptr; }

private:
    std::vector<int>* mDeleted;
    int mId;
};

bool waitFor(const std::function<bool()>& done) {
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         std::chrono::steady_clock::now() < end;) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

}  // namespace

// Each cache holds one more than its capacity after an insertion and trims
// the least recently used one at the next; what it gives up is deleted.
TEST(LauncherCaches, HoldOneAboveCapacityUntilTheNextInsertion) {
    const struct {
        const char* name;
        LRUCache* cache;
        int capacity;
    } cases[] = {{"gBgCache", &gBgCache, 15}, {"gIconCache", &gIconCache, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> deleted;
        for (int i = 0; i <= c.capacity; ++i)
            c.cache->put("skin/bg-" + std::to_string(i) + ".png", new CountedSurface(&deleted, i));
        EXPECT_EQ(c.cache->size(), c.capacity + 1);
        EXPECT_TRUE(deleted.empty());
        // The first one used again: the second is now the oldest.
        EXPECT_NE(c.cache->get("skin/bg-0.png"), nullptr);
        c.cache->put("skin/next.png", new CountedSurface(&deleted, -1));
        EXPECT_EQ(c.cache->size(), c.capacity + 1);
        EXPECT_EQ(deleted, std::vector<int>{1});
        c.cache->clear();
        EXPECT_EQ(deleted.size(), static_cast<size_t>(c.capacity + 2));
    }
}

namespace {

struct EffectRuns {
    std::atomic<bool> firstStarted{false};
    std::atomic<bool> releaseFirst{false};
    std::atomic<int> deleted{0};
    std::vector<std::string> ran;  // by the worker only, read after it is done
    std::atomic<int> done{0};
};

class EffectJob : public BGWorker {
public:
    EffectJob(EffectRuns* runs, std::string name, bool first = false)
        : mRuns(runs), mName(std::move(name)), mFirst(first) {}
    ~EffectJob() override { ++mRuns->deleted; }
    void work() override {
        if (mFirst) {
            mRuns->firstStarted = true;
            waitFor([this] { return mRuns->releaseFirst.load(); });
        }
        mRuns->ran.push_back(mName);
    }
    void notify() override { ++mRuns->done; }

private:
    EffectRuns* mRuns;
    std::string mName;
    bool mFirst;
};

}  // namespace

// While one effect command runs, only the latest request is kept.
TEST(LauncherCaches, EffectWorkerKeepsOnlyTheLatestRequest) {
    EffectRuns runs;
    mBGEffectThread.addWorker(new EffectJob(&runs, "running", true));
    ASSERT_TRUE(waitFor([&] { return runs.firstStarted.load(); }));
    for (const char* name : {"second", "third", "fourth"})
        mBGEffectThread.addWorker(new EffectJob(&runs, name));
    // The second and third went unrun as the next ones came.
    EXPECT_EQ(runs.deleted.load(), 2);
    runs.releaseFirst = true;
    ASSERT_TRUE(waitFor([&] { return runs.done.load() == 2 && runs.deleted.load() == 4; }));
    EXPECT_EQ(runs.ran, (std::vector<std::string>{"running", "fourth"}));
}
