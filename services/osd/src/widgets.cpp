#include "widgets.h"

#include <cjson/cJSON.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>

#include "canvas.h"
#include "panel.h"
#include "resources.h"
#include "statora/logger.h"
#include "util.h"

namespace veilpane {
namespace {

const char* const kTypeNames[] = {"none", "toggle", "slider", "static", "app"};

struct Layout {
    OsdWidget widgets[kMaxWidgets];
    int loaded = 0;
    OsdWidget* shown[kMaxWidgets] = {};
    int shownCount = 0;
    int grid[kGridCells];
    OsdWidget* focus = nullptr;
    int focusCell = 0;
    OsdWidget* active = nullptr;
    Layout() { std::fill(std::begin(grid), std::end(grid), -1); }
};
Layout sLayout;

int typeOf(const char* name) {
    for (int type = OSD_WIDGET_TOGGLE; type <= OSD_WIDGET_APP; ++type) {
        if (name && strcmp(name, kTypeNames[type]) == 0)
            return type;
    }
    return OSD_WIDGET_NONE;
}

// A path member: a path cut short would name another file, so one longer
// than its field is not used at all.
void copyPath(const cJSON* doc, const char* key, char* field, size_t size, const char* package) {
    const char* value = jsonText(doc, key);
    if (!value)
        return;
    if (strlen(value) >= size) {
        tprintf("widget %s: %s longer than %zu bytes, not used\n", package, key, size - 1);
        return;
    }
    memcpy(field, value, strlen(value) + 1);
}

void copyName(const cJSON* doc, const char* key, char* field, size_t size) {
    if (const char* value = jsonText(doc, key))
        osd_copy_text(field, size, value);
}

void release(OsdWidget* w) {
    SDL_FreeSurface(w->icon0);
    SDL_FreeSurface(w->icon1);
    SDL_FreeSurface(w->text);
    w->icon0 = w->icon1 = w->text = nullptr;
    w->canvas.reset();
    osd_close_fifo(w);
}

void reset(OsdWidget* w) {
    release(w);
    w->placed = 0;
    w->type = OSD_WIDGET_NONE;
    w->start = -1;
    w->gridwidth = w->gridheight = 0;
    w->x = w->y = w->width = w->height = 0;
    for (char* text :
         {w->package, w->folder, w->label, w->launch, w->update, w->status, w->set, w->cmd, w->value,
          w->icon[0], w->icon[1], w->icon[2], w->icon[3], w->description, w->canvasv, w->textOf})
        text[0] = '\0';
    w->canvasp = 0;
    w->canvaswidth = w->canvasheight = w->canvasbpp = w->canvasfps = 0;
    w->fifoBroken = false;
}

void loadPackages() {
    static char names[kMaxPackageFolders][260];
    int count = listDirDirs(kWidgetsFolder, names, kMaxPackageFolders);
    // In name order, so that the first of two packages of one name is
    // always the same.
    qsort(names, static_cast<size_t>(count), sizeof names[0], [](const void* a, const void* b) {
        return strcmp(static_cast<const char*>(a), static_cast<const char*>(b));
    });
    for (int i = 0; i < count; ++i) {
        tprintf("osd_layout_enum_package[%d]:%s\n", i, names[i]);
        if (sLayout.loaded == kMaxWidgets)
            continue;
        const std::string folder = std::string(kWidgetsFolder) + "/" + names[i];
        char document[kDocumentMax + 1];
        if (fileToMem((folder + "/config.json").c_str(), document, sizeof document) > 0)
            osd_layout_add_package(document, folder.c_str());
    }
}

void loadLayout() {
    char document[kDocumentMax + 1];
    if (fileToMem(kLayoutFile, document, sizeof document) == 0)
        return;
    cJSON* doc = cJSON_Parse(document);
    const cJSON* list = cJSON_GetObjectItem(doc, "widgetlist");
    if (!cJSON_IsArray(list))
        list = nullptr;
    const cJSON* item = nullptr;
    cJSON_ArrayForEach(item, list) {
        if (const char* name = cJSON_IsObject(item) ? jsonText(item, "package") : nullptr)
            osd_layout_show_package(name);
    }
    cJSON_Delete(doc);
}

// The package's folder, when its path fits the field.
bool setFolder(OsdWidget* w, const char* folder) {
    if (strlen(folder) >= sizeof w->folder) {
        tprintf("widget folder %s too long, skipped\n", folder);
        return false;
    }
    memcpy(w->folder, folder, strlen(folder) + 1);
    return true;
}

// The widget covering cell 0: the first one placed.
OsdWidget* firstPlaced() {
    return sLayout.grid[0] >= 0 ? sLayout.shown[sLayout.grid[0]] : nullptr;
}

}  // namespace

OsdWidget::OsdWidget() = default;
OsdWidget::~OsdWidget() {
    release(this);
}

const char* osd_widget_type_name(int type) {
    return type >= OSD_WIDGET_TOGGLE && type <= OSD_WIDGET_APP ? kTypeNames[type] : kTypeNames[0];
}

bool osd_widget_parse(const char* document, OsdWidget* w) {
    reset(w);
    cJSON* doc = cJSON_Parse(document);
    if (!cJSON_IsObject(doc)) {
        cJSON_Delete(doc);
        return false;
    }
    w->type = typeOf(jsonText(doc, "type"));
    copyName(doc, "package", w->package, sizeof w->package);
    copyName(doc, "label", w->label, sizeof w->label);
    copyName(doc, "set", w->set, sizeof w->set);
    copyName(doc, "description", w->description, sizeof w->description);
    const struct {
        const char* key;
        char* field;
        size_t size;
    } paths[] = {
        {"icon0", w->icon[0], sizeof w->icon[0]},   {"icon1", w->icon[1], sizeof w->icon[1]},
        {"icon2", w->icon[2], sizeof w->icon[2]},   {"icon3", w->icon[3], sizeof w->icon[3]},
        {"launch", w->launch, sizeof w->launch},    {"update", w->update, sizeof w->update},
        {"status", w->status, sizeof w->status},    {"cmd", w->cmd, sizeof w->cmd},
        {"canvasv", w->canvasv, sizeof w->canvasv},
    };
    for (const auto& p : paths) copyPath(doc, p.key, p.field, p.size, w->package);
    w->gridwidth = jsonInt(doc, "gridwidth", 0);
    w->gridheight = jsonInt(doc, "gridheight", 0);
    w->canvaswidth = jsonInt(doc, "canvaswidth", 0);
    w->canvasheight = jsonInt(doc, "canvasheight", 0);
    w->canvasbpp = jsonInt(doc, "canvasbpp", 0);
    w->canvasfps = jsonInt(doc, "canvasfps", 0);
    if (const char* address = jsonText(doc, "canvasp"))
        w->canvasp = parseHex32(address);
    cJSON_Delete(doc);
    return w->type != OSD_WIDGET_NONE && w->package[0];
}

bool osd_layout_parse_widget_by_folder(const char* folder, OsdWidget* w) {
    char document[kDocumentMax + 1];
    const std::string config = std::string(folder) + "/config.json";
    return fileToMem(config.c_str(), document, sizeof document) > 0 && osd_widget_parse(document, w) &&
           setFolder(w, folder);
}

OsdWidget* osd_layout_add_package(const char* document, const char* folder) {
    if (sLayout.loaded == kMaxWidgets)
        return nullptr;
    OsdWidget* w = &sLayout.widgets[sLayout.loaded];
    if (!osd_widget_parse(document, w) || !setFolder(w, folder)) {
        reset(w);
        return nullptr;
    }
    ++sLayout.loaded;
    return w;
}

OsdWidget* osd_layout_show_package(const char* name) {
    int found = -1;
    for (int i = 0; i < sLayout.loaded && found < 0; ++i) {
        if (strcmp(sLayout.widgets[i].package, name) == 0)
            found = i;
    }
    if (found < 0) {
        tprintf("\n!!!!!!! [%s] not found !!!!!!!\n\n", name);
        return nullptr;
    }
    if (sLayout.shownCount == kMaxWidgets)
        return nullptr;
    OsdWidget* w = &sLayout.widgets[found];
    tprintf("[%s] at [%d]:%s\n", name, found, w->label);
    tprintf("====> widget show[%d]=%s [%s %dx%d]\n", sLayout.shownCount, w->package,
            osd_widget_type_name(w->type), w->gridwidth, w->gridheight);
    sLayout.shown[sLayout.shownCount++] = w;
    return w;
}

int osd_widgets_loaded() {
    return sLayout.loaded;
}

OsdWidget* osd_widget(int index) {
    return index >= 0 && index < sLayout.loaded ? &sLayout.widgets[index] : nullptr;
}

int osd_widgets_shown() {
    return sLayout.shownCount;
}

OsdWidget* osd_widget_shown(int showIndex) {
    return showIndex >= 0 && showIndex < sLayout.shownCount ? sLayout.shown[showIndex] : nullptr;
}

void osd_layout_clear() {
    for (OsdWidget& w : sLayout.widgets) reset(&w);
    sLayout.loaded = 0;
    sLayout.shownCount = 0;
    std::fill(std::begin(sLayout.shown), std::end(sLayout.shown), nullptr);
    std::fill(std::begin(sLayout.grid), std::end(sLayout.grid), -1);
    sLayout.focus = sLayout.active = nullptr;
    sLayout.focusCell = 0;
}

void osd_layout_load() {
    osd_layout_clear();
    loadPackages();
    loadLayout();
}

bool osd_block_placeable(const OsdBlock& b) {
    return b.type >= OSD_WIDGET_TOGGLE && b.type <= OSD_WIDGET_APP && b.gridwidth >= 1 &&
           b.gridwidth <= kMaxGridWidth && b.gridheight >= 1 && b.gridheight <= kMaxGridHeight;
}

int osd_layout_find_slot_by_size(int index, int* grid, int cells, const int* offsets, int count, int width) {
    for (int start = 0; start < cells; ++start) {
        if (start % kGridColumns + width > kGridColumns)
            continue;
        bool free = true;
        for (int i = 0; i < count && free; ++i) {
            const int cell = start + offsets[i];
            free = cell >= 0 && cell < cells && grid[cell] == -1;
        }
        if (!free)
            continue;
        for (int i = 0; i < count; ++i) grid[start + offsets[i]] = index;
        return start;
    }
    return -1;
}

int osd_layout_find_gird_start(int index, int grid[kGridCells], int gridwidth, int gridheight) {
    if (gridwidth < 1 || gridwidth > kMaxGridWidth || gridheight < 1 || gridheight > kMaxGridHeight)
        return -1;
    int offsets[kMaxGridWidth * kMaxGridHeight];
    int count = 0;
    for (int row = 0; row < gridheight; ++row)
        for (int column = 0; column < gridwidth; ++column) offsets[count++] = row * kGridColumns + column;
    return osd_layout_find_slot_by_size(index, grid, kGridCells, offsets, count, gridwidth);
}

void osd_layout_place(const OsdBlock* blocks, int count, int grid[kGridCells], int* starts) {
    std::fill(grid, grid + kGridCells, -1);
    for (int i = 0; i < count; ++i) {
        starts[i] = osd_block_placeable(blocks[i])
                        ? osd_layout_find_gird_start(i, grid, blocks[i].gridwidth, blocks[i].gridheight)
                        : -1;
    }
}

SDL_Rect osd_cell_rect(int start, int gridwidth, int gridheight) {
    return SDL_Rect{start % kGridColumns * kCellStep + kGridLeft, start / kGridColumns * kCellStep + kGridTop,
                    gridwidth * kCellStep - kCellGap, gridheight * kCellStep - kCellGap};
}

int osd_layout_target_cell(int start, int gridwidth, int gridheight, int direction) {
    int column = start % kGridColumns, row = start / kGridColumns;
    switch (direction) {
        case OSD_UP:
            --row;
            break;
        case OSD_DOWN:
            row += gridheight;
            break;
        case OSD_LEFT:
            --column;
            break;
        case OSD_RIGHT:
            column += gridwidth;
            break;
        default:
            break;
    }
    if (row > kGridRows - 1)
        row = 0;
    if (row < 0)
        row = kGridRows - 1;
    if (column > kGridColumns - 1)
        column = 0;
    if (column < 0)
        column = kGridColumns - 1;
    return row * kGridColumns + column;
}

void osd_layout_relayout() {
    tprintf("osd_layout_relayout\n");
    OsdBlock blocks[kMaxWidgets];
    int starts[kMaxWidgets];
    for (int i = 0; i < sLayout.shownCount; ++i) {
        const OsdWidget* w = sLayout.shown[i];
        blocks[i] = OsdBlock{w->type, w->gridwidth, w->gridheight};
    }
    osd_layout_place(blocks, sLayout.shownCount, sLayout.grid, starts);
    for (int i = 0; i < sLayout.shownCount; ++i) {
        // A package shown twice takes its second place.
        OsdWidget* w = sLayout.shown[i];
        w->start = starts[i];
        w->placed = starts[i] >= 0;
        if (!w->placed) {
            tprintf("skip:%s, slot=%d\n", w->package, starts[i]);
            continue;
        }
        const SDL_Rect r = osd_cell_rect(w->start, w->gridwidth, w->gridheight);
        w->x = r.x, w->y = r.y, w->width = r.w, w->height = r.h;
        tprintf("insert:slot=%d\t [%d, %d, %d, %d] \t %s\n", w->start, w->x, w->y, w->width, w->height,
                w->package);
    }
    tprintf("================ dump layout ===============\n");
    for (int row = 0; row < kGridRows; ++row) {
        char line[kGridColumns * 12 + 1] = "";
        size_t at = 0;
        for (int column = 0; column < kGridColumns; ++column)
            at += snprintf(line + at, sizeof line - at, "%d\t", sLayout.grid[row * kGridColumns + column]);
        tprintf("%s\n", line);
    }
    sLayout.focus = firstPlaced();
    sLayout.focusCell = 0;
}

const int* osd_layout_grid() {
    return sLayout.grid;
}

OsdWidget* osd_layout_get_focus_wg() {
    return sLayout.focus;
}

int osd_layout_focus_cell() {
    return sLayout.focusCell;
}

OsdWidget* osd_layout_get_active_wg() {
    return sLayout.active;
}

int osd_layout_move(int direction) {
    tprintf("g_osd_focus=%d, g_widget_active = %p\n", sLayout.focusCell, static_cast<void*>(sLayout.active));
    const OsdWidget* focus = sLayout.focus;
    if (sLayout.focusCell >= kGridCells || !focus || !focus->placed) {
        sLayout.focus = firstPlaced();
        sLayout.focusCell = 0;
        return 0;
    }
    tprintf("orig start=%d, col=%d, row=%d\n", focus->start, focus->start % kGridColumns,
            focus->start / kGridColumns);
    const int cell = osd_layout_target_cell(focus->start, focus->gridwidth, focus->gridheight, direction);
    const int show = sLayout.grid[cell];
    tprintf("move start=%d, col=%d, row=%d, show[%d]\n", cell, cell % kGridColumns, cell / kGridColumns,
            show);
    if (show < 0)
        return -1;
    sLayout.focus = sLayout.shown[show];
    sLayout.focusCell = sLayout.focus->start;
    return 0;
}

void osd_layout_change_activation(int on) {
    sLayout.active = on ? sLayout.focus : nullptr;
    if (sLayout.active && sLayout.active->type == OSD_WIDGET_APP)
        osd_app_connect(sLayout.active);
}

}  // namespace veilpane
