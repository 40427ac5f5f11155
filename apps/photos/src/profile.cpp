#include <iterator>

#include "glimlens.h"
#include "mediaview/browser.h"
#include "mediaview/picture.h"
#include "mediaview/settings.h"
#include "mediaview/settingwin.h"
#include "mediaview/skin.h"
#include "mediaview/strings.h"
#include "mediaview/view.h"

const char* const photoFileType[19] = {".jpg", ".jpeg", ".png", ".bmp", ".gif", ".ico", ".cur",
                                       ".tif", ".tiff", ".pcx", ".pnm", ".tga", ".svg", ".webp",
                                       ".xcf", ".xpm",  ".xv",  ".pbm", ".lbm"};

namespace {

// Indices 8 to 35.
constexpr auto kStrings = joinStrings(
    std::array<const char*, 2>{"Picture",
                               "Put the image files JPG/PNG/BMP/... into 'Pictures' of SD CARD root"},
    kViewStrings10to22, std::array<const char*, 2>{"Width", "Height"}, kViewStrings25to35);
static_assert(std::size(kStrings) == static_cast<size_t>(STRING_MAX) - STRING_PHOTOVIEWER, "strings 8 to 35");

const SettingKey kSettings[] = {
    {"list_mode", &gListMode, nullptr, 3},
    {"zoom_mode", &gZoomMode, nullptr, 4},
    {"show_map", &gShowMap, nullptr, 2},
    {"show_information_bar", nullptr, &gShowInformationBar},
};

const SettingRow kSettingRows[] = {SettingRow::Zoom, SettingRow::View, SettingRow::Map,
                                   SettingRow::InformationBar};

KavlonWindow* openPicture(const std::string& path, PhotoBrowserWindow* parent) {
    std::string shown = path;
    return new FullscreenPhotoWindow(shown, parent);
}

const MediaProfile kPhotoProfile = {
    .defaultBase = "/mnt/SDCARD/Pictures",
    .suffixes = photoFileType,
    .suffixCount = std::size(photoFileType),
    .strings = kStrings.data(),
    .stringCount = std::size(kStrings),
    .background = "skin/photo-app-bg.png",
    .backIcon = "skin/icon-photos.png",
    .rowIcon = "skin/ic-photo-default.png",
    .gridFolder = "skin/photo-folder.png",
    .gridDefault = "skin/photo-default.png",
    .gridSelected = "skin/select-frame.png",
    .gridNormal = nullptr,
    .brokenImage = "skin/photo-broken.png",
    .settingsFile = "/mnt/UDISK/photo_viewer.json",
    .settings = kSettings,
    .settingCount = std::size(kSettings),
    .grid = {{6, 70, 1280, 600}, 4, 8, 4, 4, CellFormula::OuterGaps},
    .paintCell = paintCroppedCell,
    .afterCells = drawFocusFrameCentred,
    .gridThumb = {150, 160},
    .listIcon = {80, 80},
    .listIconShownW = 80,
    .listIconShownH = 80,
    .decode = decodePicture,
    .keepDecoded = true,
    .menuOpened = nullptr,
    .menuClosed = nullptr,
    .openFile = openPicture,
    .zoomStarts = {ZoomStart::FitScreen, ZoomStart::FitWidth, ZoomStart::Original, ZoomStart::LastChoice},
    .zoomOrder = {0, 2, 3, 1},
    // The fit-width mode has no string of its own: it shows the row's title.
    .zoomLabels = {STRING_MATCH_SCREEN, STRING_DEFAULT_ZOOM, kOriginalSizeLabel, STRING_LAST_CHOICE},
    .settingRows = kSettingRows,
    .settingRowCount = std::size(kSettingRows),
    .propertyDetails = pictureDimensionRows,
};

}  // namespace

const MediaProfile& photoProfile() {
    return kPhotoProfile;
}
