#include "fixture.h"

#include <SDL2/SDL_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>

#include "glimlens.h"
#include "images.h"
#include "mediaview/settings.h"
#include "mediaview/settingwin.h"
#include "mediaview/skin.h"
#include "mediaview/thumbdb.h"
#include "mediaview/thumbs.h"
#include "testsupport/sandbox.h"

namespace fixture {

namespace {

SDL_Surface* decodeWhole(const std::string& path) {
    return IMG_Load(path.c_str());
}

const char* const kPageStrings[] = {"Reader",
                                    "Put the EBook files PDF/EPUB/MOBI/... into 'Books' of SD CARD root"};
const char* const kPageTypes[] = {".jpg", ".pdf", ".epub", ".xps", ".mobi", ".fb2", ".cbz", ".html", ".txt"};
const SettingKey kPageSettings[] = {
    {"list_mode", &gListMode, nullptr, 3},
    {"zoom_mode", &gZoomMode, nullptr, 4},
    {"show_map", &gShowMap, nullptr, 2},
    {"show_zoom_scale", nullptr, &gShowZoomScale},
    {"show_information_bar", nullptr, &gShowInformationBar},
};

const SettingRow kPageRows[] = {SettingRow::Zoom, SettingRow::View, SettingRow::Map, SettingRow::ZoomScale,
                                SettingRow::InformationBar};

const MediaProfile kPages = {
    .defaultBase = "/mnt/SDCARD/Books",
    .suffixes = kPageTypes,
    .suffixCount = std::size(kPageTypes),
    .strings = kPageStrings,
    .stringCount = std::size(kPageStrings),
    .background = "skin/book-bg.png",
    .backIcon = "skin/icon-books.png",
    .rowIcon = "skin/ic-book-default.png",
    .gridFolder = "skin/book-folder.png",
    .gridDefault = "skin/book-default.png",
    .gridSelected = "skin/select-frame.png",
    .gridNormal = "skin/normal-frame.png",
    .brokenImage = "skin/photo-broken.png",
    .settingsFile = "/mnt/UDISK/book_reader.json",
    .settings = kPageSettings,
    .settingCount = std::size(kPageSettings),
    .grid = {{20, 80, 1240, 580}, 2, 6, 8, 10, CellFormula::InnerGaps},
    .paintCell = nullptr,
    .afterCells = nullptr,
    .gridThumb = {100, 70},
    .listIcon = {80, 60},
    .listIconShownW = 60,
    .listIconShownH = 80,
    .decode = decodeWhole,
    .keepDecoded = false,
    .menuOpened = nullptr,
    .menuClosed = nullptr,
    .openFile = nullptr,
    .zoomStarts = {ZoomStart::FitWidth, ZoomStart::FitScreen, ZoomStart::Original, ZoomStart::LastChoice},
    .zoomOrder = {0, 1, 2, 3},
    .zoomLabels = {STRING_DEFAULT_ZOOM, STRING_MATCH_SCREEN, kOriginalSizeLabel, STRING_LAST_CHOICE},
    .settingRows = kPageRows,
    .settingRowCount = std::size(kPageRows),
    .propertyDetails = fileTimeRows,
};

}  // namespace

const MediaProfile& pagesProfile() {
    return kPages;
}

const ProfileParam kProfiles[2] = {{"photos", photoProfile}, {"pages", pagesProfile}};

void PrintTo(const ProfileParam& param, std::ostream* out) {
    *out << param.name;
}

std::string profileName(const testing::TestParamInfo<ProfileParam>& info) {
    return info.param.name;
}

void writePicture(const std::string& path, int w, int h, Uint32 argb) {
    SDL_Surface* image = images::solid(w, h, argb);
    ASSERT_NE(image, nullptr);
    size_t dot = path.rfind('.');
    std::string suffix = dot == std::string::npos ? "" : path.substr(dot);
    sandbox::makeDirs(std::filesystem::path(path).parent_path());
    if (suffix == ".jpg" || suffix == ".jpeg") {
        EXPECT_EQ(IMG_SaveJPG(image, path.c_str(), 90), 0) << IMG_GetError();
        SDL_FreeSurface(image);
    } else {
        images::savePng(image, path);
    }
}

Row firstRow(const std::string& path) {
    Row row;
    void* data = nullptr;
    if (readFromDB(gThumbDB, path, data, row.size, row.width, row.height) == 0 && data) {
        row.bytes.assign(static_cast<const char*>(data), row.size);
        free(data);
    } else {
        row = Row{};
    }
    return row;
}

}  // namespace fixture
