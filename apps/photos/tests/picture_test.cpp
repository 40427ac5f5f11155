// Picture files as they come from a card: sizes read from headers, and
// files that are broken, lie about their size or have hostile names.
#include "mediaview/picture.h"

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "fixture.h"
#include "glimlens.h"
#include "images.h"
#include "mediaview/thumbdb.h"
#include "mediaview/thumbs.h"
#include "testsupport/sandbox.h"

namespace {

constexpr const char* kBase = "/mnt/SDCARD/Pictures";

std::string le16(unsigned v) {
    return {static_cast<char>(v & 0xff), static_cast<char>(v >> 8 & 0xff)};
}
std::string le32(unsigned v) {
    return le16(v & 0xffff) + le16(v >> 16);
}
std::string be16(unsigned v) {
    return {static_cast<char>(v >> 8 & 0xff), static_cast<char>(v & 0xff)};
}
std::string be32(unsigned v) {
    return be16(v >> 16) + be16(v & 0xffff);
}
std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s += static_cast<char>(b);
    return s;
}

// A PNG of w x h made from a real 1 x 1 one, its header changed (and its
// checksum made right again), so that a decoder believes it.
std::string pngDeclaring(unsigned w, unsigned h) {
    std::string path = "/tmp/one.png";
    images::savePng(images::solid(1, 1, 0xFF102030), path);
    std::string png = sandbox::readFile(path);
    png.replace(16, 8, be32(w) + be32(h));
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17);
    png.replace(29, 4, be32(static_cast<unsigned>(crc)));
    return png;
}

// A real JPEG whose frame header declares w x h.
std::string jpegDeclaring(unsigned w, unsigned h) {
    std::string path = "/tmp/one.jpg";
    fixture::writePicture(path, 16, 16, 0xFF808080);
    std::string jpeg = sandbox::readFile(path);
    size_t sof = jpeg.find("\xFF\xC0");
    EXPECT_NE(sof, std::string::npos);
    if (sof != std::string::npos)
        jpeg.replace(sof + 5, 4, be16(h) + be16(w));
    return jpeg;
}

struct ProbeCase {
    const char* name;
    std::string content;
    bool known;
    int w, h;
};

