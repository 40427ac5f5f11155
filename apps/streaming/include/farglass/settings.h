// farglass's four settings (the host address and the stream's resolution,
// frame rate and bitrate), the settings file "/mnt/UDISK/moonlight.json"
// they are read from at start and written to at exit, and the settings
// window that changes the stream's three.
#pragma once

#include <string>

#include <panora/settingmenu.h>
#include <panora/surface.h>
#include <panora/window.h>

inline constexpr const char* kMoonlightConfig = "/mnt/UDISK/moonlight.json";

// The host address in use; empty while none is known. UI thread only.
extern std::string sIpAddr;
extern int sStreamResolution;  // 720 or 1080
extern int sStreamFps;         // 30 or 60
extern int sStreamBitrate;     // kbit/s, 512 .. 10240 from the file

// Reads the settings file: "ipaddr" when a string, "resolution" 720 or
// 1080, "framerate" 30 or 60, "bitrate" 512 to 10240 (numbers by their
// integer part); anything else keeps the value as it was. 0 when the file
// was read and parsed, else -1.
int loadMoonlightConfig();
// Writes the four settings over the file (through a file beside it,
// renamed over it; a new file gets mode 0755). Nothing without an address
// (-1), nor when the document cannot be built; 0 otherwise, also when the
// file could not be written (logged).
int saveMoonlightConfig();

// The value rows' models: each changes its setting at once.

// A setting of two values: RIGHT on the lower gives the higher, LEFT on the
// higher the lower, anything else changes nothing; shown as "%d".
class TwoValueHandler : public ValueHandler {
public:
    TwoValueHandler(int& setting, int lower, int higher)
        : mSetting(setting), mLower(lower), mHigher(higher) {}
    bool changeValue(int key) override;
    bool saveValue() override { return true; }
    const char* getShowValue() override;

private:
    int& mSetting;
    int mLower;
    int mHigher;
    char mDispBuf[32];
};

// 720 or 1080.
class ResolutionHandler : public TwoValueHandler {
public:
    ResolutionHandler() : TwoValueHandler(sStreamResolution, 720, 1080) {}
};

// 30 or 60.
class FpsHandler : public TwoValueHandler {
public:
    FpsHandler() : TwoValueHandler(sStreamFps, 30, 60) {}
};

class BitrateHandler : public ValueHandler {
public:
    // LEFT takes 512 off while above 512, RIGHT adds 512 while below 10240.
    bool changeValue(int key) override;
    bool saveValue() override { return true; }
    // "%.1fMbps" of the bitrate / 1024, in single precision.
    const char* getShowValue() override;

private:
    char mDispBuf[64];
};

// "Setting": the rows "Change IP Address" (the keyboard), "Resolution",
// "Frame Rate" and "Bitrate".
class MoonlightSettingWindow : public KavlonWindow {
public:
    MoonlightSettingWindow();
    ~MoonlightSettingWindow() override;

    int eventHandling() override { return mMenu.eventHandling(); }
    // The background, both bars and the rows.
    void draw() override;
    void quit() override {}
    void init() override {}
    void saveState(cJSON*) override {}
    int restoreState(cJSON*) override { return 0; }
    void refresh() override {}

    KavlonSurface* mLeftArrowF;
    KavlonSurface* mLeftArrowN;
    KavlonSurface* mRightArrowF;
    KavlonSurface* mRightArrowN;
    KavlonSurface* mTextBG;
    KavlonSurface* mSelBG;
    KavlonSurface* mNormalBG;
    SettingMenu mMenu;
};
