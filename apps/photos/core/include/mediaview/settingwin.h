// The property window (a file's name, type, folder, size and the profile's
// details) and the setting window (the settings of mediaview/settings.h,
// the rows the profile lists), both full-screen setting menus that the back
// key closes. The handlers work on the settings' globals; the file is
// written at exit.
#ifndef MEDIAVIEW_SETTINGWIN_H
#define MEDIAVIEW_SETTINGWIN_H

#include <sys/stat.h>

#include <string>
#include <vector>

#include "mediaview/profile.h"
#include "mediaview/window.h"
#include "panora/settingmenu.h"

enum { WIN_PHOTO_PROPERTY = 2, WIN_PHOTO_SETTING = 3 };

// A size as the property window shows it: "1024B", "1.00KB", "1.00MB".
std::string fileSizeText(long long bytes);
// The property rows of path: name, type and folder under the base folder,
// its size when stat succeeds, then the profile's details.
std::vector<PropertyRow> propertyRows(const std::string& path);
// Details for profiles: the picture's width and height (from the
// full-picture cache, else from the file's header; none when neither tells),
// or the file's status-change and modification times.
void pictureDimensionRows(const std::string& path, const struct stat& st, std::vector<PropertyRow>& rows);
void fileTimeRows(const std::string& path, const struct stat& st, std::vector<PropertyRow>& rows);

class PhotoZoomHandler : public ValueHandler {
public:
    bool changeValue(int key) override;
    bool saveValue() override { return true; }
    const char* getShowValue() override;
};

class PhotoModeHandler : public ValueHandler {
public:
    bool changeValue(int key) override;
    bool saveValue() override { return true; }
    const char* getShowValue() override;
};

class MapModeHandler : public ValueHandler {
public:
    bool changeValue(int key) override;
    bool saveValue() override { return true; }
    const char* getShowValue() override;
};

class InformationBarHandler : public SwitchHandler {
public:
    bool getValue() override;
    bool setValue(bool on) override;
    bool saveValue() override { return true; }
};

class ZoomScaleHandler : public SwitchHandler {
public:
    bool getValue() override;
    bool setValue(bool on) override;
    bool saveValue() override { return true; }
};

// What both windows share: the background, the bars and the menu.
class MediaSettingPage : public MediaWindow {
public:
    MediaSettingPage(int title, int type);
    ~MediaSettingPage() override;

    int eventHandling() override { return mMenu.eventHandling(); }
    void draw() override;

    KavlonSurface* mSelBG;
    KavlonSurface* mNormalBG;
    SettingMenu mMenu;
};

class PhotoPropertyWindow : public MediaSettingPage {
public:
    explicit PhotoPropertyWindow(std::string& path);

    std::string mPath;
};

class PhotoSettingWindow : public MediaSettingPage {
public:
    PhotoSettingWindow();
    ~PhotoSettingWindow() override;

    KavlonSurface* mLeftArrowF;
    KavlonSurface* mLeftArrowN;
    KavlonSurface* mRightArrowF;
    KavlonSurface* mRightArrowN;
    KavlonSurface* mValueBG;
    KavlonSurface* mSwitchOn;
    KavlonSurface* mSwitchOff;
};

#endif
