// The way from a file to its thumbnails, under each profile: the decoding
// job, the database job, the in-work set and the queue.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "fixture.h"
#include "images.h"
#include "mediaview/thumbdb.h"
#include "mediaview/thumbs.h"
#include "testsupport/background.h"
#include "testsupport/sandbox.h"

namespace {

constexpr const char* kBase = "/mnt/SDCARD/Pictures";
constexpr Uint32 kColour = 0xFF2080C0;  // A R G B

class Pipeline : public ::testing::TestWithParam<fixture::ProfileParam> {
protected:
    void SetUp() override {
        setMediaProfile(GetParam().profile());
        sandbox::removeAll(kBase);
        sandbox::makeDirs(kBase);
        ASSERT_EQ(openThumbDB(kBase), 0);
        resetMediaCaches();
    }
    void TearDown() override {
        delete gBGWorker;
        gBGWorker = nullptr;
        resetMediaCaches();
        closeThumbDB();
    }
    const MediaProfile& profile() const { return mediaProfile(); }

    static SDL_Point sizeOf(LRUCache& cache, const std::string& path) {
        auto* surface = static_cast<SDL_Surface*>(cache.get(path));
        return surface ? SDL_Point{surface->w, surface->h} : SDL_Point{0, 0};
    }
    // Decodes path on this thread, as the worker would.
    static void decode(const std::string& path) { fixture::runJob(new LoadSurfaceWorker(path)); }
    static void fromRow(const std::string& path) { fixture::runJob(new LoadDBWorker(path)); }

