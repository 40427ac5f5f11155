#include "panora/lrucache.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Values are names; the releaser records each one it is handed.
std::vector<std::string> sReleased;
void recordRelease(void* value) {
    sReleased.push_back(*static_cast<std::string*>(value));
}

class LRUCacheTest : public ::testing::Test {
protected:
    void SetUp() override { sReleased.clear(); }
    void* v(const std::string& name) {
        values.push_back(std::make_unique<std::string>(name));
        return values.back().get();
    }
    static std::string name(void* value) { return value ? *static_cast<std::string*>(value) : "(null)"; }

    std::vector<std::unique_ptr<std::string>> values;
};

TEST_F(LRUCacheTest, EvictsLeastRecentlyUsedAfterGetAndPut) {
    LRUCache cache(recordRelease, 2);
    cache.put("k1", v("v1"));
    cache.put("k2", v("v2"));
    cache.put("k3", v("v3"));
    // Trimming comes before the insertion: one above capacity.
    EXPECT_EQ(cache.size(), 3);
    EXPECT_TRUE(sReleased.empty());
    cache.put("k4", v("v4"));
    EXPECT_EQ(sReleased, std::vector<std::string>{"v1"});
    EXPECT_EQ(cache.get("k1"), nullptr);
    // k4, k3, k2: using k2 moves it to the front, so k3 is the one to go.
    EXPECT_EQ(name(cache.get("k2")), "v2");
    cache.put("k5", v("v5"));
    EXPECT_EQ(sReleased, (std::vector<std::string>{"v1", "v3"}));
    EXPECT_EQ(cache.size(), 3);
    // Now k5, k2, k4: the next put trims k4 first.
    cache.put("k6", v("v6"));
    EXPECT_EQ(sReleased.back(), "v4");
}

TEST_F(LRUCacheTest, CapacityOfZeroOrLessKeepsOnlyTheNewestEntry) {
    for (int capacity : {0, -1}) {
        sReleased.clear();
        LRUCache cache(recordRelease, capacity);
        cache.put("k1", v("v1"));
        cache.put("k2", v("v2"));
        EXPECT_EQ(sReleased, std::vector<std::string>{"v1"}) << capacity;
        EXPECT_EQ(cache.size(), 1) << capacity;
        EXPECT_EQ(name(cache.get("k2")), "v2") << capacity;
    }
}

TEST_F(LRUCacheTest, PopHandsTheValueBackUnreleased) {
    LRUCache cache(recordRelease, 5);
    void* value = v("v1");
    cache.put("k1", value);
    EXPECT_EQ(cache.pop("k1"), value);
    EXPECT_EQ(cache.pop("k1"), nullptr);
    EXPECT_EQ(cache.get("k1"), nullptr);
    EXPECT_TRUE(sReleased.empty());
}

TEST_F(LRUCacheTest, RePuttingReleasesTheOldValueExactlyOnce) {
    LRUCache cache(recordRelease, 5);
    void* first = v("first");
    void* second = v("second");
    cache.put("k", first);
    cache.put("other", v("other"));
    cache.put("k", second);
    EXPECT_EQ(sReleased, std::vector<std::string>{"first"});
    EXPECT_EQ(cache.get("k"), second);
    EXPECT_EQ(cache.size(), 2);
    // The value already stored under the key is kept, not freed and stored.
    cache.put("k", second);
    EXPECT_EQ(sReleased, std::vector<std::string>{"first"});
    EXPECT_EQ(cache.get("k"), second);
    EXPECT_EQ(cache.size(), 2);
}

TEST_F(LRUCacheTest, KeysCompareWhole) {
    LRUCache cache(recordRelease, 5);
    std::string common(3000, 'x');
    cache.put(common + "a", v("a"));
    cache.put(common + "b", v("b"));
    cache.put(std::string("nul\0one", 7), v("nul1"));
    cache.put(std::string("nul\0two", 7), v("nul2"));
    EXPECT_EQ(name(cache.get(common + "a")), "a");
    EXPECT_EQ(name(cache.get(common + "b")), "b");
    EXPECT_EQ(name(cache.get(std::string("nul\0one", 7))), "nul1");
    EXPECT_EQ(cache.get(common), nullptr);
    EXPECT_TRUE(sReleased.empty());
}

TEST_F(LRUCacheTest, ClearAndDestructorReleaseEveryValueFrontToBack) {
    {
        LRUCache cache(recordRelease, 5);
        cache.put("k1", v("v1"));
        cache.put("k2", v("v2"));
        cache.clear();
        EXPECT_EQ(sReleased, (std::vector<std::string>{"v2", "v1"}));
        EXPECT_EQ(cache.size(), 0);
        cache.put("k3", v("v3"));
    }
    EXPECT_EQ(sReleased.back(), "v3");
    // Without a releaser values are simply dropped.
    LRUCache bare(nullptr, 1);
    bare.put("a", v("a"));
    bare.put("b", v("b"));
    bare.put("c", v("c"));
    bare.clear();
    EXPECT_EQ(sReleased.size(), 3u);
}

TEST_F(LRUCacheTest, RemoveIfReleasesOnlyMatchingEntries) {
    LRUCache cache(recordRelease, 5);
    cache.put("font1_a", v("a"));
    cache.put("font2_b", v("b"));
    cache.put("font1_c", v("c"));
    EXPECT_EQ(cache.removeIf([](const std::string& k) { return k.rfind("font1_", 0) == 0; }), 2);
    EXPECT_EQ(sReleased, (std::vector<std::string>{"c", "a"}));
    EXPECT_EQ(name(cache.get("font2_b")), "b");
}

}  // namespace
