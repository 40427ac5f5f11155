#include <iterator>

#include "docdecode.h"
#include "mediaview/settings.h"
#include "mediaview/settingwin.h"
#include "mediaview/skin.h"
#include "mediaview/strings.h"
#include "pageview.h"
#include "pagewick.h"

const char* const bookFileType[9] = {".jpg", ".pdf", ".epub", ".xps", ".mobi",
                                     ".fb2", ".cbz", ".html", ".txt"};

namespace {

// Indices 8 to 35.
constexpr auto kStrings = joinStrings(
    std::array<const char*, 2>{"Reader",
                               "Put the EBook files PDF/EPUB/MOBI/... into 'Books' of SD CARD root"},
    kViewStrings10to22, std::array<const char*, 2>{"Created Time", "Modified Time"}, kViewStrings25to35);
static_assert(std::size(kStrings) == 36 - STRING_PHOTOVIEWER, "strings 8 to 35");

const SettingKey kSettings[] = {
    {"list_mode", &gListMode, nullptr, 3},
    {"zoom_mode", &gZoomMode, nullptr, 4},
    {"show_map", &gShowMap, nullptr, 2},
    {"show_zoom_scale", nullptr, &gShowZoomScale},
    {"show_information_bar", nullptr, &gShowInformationBar},
};

// The browser's menu makes the context unless "-f" made it already; it
// lives until the worker, whose jobs render with it, has stopped.
void openContext() {
    if (!doc_has_context())
        doc_init_context();
}

void closeContext() {
    doc_term_context();
}

const SettingRow kSettingRows[] = {SettingRow::Zoom, SettingRow::View, SettingRow::Map, SettingRow::ZoomScale,
                                   SettingRow::InformationBar};

KavlonWindow* openDocument(const std::string& path, PhotoBrowserWindow* parent) {
    std::string shown = path;
    return new FullscreenPageWindow(shown, parent);
}

const MediaProfile kBookProfile = {
    .defaultBase = "/mnt/SDCARD/Books",
    .suffixes = bookFileType,
    .suffixCount = std::size(bookFileType),
    .strings = kStrings.data(),
    .stringCount = std::size(kStrings),
    .background = "skin/book-bg.png",
    .backIcon = "skin/icon-books.png",
    .rowIcon = "skin/ic-book-default.png",
    .gridFolder = "skin/book-folder.png",
    .gridDefault = "skin/book-default.png",
    .gridSelected = "skin/select-frame.png",
    .gridNormal = "skin/normal-frame.png",
    .brokenImage = "skin/book-broken.png",
    .settingsFile = "/mnt/UDISK/book_reader.json",
    .settings = kSettings,
    .settingCount = std::size(kSettings),
    .grid = {{20, 80, 1240, 580}, 2, 6, 8, 10, CellFormula::InnerGaps},
    .paintCell = paintFramedCell,
    .afterCells = nullptr,
    .gridThumb = {100, 70},
    .listIcon = {80, 60},
    .listIconShownW = 60,
    .listIconShownH = 80,
    .decode = renderCover,
    .keepDecoded = false,
    .menuOpened = openContext,
    .menuClosed = nullptr,
    .openFile = openDocument,
    // Zoom modes 0 and 1 are the photo viewer's swapped: the page's width
    // first.
    .zoomStarts = {ZoomStart::FitWidth, ZoomStart::FitScreen, ZoomStart::Original, ZoomStart::LastChoice},
    .zoomOrder = {0, 1, 2, 3},
    .zoomLabels = {STRING_DEFAULT_ZOOM, STRING_MATCH_SCREEN, kOriginalSizeLabel, STRING_LAST_CHOICE},
    .settingRows = kSettingRows,
    .settingRowCount = std::size(kSettingRows),
    .propertyDetails = fileTimeRows,
    .singleFileOpening = openContext,
    .workerStopped = closeContext,
};

}  // namespace

const MediaProfile& bookProfile() {
    return kBookProfile;
}

SDL_Surface* renderCover(const std::string& path) {
    return doc_decode_page_standalone(path.c_str(), 0, 32);
}