    fixture::ProgramFolder mFolder;
    fixture::Row mRow;
};

struct SizeCase {
    int w, h;
    // Per profile: photos, then pages.
    SDL_Point grid[2];
    SDL_Point icon[2];
};

TEST_P(Pipeline, ThumbnailSizesFromThePictureAndFromItsRow) {
    const SizeCase cases[] = {
        {4000, 3000, {{200, 150}, {133, 100}}, {{106, 80}, {106, 80}}},
        {3000, 4000, {{160, 213}, {70, 93}}, {{80, 106}, {60, 79}}},
        {1000, 1000, {{160, 160}, {70, 70}}, {{80, 80}, {60, 60}}},
    };
    int p = std::string(GetParam().name) == "photos" ? 0 : 1;
    for (const SizeCase& c : cases) {
        std::string path =
            std::string(kBase) + "/" + std::to_string(c.w) + "x" + std::to_string(c.h) + ".png";
        SCOPED_TRACE(path);
        fixture::writePicture(path, c.w, c.h, kColour);
        decode(path);
        SDL_Point grid = sizeOf(gPhotoThumbSurfaceCache, path);
        EXPECT_EQ(grid.x, c.grid[p].x);
        EXPECT_EQ(grid.y, c.grid[p].y);
        SDL_Point icon = sizeOf(gPhotoListThumbSurfaceCache, path);
        EXPECT_EQ(icon.x, c.icon[p].x);
        EXPECT_EQ(icon.y, c.icon[p].y);
        fixture::Row row = fixture::firstRow(path);
        EXPECT_EQ(row.width, c.grid[p].x);
        EXPECT_EQ(row.height, c.grid[p].y);
        EXPECT_EQ(row.size, c.grid[p].x * c.grid[p].y * 4);
        // The full picture stays only where the profile keeps it.
        EXPECT_EQ(gPhotoSurfaceCache.get(path) != nullptr, profile().keepDecoded);

        // The same icons again from the row alone.
        resetMediaCaches();
        fromRow(path);
        grid = sizeOf(gPhotoThumbSurfaceCache, path);
        EXPECT_EQ(grid.x, c.grid[p].x);
        EXPECT_EQ(grid.y, c.grid[p].y);
        icon = sizeOf(gPhotoListThumbSurfaceCache, path);
        EXPECT_EQ(icon.x, c.icon[p].x);
        EXPECT_EQ(icon.y, c.icon[p].y);
        EXPECT_EQ(gPhotoSurfaceCache.get(path), nullptr);  // nothing decoded
        resetMediaCaches();
    }
}

TEST_P(Pipeline, TheRowHoldsBlueGreenRedAlphaAndIsUsedWithoutDecoding) {
    std::string path = std::string(kBase) + "/colour.png";
    fixture::writePicture(path, 300, 200, kColour);
    decode(path);
    fixture::Row row = fixture::firstRow(path);
    ASSERT_GE(row.size, 8);
    EXPECT_EQ(row.bytes.substr(0, 4), std::string("\xC0\x80\x20\xFF", 4));
    EXPECT_EQ(row.bytes.substr(row.size - 4), std::string("\xC0\x80\x20\xFF", 4));

    // The picture is now something else entirely: the row still serves.
    sandbox::writeFile(path, "not a picture any more");
    resetMediaCaches();
    fromRow(path);
    auto* grid = static_cast<SDL_Surface*>(gPhotoThumbSurfaceCache.get(path));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(images::pixel(grid, grid->w / 2, grid->h / 2), kColour);
    EXPECT_EQ(getCount(gThumbDB, path), 1);
}

TEST_P(Pipeline, AnUnusableRowIsDeletedAndThePictureDecodedAgain) {
    std::string path = std::string(kBase) + "/square.png";
    fixture::writePicture(path, 400, 400, kColour);
    struct BadRow {
        int size, w, h;
    };
    // Too short, too long for its sides, sides beyond any thumbnail.
    const BadRow rows[] = {{10, 160, 160}, {160 * 160 * 4 + 4, 160, 160}, {4 * 100000, 100000, 1}};
    for (const BadRow& bad : rows) {
        std::string blob(bad.size, '\x11');
        ASSERT_EQ(writeToDB(gThumbDB, path, blob.data(), bad.size, bad.w, bad.h), 0);
        fromRow(path);
        EXPECT_EQ(getCount(gThumbDB, path), 1);
        fixture::Row row = fixture::firstRow(path);
        SDL_Point expected = thumbSize(400, 400, profile().gridThumb);
        EXPECT_EQ(row.width, expected.x);
        EXPECT_EQ(row.size, expected.x * expected.y * 4);
        EXPECT_NE(gPhotoThumbSurfaceCache.get(path), nullptr);
        ASSERT_EQ(removeFileFromDB(gThumbDB, path), 0);
        resetMediaCaches();
    }
}

TEST_P(Pipeline, ANonPictureWithAPictureSuffixGetsTheBrokenPictureAndItsRow) {
    std::string path = std::string(kBase) + "/notes.jpg";
    sandbox::writeFile(path, "shopping list: milk, eggs\n");
    decode(path);
    // skin/photo-broken.png is 160 x 120.
    SDL_Point expected = thumbSize(160, 120, profile().gridThumb);
    SDL_Point grid = sizeOf(gPhotoThumbSurfaceCache, path);
    EXPECT_EQ(grid.x, expected.x);
    EXPECT_EQ(grid.y, expected.y);
    EXPECT_EQ(getCount(gThumbDB, path), 1);
    EXPECT_EQ(gPhotoSurfaceCache.get(path) != nullptr, profile().keepDecoded);
}

// A job the worker is held in until the test lets it go.
struct Gate : BGWorker {
    std::atomic<bool>* running;
    std::atomic<bool>* open;
    Gate(std::atomic<bool>* r, std::atomic<bool>* o) : running(r), open(o) {}
    void work() override {
        *running = true;
        while (!*open) SDL_Delay(2);
    }
    void notify() override {}
};

TEST_P(Pipeline, APathAskedForTwiceIsDecodedOnceAndADroppedOneCanBeAskedAgain) {
    // A queue of two behind a held worker.
    gBGWorker = new BGWorkThread(2);
    std::atomic<bool> running{false}, open{false};
    gBGWorker->addWorker(new Gate(&running, &open));
    ASSERT_TRUE(sandbox::waitUntil([&] { return running.load(); }));

    std::string a = std::string(kBase) + "/a.png", b = std::string(kBase) + "/b.png",
                c = std::string(kBase) + "/c.png";
    for (const std::string& path : {a, b, c}) fixture::writePicture(path, 64, 48, kColour);
    retrieveSurface(a);
    retrieveSurface(a);
    EXPECT_TRUE(isInWork(a));
    retrieveSurface(b);
    retrieveSurface(c);  // the queue is full: a's job, the oldest waiting, goes unrun
    EXPECT_FALSE(isInWork(a));
    EXPECT_TRUE(isInWork(b));
    retrieveSurface(a);  // asked again, queued again (b's job is dropped now)
    EXPECT_TRUE(isInWork(a));
    EXPECT_FALSE(isInWork(b));

    open = true;
    ASSERT_TRUE(sandbox::waitUntil([&] { return !isInWork(a) && !isInWork(c); }));
    delete gBGWorker;  // joined: every job ran or was dropped
    gBGWorker = nullptr;
    EXPECT_EQ(getCount(gThumbDB, a), 1);  // one decoding, one row
    EXPECT_EQ(getCount(gThumbDB, c), 1);
    EXPECT_EQ(getCount(gThumbDB, b), 0);
    EXPECT_NE(gPhotoThumbSurfaceCache.get(a), nullptr);
    EXPECT_FALSE(isInWork(b));
}

INSTANTIATE_TEST_SUITE_P(Profiles, Pipeline, ::testing::ValuesIn(fixture::kProfiles), fixture::profileName);

TEST(ThumbSize, SidesStayBoundedWhateverThePicture) {
    const ThumbSides grid = {150, 160};
    struct Case {
        int w, h, tw, th;
    } cases[] = {
        {4000, 3000, 200, 150}, {3000, 4000, 160, 213}, {1000, 1000, 160, 160}, {10, 10, 160, 160},
        {10000, 1, 1280, 1},    {1, 10000, 1, 1280},    {3000, 100, 1280, 42},  {0, 100, 0, 0},
    };
    for (const Case& c : cases) {
        SDL_Point size = thumbSize(c.w, c.h, grid);
        EXPECT_EQ(size.x, c.tw) << c.w << "x" << c.h;
        EXPECT_EQ(size.y, c.th) << c.w << "x" << c.h;
    }
}

}  // namespace
