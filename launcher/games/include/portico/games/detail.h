// The game detail window (title 84, type 16): one game of a list shown
// whole, launched from there or stepped through the list it came from.
#pragma once

#include <panora/windowcore.h>

class GameDetailWindow : public WindowCore {
public:
    // What a launch action's showdetail opens.
    GameDetailWindow(const char* name, const char* path, const char* picture, int index, int gameType,
                     bool favourite);
    // A restored window: its saved title and type and empty values, then
    // restoreState and init.
    GameDetailWindow(int title, int type);
    ~GameDetailWindow() override;
    int eventHandling() override;
    void draw() override;
    void quit() override;
    void init() override;
    void saveState(cJSON* obj) override;
    int restoreState(cJSON* obj) override;
    void refresh() override;
};
