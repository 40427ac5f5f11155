// The in-game overlay menu: opening, the frame loop, the three views and the
// closing.
#include <SDL2/SDL_image.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "gamemenu_internal.h"
#include "statora/device.h"
#include "statora/features.h"
#include "statora/keycodes.h"
#include "statora/keyshm.h"
#include "statora/langformat.h"
#include "statora/logger.h"
#include "statora/system_state.h"
#include "statora/volume.h"

namespace statora {
namespace {

constexpr const char* kInputDir = "/dev/input";
constexpr int kScreenW = 1280;
constexpr int kScreenH = 720;
constexpr int kFontSize = 32;
constexpr int kMaxSlots = 100;
constexpr int kMaxVolume = 20;
constexpr int kRowHeight = 60;
constexpr int kMaxRows = 8;
constexpr int kPanelMargin = 20;
constexpr int kWaitMs = 100;
constexpr int kNoticeShownMs = 2000;
constexpr int kSavePauseMs = 200;
constexpr int kThumbW = 560;
constexpr int kThumbH = 315;
constexpr int kCardY = 143;
constexpr int kCardGap = 40;
constexpr int kCardShift = 300;
constexpr int kThumbY = 163;
constexpr int kLabelY = 508;
constexpr int kLabelH = 39;
constexpr SDL_Rect kNoticeRect = {0, 640, 1280, 80};

// What an event step returns besides a result: nothing happened (wait
// again), or draw the next frame.
constexpr int kStepWait = 0;
constexpr int kStepRedraw = 4;

// Text ids.
constexpr int kTextRecord = 97;
constexpr int kTextLoadFail = 100;
constexpr int kTextSaveFail = 101;
constexpr int kTextSlotSaved = 102;
constexpr int kTextOn = 104;
constexpr int kTextOff = 105;

enum ImageId {
    IMG_PANEL,
    IMG_CARD,
    IMG_CARD_FOCUS,
    IMG_ROW_SELECTED,
    IMG_ARROW,
    IMG_ARROW_ACTIVE,
    IMG_MASK,
    IMG_COUNT
};

struct ImageSpec {
    ImageId id;
    const char* file;
    const char* failure;  // null: optional
};

const ImageSpec kImages[] = {
    {IMG_PANEL, "skin/menu-bg.png", "open menubg %s fail\n"},
    {IMG_CARD, "skin/bg-record-n.png", "open thumbbg %s fail\n"},
    {IMG_CARD_FOCUS, "skin/bg-record-f.png", "open thumbselbg %s fail\n"},
    {IMG_ROW_SELECTED, "skin/menu-list-sel.png", "open listselbg %s fail\n"},
    {IMG_ARROW, "skin/ic-right-arrow-f.png", "open rightarrow %s fail\n"},
    {IMG_ARROW_ACTIVE, "skin/ic-right-arrow-a.png", nullptr},
    {IMG_MASK, "skin/background-mask.png", nullptr},
};

// A slot's thumbnail, asked for and loaded once while the menu is open (and
// again after the slot is saved), kept at its drawn size.
struct Thumb {
    SDL_Surface* picture = nullptr;
};

// Everything one opening holds; released by close() whatever the opening
// reached.
struct Menu {
    GameMenuState state{};
    GameMenuInfo* info = nullptr;
    SDL_Surface* screen = nullptr;
    SDL_Surface* snapshot = nullptr;    // the caller's
    SDL_Surface* background = nullptr;  // our copy: the snapshot or the screen found
    char* theme = nullptr;
    bool attachedRecord = false;
    bool ttfStarted = false;
    bool opened = false;  // the frame loop may run
    TTF_Font* font = nullptr;
    SDL_Surface* images[IMG_COUNT] = {};
    cJSON* lang = nullptr;
    int slotCount = 0;
    std::vector<int> reported;  // getSavedSlots' list
    std::vector<char> saved;    // per slot
    std::vector<int> loadRing;  // saved slots in reported order
    std::map<int, Thumb> thumbs;
    int volume = 0;
    int openingVolume = 0;
    SDL_Surface* layers[2] = {};  // fixedLayer() of the main and the slot views
};

Menu sMenu;
std::atomic<bool> sMenuOpen{false};

SDL_Surface* asArgb(SDL_Surface* image) {
    if (!image)
        return nullptr;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(image);
    return converted;
}

void blitAt(SDL_Surface* image, SDL_Surface* target, int x, int y) {
    if (!image)
        return;
    SDL_Rect at = {x, y, image->w, image->h};
    SDL_BlitSurface(image, nullptr, target, &at);
}

const char* text(const Menu& m, int id) {
    return getLangInJSON(m.lang, id);
}

// The text `id` as a format for the arguments, safe against translations
// whose conversions differ; empty when the language lacks the text.
template <class... Args>
std::string formatText(const Menu& m, int id, Args... args) {
    const char* translated = text(m, id);
    if (!translated)
        return std::string();
    char out[128];
    if (formatTranslated(out, sizeof out, translated, gDefaultStrs[id], args...) < 0)
        return std::string();
    return out;
}

void drawText(const Menu& m, SDL_Rect rect, const char* label, uint32_t colour, int align, bool shadow) {
    draw_menu_string(m.screen, m.font, SDL_Point{rect.x, rect.y}, SDL_Point{rect.w, rect.h}, label, colour,
                     align, shadow ? 1 : 0);
}

// ---- Slots

// The saved marks and the load ring from getSavedSlots. Its answer is the
// front end's: the count is kept within 0..slotCount and each slot number
// within range is taken once.
void refreshSaved(Menu& m) {
    std::fill(m.reported.begin(), m.reported.end(), -1);
    int got = m.info->getSavedSlots(m.slotCount, m.reported.data());
    int count = std::clamp(got, 0, m.slotCount);
    std::fill(m.saved.begin(), m.saved.end(), 0);
    m.loadRing.clear();
    tprintf("%d slots:", got);
    for (int i = 0; i < count; ++i) {
        int slot = m.reported[i];
        tprintf(" %d", slot);
        if (slot >= 0 && slot < m.slotCount && !m.saved[slot]) {
            m.saved[slot] = 1;
            m.loadRing.push_back(slot);
        }
    }
    tprintf("\n");
    tprintf("%d saved show slot:\n", m.slotCount);
    for (int slot = 0; slot < m.slotCount; ++slot) tprintf("slot %d, saved %d\n", slot, m.saved[slot]);
    tprintf("%d load show slot:\n", static_cast<int>(m.loadRing.size()));
    for (int slot : m.loadRing) tprintf(" %d", slot);
    tprintf("\n");
    m.state.savedCount = static_cast<int>(m.loadRing.size());
}

void dropThumb(Menu& m, int slot) {
    auto found = m.thumbs.find(slot);
    if (found == m.thumbs.end())
        return;
    SDL_FreeSurface(found->second.picture);
    m.thumbs.erase(found);
}

SDL_Surface* scaledCopy(SDL_Surface* picture, int w, int h) {
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb)
        return nullptr;
    SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (scaled && SDL_SoftStretchLinear(argb, nullptr, scaled, nullptr) != 0) {
        SDL_SetSurfaceBlendMode(argb, SDL_BLENDMODE_NONE);
        SDL_BlitScaled(argb, nullptr, scaled, nullptr);
    }
    SDL_FreeSurface(argb);
    return scaled;
}

// The slot's picture at card size, or null (no path, unreadable picture).
SDL_Surface* thumbFor(Menu& m, int slot) {
    auto found = m.thumbs.find(slot);
    if (found != m.thumbs.end())
        return found->second.picture;
    Thumb thumb;
    if (char* path = m.info->getThumbPath(slot)) {
        if (SDL_Surface* picture = IMG_Load(path)) {
            thumb.picture = scaledCopy(picture, kThumbW, kThumbH);
            SDL_FreeSurface(picture);
        }
        free(path);
    }
    m.thumbs[slot] = thumb;
    return thumb.picture;
}

// The snapshot at thumbnail size, as a BMP file whatever the name's
// extension, written beside path and renamed over it.
void writeThumb(SDL_Surface* snapshot, const char* path) {
    SDL_Surface* scaled = scaledCopy(snapshot, kThumbW, kThumbH);
    if (!scaled) {
        tprintf("thumb %s not made: %s\n", path, SDL_GetError());
        return;
    }
    std::vector<unsigned char> bytes(static_cast<size_t>(kThumbW) * kThumbH * 4 + 1024);
    SDL_RWops* out = SDL_RWFromMem(bytes.data(), static_cast<int>(bytes.size()));
    bool encoded = out && SDL_SaveBMP_RW(scaled, out, 0) == 0;
    Sint64 size = out ? SDL_RWtell(out) : -1;
    if (out)
        SDL_RWclose(out);
    SDL_FreeSurface(scaled);
    if (!encoded || size <= 0 || replaceFileBytes(path, bytes.data(), static_cast<size_t>(size)) != 0)
        tprintf("write thumb %s fail\n", path);
}

// ---- Drawing

int panelX(const Menu& m) {
    return (kScreenW - m.images[IMG_PANEL]->w) / 2;
}

int panelY(const Menu& m) {
    return (kScreenH - m.images[IMG_PANEL]->h) / 2;
}

int cardX(const Menu& m, int card) {
    return card * (m.images[IMG_CARD]->w + kCardGap) - kCardShift;
}

// A frame is drawn in layers: the backdrop (the snapshot under the mask),
// the notification, the view's fixed part (the panel, or the cards), then
// what changes (rows, thumbnails, labels).

void drawBackdrop(const Menu& m, SDL_Surface* target) {
    SDL_Surface* bg = m.background;
    if (!bg || bg->w < target->w || bg->h < target->h)
        SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    if (bg)
        blitAt(bg, target, std::max(0, (kScreenW - bg->w) / 2), std::max(0, (kScreenH - bg->h) / 2));
    blitAt(m.images[IMG_MASK], target, 0, 0);
}

void drawViewFixed(const Menu& m, SDL_Surface* target, bool mainView) {
    if (mainView) {
        blitAt(m.images[IMG_PANEL], target, panelX(m), panelY(m));
        return;
    }
    for (int i = 0; i < 3; ++i) {
        blitAt(m.images[IMG_CARD], target, cardX(m, i), kCardY);
        if (i == 1)
            blitAt(m.images[IMG_CARD_FOCUS], target, cardX(m, i), kCardY);
    }
}

void drawMainRows(Menu& m) {
    SDL_Surface* panel = m.images[IMG_PANEL];
    int px = panelX(m), py = panelY(m);
    SDL_Surface* arrow = m.images[IMG_ARROW_ACTIVE] ? m.images[IMG_ARROW_ACTIVE] : m.images[IMG_ARROW];
    SDL_Surface* selection = m.images[IMG_ROW_SELECTED];
    int fontH = TTF_FontHeight(m.font);
    int row = 0;
    for (int item = m.state.firstShown; item < MENU_ITEM_COUNT && row < kMaxRows; ++item) {
        if (!sMenuShow[item])
            continue;
        int rowY = py + kRowHeight + row * kRowHeight;
        bool selected = item == m.state.selected;
        if (selected)
            blitAt(selection, m.screen, px + kPanelMargin,
                   std::max(py, rowY + (kRowHeight - selection->h) / 2));
        uint32_t colour = selected ? gMenuTextSelColor : gMenuTextColor;
        drawText(m, SDL_Rect{px, rowY, panel->w, kRowHeight}, sMenuText[item], colour, 1, selected);
        if (item == MENU_ITEM_SAVE || (item == MENU_ITEM_LOAD && m.state.savedCount > 0))
            blitAt(arrow, m.screen, px + panel->w - kPanelMargin - arrow->w,
                   rowY + (kRowHeight - arrow->h) / 2);
        std::string value;
        if (item == MENU_ITEM_VOLUME) {
            char digits[16];
            snprintf(digits, sizeof digits, "%02d/%02d", m.volume, kMaxVolume);
            value = digits;
        } else if (item == MENU_ITEM_FULLSCREEN) {
            const char* state = text(m, m.state.fullscreen ? kTextOn : kTextOff);
            value = state ? state : "";
        }
        // At the row's right, on the label's line.
        if (!value.empty())
            drawText(m,
                     SDL_Rect{px + kPanelMargin, rowY + (kRowHeight - fontH) / 2, panel->w - 2 * kPanelMargin,
                              fontH},
                     value.c_str(), colour, 2, selected);
        ++row;
    }
}

void drawSlotCards(Menu& m) {
    bool loading = m.state.view == MENU_VIEW_LOAD;
    int n = loading ? static_cast<int>(m.loadRing.size()) : m.slotCount;
    if (n <= 0)
        return;
    int pos = std::clamp(loading ? m.state.loadPos : m.state.savePos, 0, n - 1);
    for (int i = 0; i < 3; ++i) {
        int entry = (pos + i - 1 + n) % n;
        int slot = loading ? m.loadRing[entry] : entry;
        int x = cardX(m, i);
        if (m.saved[slot])
            blitAt(thumbFor(m, slot), m.screen, x + kPanelMargin, kThumbY);
        std::string label = formatText(m, kTextRecord, slot + 1, m.slotCount);
        drawText(m, SDL_Rect{x + kPanelMargin, kLabelY, kThumbW, kLabelH}, label.c_str(), gMenuTextColor, 1,
                 false);
    }
}

// The backdrop and a view's fixed part, drawn once per opening: frames
// without a notification start from a copy of it.
SDL_Surface* fixedLayer(Menu& m, bool mainView) {
    SDL_Surface*& layer = m.layers[mainView ? 0 : 1];
    if (!layer) {
        layer = SDL_CreateRGBSurfaceWithFormat(0, m.screen->w, m.screen->h, 32, m.screen->format->format);
        if (!layer)
            return nullptr;
        drawBackdrop(m, layer);
        drawViewFixed(m, layer, mainView);
        SDL_SetSurfaceBlendMode(layer, SDL_BLENDMODE_NONE);
    }
    return layer;
}

void drawMenuFrame(Menu& m) {
    bool mainView = m.state.view == MENU_VIEW_MAIN;
    SDL_Surface* layer = m.state.notice[0] ? nullptr : fixedLayer(m, mainView);
    if (layer) {
        SDL_BlitSurface(layer, nullptr, m.screen, nullptr);
    } else {
        drawBackdrop(m, m.screen);
        if (m.state.notice[0]) {
            drawText(m, kNoticeRect, m.state.notice, gMenuTextColor, 0, false);
            if (menuClockMs() - m.state.noticeMs > kNoticeShownMs)
                clearnotify(&m.state);
        }
        drawViewFixed(m, m.screen, mainView);
    }
    if (mainView)
        drawMainRows(m);
    else
        drawSlotCards(m);
}

// ---- Keys

// Confirm and back follow the swap setting.
bool isConfirm(int key) {
    bool swapped = GetKeyShm(&gShmInfo, MONITOR_B_CONFIRM) == 1;
    return key == (swapped ? KEY_B : KEY_A);
}

bool isBack(int key) {
    bool swapped = GetKeyShm(&gShmInfo, MONITOR_B_CONFIRM) == 1;
    return key == (swapped ? KEY_A : KEY_B);
}

void moveSelection(Menu& m, int step) {
    int item = m.state.selected;
    for (int tries = 0; tries < MENU_ITEM_COUNT; ++tries) {
        item = (item + step + MENU_ITEM_COUNT) % MENU_ITEM_COUNT;
        if (sMenuShow[item])
            break;
    }
    m.state.selected = item;
    // The drawn rows follow the selection.
    if (item < m.state.firstShown) {
        m.state.firstShown = item;
        return;
    }
    int rows = 0;
    for (int i = m.state.firstShown; i <= item; ++i) rows += sMenuShow[i] ? 1 : 0;
    while (rows > kMaxRows) {
        if (sMenuShow[m.state.firstShown])
            --rows;
        ++m.state.firstShown;
    }
}

void changeVolume(Menu& m, int step) {
    int volume = std::clamp(m.volume + step, 0, kMaxVolume);
    if (volume == m.volume)
        return;
    m.volume = volume;
    SetKeyShm(&gShmInfo, MONITOR_VOLUME, volume);
    sunxi_set_volume(volume);
}

int mainStep(Menu& m, int key) {
    int item = m.state.selected;
    if (key == KEY_UP || key == KEY_DOWN) {
        moveSelection(m, key == KEY_UP ? -1 : 1);
        return kStepRedraw;
    }
    if (key == KEY_LEFT || key == KEY_RIGHT) {
        if (item == MENU_ITEM_VOLUME) {
            changeVolume(m, key == KEY_LEFT ? -1 : 1);
            return kStepRedraw;
        }
        if (item == MENU_ITEM_FULLSCREEN && m.info->toggleFullscreen) {
            m.state.fullscreen = !m.state.fullscreen;
            m.info->toggleFullscreen();
            return kStepRedraw;
        }
        return kStepWait;
    }
    if (isBack(key))
        return SHOW_MENU_RESUME;
    if (!isConfirm(key))
        return kStepWait;
    switch (item) {
        case MENU_ITEM_CONTINUE:
            return SHOW_MENU_RESUME;
        case MENU_ITEM_SAVE:
            m.state.view = MENU_VIEW_SAVE;
            return kStepRedraw;
        case MENU_ITEM_LOAD:
            if (m.state.savedCount <= 0)
                return kStepWait;
            m.state.view = MENU_VIEW_LOAD;
            return kStepRedraw;
        case MENU_ITEM_ADVANCED:
            return SHOW_MENU_ADVANCED;
        case MENU_ITEM_NETPLAY:
            return SHOW_MENU_NETPLAY;
        case MENU_ITEM_EXIT:
            m.info->exitGame();
            return SHOW_MENU_RESUME;
        default:
            return kStepWait;
    }
}

void saveCurrent(Menu& m) {
    int slot = m.state.savePos;
    if (m.info->saveSlot(slot) < 0) {
        notify(&m.state, text(m, kTextSaveFail));
        return;
    }
    m.state.selected = MENU_ITEM_CONTINUE;
    m.state.firstShown = 0;
    SDL_Delay(kSavePauseMs);
    int shown = m.loadRing.empty() ? -1 : m.loadRing[std::clamp(m.state.loadPos, 0, m.state.savedCount - 1)];
    refreshSaved(m);
    auto at = std::find(m.loadRing.begin(), m.loadRing.end(), shown);
    m.state.loadPos = at == m.loadRing.end() ? 0 : static_cast<int>(at - m.loadRing.begin());
    dropThumb(m, slot);
    char* path = m.info->getThumbPath(slot);
    tprintf("save thumb %s, snpashot is %p\n", path ? path : "(null)", static_cast<void*>(m.snapshot));
    if (path && m.snapshot)
        writeThumb(m.background, path);
    free(path);
    notify(&m.state, formatText(m, kTextSlotSaved, slot).c_str());
    sync();
}

int slotStep(Menu& m, int key) {
    bool loading = m.state.view == MENU_VIEW_LOAD;
    int n = loading ? m.state.savedCount : m.slotCount;
    int& pos = loading ? m.state.loadPos : m.state.savePos;
    if (key == KEY_LEFT || key == KEY_RIGHT) {
        if (n <= 0)
            return kStepWait;
        pos = (pos + (key == KEY_LEFT ? -1 : 1) + n) % n;
        return kStepRedraw;
    }
    if (isBack(key)) {
        m.state.view = MENU_VIEW_MAIN;
        return kStepRedraw;
    }
    if (!isConfirm(key))
        return kStepWait;
    if (!loading) {
        saveCurrent(m);
        return kStepRedraw;
    }
    if (pos >= 0 && pos < n && m.info->loadSlot(m.loadRing[pos]) >= 0)
        return SHOW_MENU_RESUME;
    notify(&m.state, text(m, kTextLoadFail));
    return kStepRedraw;
}

int eventStep(Menu& m) {
    int key = menuDevices().waitKey(kWaitMs);
    if (key == KEY_NONE)
        return kStepWait;
    return m.state.view == MENU_VIEW_MAIN ? mainStep(m, key) : slotStep(m, key);
}

// ---- Opening and closing

bool validInfo(const GameMenuInfo* info) {
    return info && info->getSavedSlots && info->getThumbPath && info->saveSlot && info->loadSlot &&
           info->exitGame;
}

// The one way out once opening began: saves the settings when the volume
// changed, gives back all the opening took, and leaves the state as before
// the first call.
void closeMenu(Menu& m) {
    if (m.opened && (GetKeyShm(&gShmInfo, MONITOR_VOLUME_CHANGED) > 0 ||
                     GetKeyShm(&gShmInfo, MONITOR_VOLUME) != m.openingVolume))
        saveSystemState(&gShmInfo, m.theme);
    // The record stays attached when the front end attached it.
    if (m.attachedRecord)
        UninitKeyShm(&gShmInfo);
    menuDevices().closeAll();
    for (auto& [slot, thumb] : m.thumbs) SDL_FreeSurface(thumb.picture);
    for (SDL_Surface*& image : m.images) SDL_FreeSurface(image);
    for (SDL_Surface*& layer : m.layers) SDL_FreeSurface(layer);
    SDL_FreeSurface(m.background);
    if (m.font)
        TTF_CloseFont(m.font);
    if (m.ttfStarted)
        TTF_Quit();
    uninitShortLangJSON(m.lang);
    free(m.theme);
    tprintf("QUIT MENU\n");
    m = Menu();
    // The labels pointed into the language file.
    GameMenuState builtIn{};
    initMenuText(nullptr, &builtIn);
}

// Steps 2 to 8 of opening; false (with the message) when the menu cannot
// open.
bool openMenu(Menu& m, GameMenuInfo* info, SDL_Surface* screen, SDL_Surface* snapshot) {
    if (!validInfo(info) || !screen || screen->format->BitsPerPixel != 32) {
        fprintf(stderr, "invalid menu argument\n");
        return false;
    }
    m.info = info;
    m.screen = screen;
    m.snapshot = snapshot;
    if (info->slotCount < 1 || info->slotCount > kMaxSlots) {
        tprintf("invalid slotnumber %d\n", info->slotCount);
        return false;
    }
    m.slotCount = info->slotCount;
    const char* lists[] = {"alloc %d slot fail\n", "alloc %d save slot fail\n", "alloc %d load slot fail\n"};
    int step = 0;
    try {
        m.reported.assign(static_cast<size_t>(m.slotCount), -1);
        ++step;
        m.saved.assign(static_cast<size_t>(m.slotCount), 0);
        ++step;
        m.loadRing.reserve(static_cast<size_t>(m.slotCount));
    } catch (const std::bad_alloc&) {
        tprintf(lists[step], m.slotCount);
        return false;
    }
    refreshSaved(m);

    m.ttfStarted = TTF_Init() == 0;
    m.font = open_font(m.theme, kMenuResourceDir, FONT_PATH, kFontSize);
    if (!m.font) {
        tprintf("open font %s fail : %s\n", FONT_PATH, TTF_GetError());
        return false;
    }
    for (const ImageSpec& spec : kImages) {
        m.images[spec.id] = asArgb(open_image(m.theme, kMenuResourceDir, spec.file));
        if (!m.images[spec.id] && spec.failure) {
            tprintf(spec.failure, spec.file);
            return false;
        }
    }

    const char* language = getSystemLanguage();
    m.lang = initShortLangJSON(kMenuResourceDir, language);
    m.state.lang = m.lang;
    fprintf(stderr, "DRAW MENU, lang %s %p\n", language, static_cast<void*>(m.lang));
    initMenuText(info, &m.state);

    menuDevices().open(kInputDir);

    rumbleOnOff(0);
    m.openingVolume = GetKeyShm(&gShmInfo, MONITOR_VOLUME);
    m.volume = std::clamp(m.openingVolume, 0, kMaxVolume);
    m.state.fullscreen = info->isFullscreen ? info->isFullscreen() : 0;
    // Every frame starts from the same picture: the snapshot, or without
    // one the screen as the menu found it.
    m.background = SDL_ConvertSurfaceFormat(snapshot ? snapshot : screen, SDL_PIXELFORMAT_ARGB8888, 0);
    if (m.background)
        SDL_SetSurfaceBlendMode(m.background, SDL_BLENDMODE_NONE);
    m.opened = true;
    return true;
}

}  // namespace
}  // namespace statora

int ShowMenu(GameMenuInfo* info, SDL_Surface* screen, SDL_Surface* snapshot, const char* title,
             void (*present)(SDL_Surface*)) {
    (void)title;
    using namespace statora;
    if (sMenuOpen.exchange(true)) {
        fprintf(stderr, "a menu is already open\n");
        return SHOW_MENU_FAILED;
    }
    Menu& m = sMenu;
    if (!isAttached(&gShmInfo))
        m.attachedRecord = InitKeyShm(&gShmInfo) >= 0;
    loadSystemState(&gShmInfo, &m.theme);
    init_lang_font();
    tprintf("gThemePath is %s\n", m.theme ? m.theme : "(null)");
    int result = SHOW_MENU_FAILED;
    if (openMenu(m, info, screen, snapshot)) {
        int code = kStepRedraw;
        while (code == kStepRedraw) {
            drawMenuFrame(m);
            if (present)
                present(screen);
            do {
                code = eventStep(m);
            } while (code == kStepWait);
        }
        result = code == SHOW_MENU_ADVANCED || code == SHOW_MENU_NETPLAY ? code : SHOW_MENU_RESUME;
    }
    closeMenu(m);
    sMenuOpen.store(false);
    return result;
}
