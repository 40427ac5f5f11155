// The game detail window (title 84, type 16): one game of a list shown
// whole, launched from there or stepped through the list it came from.
#pragma once

#include <string>
#include <vector>

#include <panora/windowcore.h>

class KavlonSurface;
class ListMenu;
class TextMenuItem;

// The name cut for display: pieces of 15 bytes (a multi-byte character is
// never cut), a broken word marked with "-", at most four lines, the fourth
// ending in "..." when more remains.
std::vector<std::string> splitNames(const std::string& name);

class GameDetailWindow;
// The window stack's restore: a GameDetailWindow with empty values.
WindowCore* makeGameDetailWindow(int title, int type);

class GameDetailWindow : public WindowCore {
public:
    // What a launch action's showdetail opens. A null or empty picture path
    // becomes the game's own picture, else the default one.
    GameDetailWindow(const char* name, const char* path, const char* picture, int index, int gameType,
                     bool favourite);
    // A restored window: its saved title and type and empty values, then
    // restoreState and init.
    GameDetailWindow(int title, int type);
    ~GameDetailWindow() override;
    int eventHandling() override;
    void draw() override;
    void quit() override;
    // Loads the picture and, for a favourite, the star.
    void init() override;
    void saveState(cJSON* obj) override;
    int restoreState(cJSON* obj) override;
    // Finds the source list once the window below is known.
    void refresh() override;

    // Shows row (at index of the source list) in place of the game shown.
    void resetDetails(TextMenuItem* row, int index);
    // Launches the game shown by its type; -1 when nothing was launched.
    int launch();

    // The list of a window of the stack, for the window below this one;
    // set by the shell's menu windows (none: no source list).
    static ListMenu* (*sListOfWindow)(WindowCore* window);

    std::string mGameName;
    std::string mThumbPath;
    std::string mGamePath;
    std::vector<std::string> mNames;
    int mGameIdx = 0;
    int mGameType = 0;
    bool mFavourite = false;
    KavlonSurface* mThumb = nullptr;
    KavlonSurface* mStar = nullptr;
    ListMenu* mSourceList = nullptr;  // not owned
    std::string mBackground;
    std::string mThemeColor;
    std::string mEffectSh;

private:
    void loadPicture();
    void loadStar();
};