TEST(ProbePictureSize, ReadsTheSizeEachFormatDeclares) {
    std::string riff = "RIFF" + le32(100) + "WEBP";
    std::string tiffLe = "II*" + std::string(1, '\0') + le32(8) + le16(2) + le16(256) + le16(3) + le32(1) +
                         le16(1920) + le16(0) + le16(257) + le16(4) + le32(1) + le32(1080) + le32(0);
    std::string tiffBe = "MM" + std::string(1, '\0') + "*" + be32(8) + be16(2) + be16(256) + be16(4) +
                         be32(1) + be32(5000) + be16(257) + be16(3) + be32(1) + be16(70) + be16(0) + be32(0);
    std::string pcx = bytes({0x0a, 5, 1, 8}) + le16(10) + le16(20) + le16(10 + 639) + le16(20 + 479) +
                      std::string(116, '\0');
    const std::vector<ProbeCase> cases = {
        {"webp lossy", riff + "VP8 " + le32(50) + bytes({0, 0, 0, 0x9d, 0x01, 0x2a}) + le16(800) + le16(600),
         true, 800, 600},
        {"webp lossless", riff + "VP8L" + le32(50) + bytes({0x2f}) + le32((299) | (199u << 14)) + "..", true,
         300, 200},
        {"webp extended", riff + "VP8X" + le32(10) + le32(0) + bytes({0xff, 0x0f, 0, 0x7f, 0x07, 0}), true,
         4096, 1920},
        {"tiff little-endian", tiffLe, true, 1920, 1080},
        {"tiff big-endian", tiffBe, true, 5000, 70},
        {"pcx", pcx, true, 640, 480},
        {"xcf", std::string("gimp xcf v011", 13) + '\0' + be32(1234) + be32(567), true, 1234, 567},
        {"ilbm",
         "FORM" + be32(100) + "ILBM" + "BMHD" + be32(20) + be16(320) + be16(200) + std::string(16, '\0'),
         true, 320, 200},
        {"qoi", "qoif" + be32(77) + be32(66) + bytes({4, 0}), true, 77, 66},
        {"pnm with a comment", "P6\n# made by hand\n640 480\n255\n", true, 640, 480},
        {"pbm", "P1 12 7\n0 1 0", true, 12, 7},
        {"xv thumbnail", "P7 332\n#IMGINFO:1x1\n#END_OF_COMMENTS\n80 60 255\n", true, 80, 60},
        {"xpm", "/* XPM */\nstatic char * x[] = {\n\"32 24 2 1\",\n", true, 32, 24},
        {"svg",
         "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"300px\" height=\"2in\">",
         true, 300, 192},
        {"svg by its view box", "<svg width=\"100%\" viewBox=\"0 0 640 360\"><rect/></svg>", true, 640, 360},
        {"gif", "GIF89a" + le16(123) + le16(45) + bytes({0, 0, 0}) + ";", true, 123, 45},
        {"png header", pngDeclaring(30000, 30000), true, 30000, 30000},
        {"jpeg header", jpegDeclaring(10000, 1), true, 10000, 1},
        // What tells nothing.
        {"text", "shopping list: milk, eggs", false, 0, 0},
        {"empty", "", false, 0, 0},
        {"webp cut", riff, false, 0, 0},
        {"tiff directory past the end", "II*" + std::string(1, '\0') + le32(4000), false, 0, 0},
        {"pnm without numbers", "P6\n#\n", false, 0, 0},
        {"svg without a size", "<svg><circle r=\"4\"/></svg>", false, 0, 0},
    };
    for (const ProbeCase& c : cases) {
        std::string path = std::string("/tmp/probe/") + c.name;
        sandbox::writeFile(path, c.content);
        int w = -1, h = -1;
        bool known = probePictureSize(path, w, h);
        EXPECT_EQ(known, c.known) << c.name;
        if (known && c.known) {
            EXPECT_EQ(w, c.w) << c.name;
            EXPECT_EQ(h, c.h) << c.name;
        }
    }
    // Files SDL writes, read through stb_image.
    images::savePng(images::solid(70, 50, 0xFF00FF00), "/tmp/probe/real.png");
    fixture::writePicture("/tmp/probe/real.jpg", 33, 44, 0xFF00FF00);
    images::saveBmp(images::solid(21, 13, 0xFF00FF00), "/tmp/probe/real.bmp");
    const struct {
        const char* path;
        int w, h;
    } real[] = {
        {"/tmp/probe/real.png", 70, 50}, {"/tmp/probe/real.jpg", 33, 44}, {"/tmp/probe/real.bmp", 21, 13}};
    for (const auto& r : real) {
        int w = 0, h = 0;
        EXPECT_TRUE(probePictureSize(r.path, w, h)) << r.path;
        EXPECT_EQ(w, r.w) << r.path;
        EXPECT_EQ(h, r.h) << r.path;
    }
    // Not a regular file: never waited on.
    EXPECT_TRUE(sandbox::returnsWithFifoAt("/tmp/probe/fifo.jpg", [] {
        int w = 0, h = 0;
        EXPECT_FALSE(probePictureSize("/tmp/probe/fifo.jpg", w, h));
        EXPECT_EQ(decodePicture("/tmp/probe/fifo.jpg"), nullptr);
    }));
}

class HostilePictures : public ::testing::Test {
protected:
    void SetUp() override {
        setMediaProfile(photoProfile());
        sandbox::removeAll(kBase);
        sandbox::makeDirs(kBase);
        ASSERT_EQ(openThumbDB(kBase), 0);
        resetMediaCaches();
        setTextureLimit(0);
    }
    void TearDown() override {
        resetMediaCaches();
        closeThumbDB();
        setTextureLimit(0);
    }
    static SDL_Point cached(LRUCache& cache, const std::string& path) {
        auto* s = static_cast<SDL_Surface*>(cache.get(path));
        return s ? SDL_Point{s->w, s->h} : SDL_Point{-1, -1};
    }
    fixture::ProgramFolder mFolder;
};

TEST_F(HostilePictures, ASizeOverTheBudgetIsNeverDecoded) {
    for (const auto& [name, content] :
         {std::pair<std::string, std::string>{"huge.png", pngDeclaring(30000, 30000)},
          {"huge.jpg", jpegDeclaring(30000, 30000)}}) {
        std::string path = std::string(kBase) + "/" + name;
        sandbox::writeFile(path, content);
        testing::internal::CaptureStdout();
        SDL_Surface* surface = decodePicture(path);
        std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(surface, nullptr) << name;
        SDL_FreeSurface(surface);
        EXPECT_NE(log.find("declares 30000x30000 pixels"), std::string::npos) << log;
        // Through the decoding job: the broken picture and its row.
        fixture::runJob(new LoadSurfaceWorker(path));
        SDL_Point grid = cached(gPhotoThumbSurfaceCache, path);
        EXPECT_EQ(grid.x, 200) << name;  // from the 160 x 120 broken picture
        EXPECT_EQ(grid.y, 150) << name;
        EXPECT_EQ(getCount(gThumbDB, path), 1);
    }
}

