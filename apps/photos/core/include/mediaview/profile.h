// The media-view core: a folder browser with a list and a thumbnail grid,
// the thumbnail cache database, the caches and background jobs that make
// thumbnails and full pictures, the settings file and the program's start-up.
// The photo viewer runs it over pictures, the book reader over document
// pages. Everything in which the two programs differ is one MediaProfile that
// the program hands the core before anything else (setMediaProfile).
#ifndef MEDIAVIEW_PROFILE_H
#define MEDIAVIEW_PROFILE_H

#include <SDL2/SDL.h>

#include <cstddef>
#include <string>
#include <vector>

class KavlonWindow;
class PhotoBrowserMenu;
class PhotoBrowserWindow;
class PhotoTextMenuItem;
struct stat;

// How a grid's cell size follows from its area: with a gap before the first
// and after the last cell too, (side - (n + 1) x gap) / n, or with gaps only
// between cells, (side - (n - 1) x gap) / n.
enum class CellFormula { OuterGaps, InnerGaps };

struct GridGeometry {
    SDL_Rect area;
    int rows;
    int cols;
    int xSpace;
    int ySpace;
    CellFormula formula;
};

// The fixed side of a thumbnail: the height of a landscape source's, the
// width of a portrait or square one's; the other side is in proportion.
struct ThumbSides {
    int landscapeHeight;
    int portraitWidth;
};

// One setting of the settings file: a number, or a switch (any non-zero
// number is on). A number outside 0 .. count - 1 takes fallback (count 0:
// any number is taken).
struct SettingKey {
    const char* key;
    int* number;
    bool* flag;
    int count = 0;
    int fallback = 0;
};

// What a value of gZoomMode does when a picture opens in the full-screen
// view: the whole picture on the screen, its width filling the screen's,
// one picture pixel a screen pixel, or the scale and pan kept.
enum class ZoomStart { FitScreen, FitWidth, Original, LastChoice };

// The rows of the setting window, each with its own label and handler.
enum class SettingRow { Zoom, View, Map, ZoomScale, InformationBar };

// One row of the property window: a label (a string index) and its value.
struct PropertyRow {
    int label;
    std::string value;
    bool operator==(const PropertyRow&) const = default;
};

// One cell of a grid page as the painter gets it.
struct GridCell {
    int index;
    SDL_Rect rect;
    PhotoTextMenuItem* row;
    bool focused;
};

struct MediaProfile {
    // The browser's base folder when "-d" names none.
    const char* defaultBase;
    // File suffixes listed (case-sensitive, from the name's last '.').
    const char* const* suffixes;
    size_t suffixCount;
    // The program's own strings, indices 8 on (the toolkit's eight come first).
    const char* const* strings;
    size_t stringCount;

    // Skin images, each loaded from the theme, then the program's folder.
    const char* background;    // replaces the toolkit's background
    const char* backIcon;      // replaces the toolkit's back icon
    const char* rowIcon;       // file rows without an icon yet (gIconPhoto)
    const char* gridFolder;    // a folder cell
    const char* gridDefault;   // a file cell without thumbnail yet
    const char* gridSelected;  // the focused cell's frame
    const char* gridNormal;    // every other cell's frame; null for none
    const char* brokenImage;   // stands in for what cannot be decoded (a plain surface)

    // The settings file and its keys, in the order they are written.
    const char* settingsFile;
    const SettingKey* settings;
    size_t settingCount;

    // The grid, and how one cell is drawn (painter) and what is drawn after
    // the cells (afterCells, given the focused cell's rectangle or null).
    GridGeometry grid;
    void (*paintCell)(PhotoBrowserMenu& menu, const GridCell& cell);
    void (*afterCells)(PhotoBrowserMenu& menu, const SDL_Rect* focusedCell);

    // Thumbnails: the grid's (stored in the database), the list rows' (made
    // from the grid's), and the part of a list icon a row shows.
    ThumbSides gridThumb;
    ThumbSides listIcon;
    int listIconShownW;
    int listIconShownH;

    // Makes the source of a file's thumbnails (a decoded picture, a page):
    // a new surface, or null when the file cannot be read. Worker thread.
    SDL_Surface* (*decode)(const std::string& path);
    // Whether the decoded source stays in the full-picture cache.
    bool keepDecoded;

    // Run when the browser's menu is built and destroyed; may be null.
    void (*menuOpened)();
    void (*menuClosed)();
    // Opens a file row full-screen (parent: the browser, null with "-f"):
    // the new window, init() not yet called; null to stay.
    KavlonWindow* (*openFile)(const std::string& path, PhotoBrowserWindow* parent);

    // The full-screen view and the setting window: what each zoom mode
    // (gZoomMode 0 to 3) does when a picture opens, the modes in the order
    // KEY_RIGHT walks them round (KEY_LEFT the other way), and each mode's
    // label in the setting window (a string index; kOriginalSizeLabel for
    // "100%").
    ZoomStart zoomStarts[4] = {};
    int zoomOrder[4] = {};
    int zoomLabels[4] = {};
    // The setting window's rows, in order.
    const SettingRow* settingRows = nullptr;
    size_t settingRowCount = 0;
    // The property window's rows after the size (stat succeeded; st is the
    // file's status): the picture's dimensions, the file's times.
    void (*propertyDetails)(const std::string& path, const struct stat& st,
                            std::vector<PropertyRow>& rows) = nullptr;
    // Run at start-up before the one file "-f" names is opened; may be null.
    void (*singleFileOpening)() = nullptr;
    // Run at exit once the background worker has been deleted (no job runs
    // or waits any more); may be null.
    void (*workerStopped)() = nullptr;
};

// The zoom label that is the text "100%".
inline constexpr int kOriginalSizeLabel = -1;

// The program's profile; set once at start, before the first window.
const MediaProfile& mediaProfile();
void setMediaProfile(const MediaProfile& profile);

#endif
