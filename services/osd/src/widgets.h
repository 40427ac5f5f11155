// The widgets of the panel: the packages under "/usr/kavlon/osd/widgets"
// (each a folder with its "config.json", scripts and icons), the layout
// document "osdlayout.json" that chooses and orders them, their places on
// the 8x4 grid and the focus moving between them.
//
// The table, the shown list, the grid and the focus are the main loop's;
// only the pending key is shared with the input thread (keys.h).
#pragma once

#include <SDL2/SDL.h>
#include <stdint.h>

#include <memory>

namespace veilpane {

inline constexpr const char* kOsdDirectory = "/usr/kavlon/osd";
inline constexpr const char* kWidgetsFolder = "/usr/kavlon/osd/widgets";
inline constexpr const char* kLayoutFile = "/usr/kavlon/osd/osdlayout.json";

inline constexpr int kMaxWidgets = 64;
inline constexpr int kMaxPackageFolders = 100;
// config.json and osdlayout.json are read up to this many bytes.
inline constexpr size_t kDocumentMax = 3071;

// The grid: 8 columns by 4 rows of 120x120 cells with 20-pixel gaps, the
// first cell's corner at (80, 90) of the 1280x720 panel.
inline constexpr int kGridColumns = 8;
inline constexpr int kGridRows = 4;
inline constexpr int kGridCells = kGridColumns * kGridRows;
inline constexpr int kCellStep = 140;
inline constexpr int kCellGap = 20;
inline constexpr int kGridLeft = 80;
inline constexpr int kGridTop = 90;
inline constexpr int kMaxGridWidth = 4;
inline constexpr int kMaxGridHeight = 2;

enum OsdWidgetType {
    OSD_WIDGET_NONE = 0,
    OSD_WIDGET_TOGGLE = 1,
    OSD_WIDGET_SLIDER = 2,
    OSD_WIDGET_STATIC = 3,
    OSD_WIDGET_APP = 4,
};
// "toggle", "slider", "static", "app"; "none" for any other number.
const char* osd_widget_type_name(int type);

// Directions of the focus, as the pending key numbers them.
enum OsdDirection { OSD_UP = 5, OSD_DOWN = 6, OSD_LEFT = 7, OSD_RIGHT = 8 };

class AppCanvas;

// One loaded package: its document, its place and what it owns.
struct OsdWidget {
    int32_t placed = 0;
    int32_t type = OSD_WIDGET_NONE;
    int32_t start = -1;  // grid cell of the top-left corner, -1 when not placed
    int32_t gridwidth = 0, gridheight = 0;
    int32_t x = 0, y = 0, width = 0, height = 0;
    char package[64] = "";
    char folder[260] = "";
    char label[160] = "";
    char launch[128] = "", update[128] = "", status[128] = "", set[128] = "", cmd[128] = "";
    char value[32] = "";  // the status file's first 31 bytes
    char icon[4][64] = {};
    char description[128] = "";
    char canvasv[64] = "";
    uint32_t canvasp = 0;
    int32_t canvaswidth = 0, canvasheight = 0, canvasbpp = 0, canvasfps = 0;

    std::unique_ptr<AppCanvas> canvas;  // an app widget's mapped canvas
    SDL_Surface* icon0 = nullptr;
    SDL_Surface* icon1 = nullptr;
    int32_t fifo = -1;            // the command FIFO, -1 when not open
    bool fifoBroken = false;      // its reader went away (a write failed with EPIPE)
    SDL_Surface* text = nullptr;  // a static tile's value as last rendered
    char textOf[32] = "";

    OsdWidget();
    ~OsdWidget();
    OsdWidget(const OsdWidget&) = delete;
    OsdWidget& operator=(const OsdWidget&) = delete;
};

// config.json of a package as a widget (`w` reset first; texts that are
// missing or of another kind are empty, numbers 0; names are cut to their
// fields, paths too long for theirs are left unset with a log line):
// whether the package is taken (a type of 1 to 4 and a package name).
bool osd_widget_parse(const char* document, OsdWidget* w);
// The folder's "config.json" (at most kDocumentMax bytes) parsed into `w`,
// whose folder becomes `folder`: whether the package is taken.
bool osd_layout_parse_widget_by_folder(const char* folder, OsdWidget* w);

// The loaded packages and the shown list (osdlayout.json order; a package
// named twice is shown twice).
int osd_widgets_loaded();
OsdWidget* osd_widget(int index);
int osd_widgets_shown();
OsdWidget* osd_widget_shown(int showIndex);

// A package appended to the table from its document, with its folder: the
// widget, or null when it is not taken (or the table is full).
OsdWidget* osd_layout_add_package(const char* document, const char* folder);
// The first loaded package of that name appended to the shown list (at
// most 64): the widget, or null (a name not loaded is logged).
OsdWidget* osd_layout_show_package(const char* name);

// Clears the table (releasing what the widgets own), loads the packages
// and the layout.
void osd_layout_load();
// Releases every widget: icons, canvases, FIFOs; the table is emptied.
void osd_layout_clear();

// Placement, as pure functions over a grid of show indices (-1 for an
// empty cell).
struct OsdBlock {
    int type;
    int gridwidth, gridheight;
};
// A type of 1 to 4, 1..4 cells wide and 1..2 high.
bool osd_block_placeable(const OsdBlock& block);
// The first start cell from 0 upward where the block, given as `count`
// offsets from its start cell and `width` columns wide, lies inside the
// grid of `cells` cells on empty cells: `index` is written into those
// cells and the start returned, or -1.
int osd_layout_find_slot_by_size(int index, int* grid, int cells, const int* offsets, int count, int width);
// The same for a block of gridwidth x gridheight cells of the 8x4 grid.
int osd_layout_find_gird_start(int index, int grid[kGridCells], int gridwidth, int gridheight);
// Every block placed in order, first fit: `grid` filled, `starts[i]` the
// start cell of block i or -1.
void osd_layout_place(const OsdBlock* blocks, int count, int grid[kGridCells], int* starts);
// The rectangle of a block starting at `start`.
SDL_Rect osd_cell_rect(int start, int gridwidth, int gridheight);
// The cell looked at when the focus leaves the block at `start` in
// `direction`, wrapping round the grid's edges.
int osd_layout_target_cell(int start, int gridwidth, int gridheight, int direction);

// Places the shown widgets and sets the focus on the first placed one.
void osd_layout_relayout();
// The grid as placed: the show index covering each cell, or -1.
const int* osd_layout_grid();

// The focus: the focused widget and its start cell, the activated widget.
OsdWidget* osd_layout_get_focus_wg();
int osd_layout_focus_cell();
OsdWidget* osd_layout_get_active_wg();
// Moves the focus (OsdDirection): 0 when it moved or was reset to the
// first widget, -1 when the cell in that direction is empty.
int osd_layout_move(int direction);
// Activates the focused widget (on non-zero) or deactivates.
void osd_layout_change_activation(int on);

}  // namespace veilpane