TEST_F(HostilePictures, BrokenFilesGetTheBrokenPictureAndLongThinOnesStayBounded) {
    // A cut JPEG and a PNG with a damaged body.
    fixture::writePicture(std::string(kBase) + "/whole.jpg", 400, 300, 0xFF336699);
    std::string jpeg = sandbox::readFile(std::string(kBase) + "/whole.jpg");
    sandbox::writeFile(std::string(kBase) + "/cut.jpg", jpeg.substr(0, jpeg.size() / 3));
    images::savePng(images::solid(64, 64, 0xFF336699), std::string(kBase) + "/whole.png");
    std::string png = sandbox::readFile(std::string(kBase) + "/whole.png");
    size_t idat = png.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    for (size_t i = idat + 6; i < idat + 16 && i < png.size(); ++i) png[i] = static_cast<char>(png[i] ^ 0x5a);
    sandbox::writeFile(std::string(kBase) + "/damaged.png", png);
    images::savePng(images::solid(10000, 1, 0xFF336699), std::string(kBase) + "/wide.png");
    images::savePng(images::solid(1, 10000, 0xFF336699), std::string(kBase) + "/tall.png");
    images::savePng(images::palette8(images::solid(300, 200, 0xFF336699)),
                    std::string(kBase) + "/palette.png");

    const struct {
        const char* name;
        SDL_Point grid;  // -1: either the picture's or the broken one's
    } cases[] = {{"cut.jpg", {-1, 150}},
                 {"damaged.png", {200, 150}},
                 {"wide.png", {1280, 1}},
                 {"tall.png", {1, 1280}},
                 {"palette.png", {225, 150}}};
    for (const auto& c : cases) {
        std::string path = std::string(kBase) + "/" + c.name;
        fixture::runJob(new LoadSurfaceWorker(path));
        SDL_Point grid = cached(gPhotoThumbSurfaceCache, path);
        if (c.grid.x >= 0) {
            EXPECT_EQ(grid.x, c.grid.x) << c.name;
        }
        EXPECT_EQ(grid.y, c.grid.y) << c.name;
        EXPECT_EQ(getCount(gThumbDB, path), 1) << c.name;
        SDL_Point full = cached(gPhotoSurfaceCache, path);
        EXPECT_LE(full.x, textureLimit()) << c.name;
        EXPECT_LE(full.y, textureLimit()) << c.name;
        EXPECT_GT(full.x, 0) << c.name;
    }
}

TEST_F(HostilePictures, FullPicturesAreFittedToTheTextureLimitButThumbnailsKeepTheirSizes) {
    setTextureLimit(512);
    std::string path = std::string(kBase) + "/big.png";
    fixture::writePicture(path, 1000, 800, 0xFF445566);
    fixture::runJob(new LoadSurfaceWorker(path));
    SDL_Point full = cached(gPhotoSurfaceCache, path);
    EXPECT_EQ(full.x, 512);
    EXPECT_EQ(full.y, 409);
    SDL_Point grid = cached(gPhotoThumbSurfaceCache, path);
    EXPECT_EQ(grid.x, 187);
    EXPECT_EQ(grid.y, 150);
}

TEST_F(HostilePictures, NamesAreOnlyNames) {
    const char* names[] = {"a b c.png",       "it's \"mine\".png", "x; touch ran.png", "$(touch ran).png",
                           "`touch ran`.png", "%n%s%x.png",        "\xff\xfe\xc3(.png"};
    for (const char* name : names) {
        std::string path = std::string(kBase) + "/" + name;
        fixture::writePicture(path, 40, 30, 0xFF00AA00);
        fixture::runJob(new LoadSurfaceWorker(path));
        auto* grid = static_cast<SDL_Surface*>(gPhotoThumbSurfaceCache.get(path));
        ASSERT_NE(grid, nullptr) << name;
        EXPECT_EQ(images::pixel(grid, 10, 10), 0xFF00AA00u) << name;
        EXPECT_EQ(getCount(gThumbDB, path), 1) << name;
    }
    EXPECT_FALSE(sandbox::exists("ran"));
    EXPECT_FALSE(sandbox::exists(std::string(kBase) + "/ran"));
}

}  // namespace
