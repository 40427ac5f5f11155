#include "mediaview/settingwin.h"

#include <statora/keycodes.h>

#include <cstdio>
#include <ctime>

#include "mediaview/app.h"
#include "mediaview/picture.h"
#include "mediaview/settings.h"
#include "mediaview/skin.h"
#include "mediaview/thumbs.h"
#include "panora/hooks.h"
#include "panora/lang.h"
#include "panora/skin.h"

namespace {

KavlonSurface* loadImage(const char* name) {
    return LoadKavlonSurface(gThemePath, "./", name);
}

// The value after (KEY_RIGHT) or before (KEY_LEFT) value in a round order;
// value itself for another key or a value outside it.
int stepRound(const int* order, int count, int value, int key) {
    if (key != KEY_RIGHT && key != KEY_LEFT)
        return value;
    for (int i = 0; i < count; ++i)
        if (order[i] == value)
            return order[(i + (key == KEY_RIGHT ? 1 : count - 1)) % count];
    return value;
}

std::string timeText(time_t when) {
    struct tm local;
    char text[128] = "";
    if (localtime_r(&when, &local))
        strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

}  // namespace

std::string fileSizeText(long long bytes) {
    char text[64];
    if (bytes <= 1024)
        snprintf(text, sizeof text, "%lldB", bytes);
    else if (bytes <= 1048576)
        snprintf(text, sizeof text, "%.2fKB", static_cast<float>(bytes) / 1024.0f);
    else
        snprintf(text, sizeof text, "%.2fMB", static_cast<float>(bytes) / 1048576.0f);
    return text;
}

std::vector<PropertyRow> propertyRows(const std::string& path) {
    std::vector<PropertyRow> rows;
    std::string relative = pathUnderBase(path);
    size_t slash = relative.rfind('/');
    if (slash == std::string::npos) {
        rows.push_back({STRING_FILENAME, relative});
    } else {
        std::string name = relative.substr(slash + 1);
        size_t dot = name.rfind('.');
        if (dot == std::string::npos) {
            rows.push_back({STRING_FILENAME, name});
        } else {
            rows.push_back({STRING_FILENAME, name.substr(0, dot)});
            rows.push_back({STRING_FILETYPE, name.substr(dot + 1)});
        }
        rows.push_back({STRING_FILEPATH, relative.substr(0, slash)});
    }
    struct stat st;
    if (stat(path.c_str(), &st) == 0) {
        rows.push_back({STRING_FILESIZE, fileSizeText(st.st_size)});
        if (mediaProfile().propertyDetails)
            mediaProfile().propertyDetails(path, st, rows);
    }
    return rows;
}

void pictureDimensionRows(const std::string& path, const struct stat&, std::vector<PropertyRow>& rows) {
    // The header first: the decoded picture may have been scaled down to fit
    // the texture limit.
    int w = 0, h = 0;
    if (!probePictureSize(path, w, h)) {
        auto* picture = static_cast<KavlonSurface*>(gPhotoCache.get(path));
        if (!picture)
            return;
        w = picture->getWidth();
        h = picture->getHeight();
    }
    rows.push_back({STRING_WIDTH, std::to_string(w)});
    rows.push_back({STRING_HEIGHT, std::to_string(h)});
}

void fileTimeRows(const std::string&, const struct stat& st, std::vector<PropertyRow>& rows) {
    rows.push_back({STRING_CREATED_TIME, timeText(st.st_ctime)});
    rows.push_back({STRING_MODIFIED_TIME, timeText(st.st_mtime)});
}

// Handlers.

bool PhotoZoomHandler::changeValue(int key) {
    gZoomMode = stepRound(mediaProfile().zoomOrder, 4, gZoomMode, key);
    return true;
}

const char* PhotoZoomHandler::getShowValue() {
    if (gZoomMode < 0 || gZoomMode > 3)
        return "";
    int label = mediaProfile().zoomLabels[gZoomMode];
    return label == kOriginalSizeLabel ? "100%" : getLangStr(label);
}

bool PhotoModeHandler::changeValue(int key) {
    static const int kOrder[] = {GRID_MODE, MODE_LAST_CHOICE, LIST_MODE};
    gListMode = stepRound(kOrder, 3, gListMode, key);
    return true;
}

const char* PhotoModeHandler::getShowValue() {
    switch (gListMode) {
        case GRID_MODE:
            return getLangStr(STRING_GRID_MODE);
        case LIST_MODE:
            return getLangStr(STRING_LIST_MODE);
        case MODE_LAST_CHOICE:
            return getLangStr(STRING_LAST_CHOICE);
        default:
            return "";
    }
}

bool MapModeHandler::changeValue(int key) {
    static const int kOrder[] = {0, 1};
    gShowMap = stepRound(kOrder, 2, gShowMap, key);
    return true;
}

const char* MapModeHandler::getShowValue() {
    switch (gShowMap) {
        case 0:
            return getLangStr(STRING_AUTOMATIC);
        case 1:
            return getLangStr(STRING_CLOSED);
        default:
            return "";
    }
}

bool InformationBarHandler::getValue() {
    return gShowInformationBar;
}

bool InformationBarHandler::setValue(bool on) {
    gShowInformationBar = on;
    return true;
}

bool ZoomScaleHandler::getValue() {
    return gShowZoomScale;
}

bool ZoomScaleHandler::setValue(bool on) {
    gShowZoomScale = on;
    return true;
}

// Windows.

MediaSettingPage::MediaSettingPage(int title, int type)
    : MediaWindow(title, type),
      mSelBG(loadImage("skin/bg-list-long-a.png")),
      mNormalBG(loadImage("skin/bg-list-long-n.png")) {}

MediaSettingPage::~MediaSettingPage() {
    // The rows go first: they draw with the images.
    mMenu.clearItemList();
    delete mSelBG;
    delete mNormalBG;
}

void MediaSettingPage::draw() {
    if (gBackground)
        gBackground->render(nullptr, nullptr);
    drawNavBar(0);
    drawStatBar(0);
    mMenu.draw();
}

PhotoPropertyWindow::PhotoPropertyWindow(std::string& path)
    : MediaSettingPage(STRING_PROPERTY, WIN_PHOTO_PROPERTY), mPath(path) {
    for (const PropertyRow& row : propertyRows(mPath))
        mMenu.insertSettingItem(new SettingItem(mSelBG, mNormalBG, row.label, row.value.c_str(), nullptr));
}

PhotoSettingWindow::PhotoSettingWindow()
    : MediaSettingPage(STRING_SETTING, WIN_PHOTO_SETTING),
      mLeftArrowF(loadImage("skin/ic-left-arrow-a.png")),
      mLeftArrowN(loadImage("skin/ic-left-arrow-n.png")),
      mRightArrowF(loadImage("skin/ic-right-arrow-a.png")),
      mRightArrowN(loadImage("skin/ic-right-arrow-n.png")),
      mValueBG(loadImage("skin/bg-setting-textfield.png")),
      mSwitchOn(loadImage("skin/sw-on.png")),
      mSwitchOff(loadImage("skin/sw-off.png")) {
    const MediaProfile& profile = mediaProfile();
    auto value = [&](int label, ValueHandler* handler) {
        return new SettingValueItem(mSelBG, mNormalBG, mLeftArrowF, mLeftArrowN, mRightArrowF, mRightArrowN,
                                    mValueBG, label, nullptr, handler);
    };
    for (size_t i = 0; i < profile.settingRowCount; ++i) {
        switch (profile.settingRows[i]) {
            case SettingRow::Zoom:
                mMenu.insertSettingItem(value(STRING_DEFAULT_ZOOM, new PhotoZoomHandler));
                break;
            case SettingRow::View:
                mMenu.insertSettingItem(value(STRING_DEFAULT_VIEW, new PhotoModeHandler));
                break;
            case SettingRow::Map:
                mMenu.insertSettingItem(value(STRING_SHOW_MAP, new MapModeHandler));
                break;
            case SettingRow::ZoomScale:
                mMenu.insertSettingItem(new SettingSwitchItem(mSelBG, mNormalBG, mSwitchOn, mSwitchOff,
                                                              STRING_SHOW_ZOOM_LEVEL, new ZoomScaleHandler));
                break;
            case SettingRow::InformationBar:
                mMenu.insertSettingItem(new SettingSwitchItem(mSelBG, mNormalBG, mSwitchOn, mSwitchOff,
                                                              STRING_INFORMATION_BAR,
                                                              new InformationBarHandler));
                break;
        }
    }
}

PhotoSettingWindow::~PhotoSettingWindow() {
    mMenu.clearItemList();
    delete mLeftArrowF;
    delete mLeftArrowN;
    delete mRightArrowF;
    delete mRightArrowN;
    delete mValueBG;
    delete mSwitchOn;
    delete mSwitchOff;
}
