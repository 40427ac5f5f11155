// Game search: over one emulator's database (window type 46) and over all
// of them (window type 34), each with the on-screen keyboard. The windows
// are the launcher's windows over the toolkit's window core.
#pragma once

#include <string>

#include <panora/action.h>
#include <panora/windowcore.h>

#include "portico/games/catalogue.h"

class ListMenu;

// Title 134, type 46; restored with no emulator and an empty search text,
// then restoreState and init.
class SingleDBSearchWindow : public WindowCore {
public:
    SingleDBSearchWindow(int title, int type, const char* label, EmuItem* emu, std::string search);
    ~SingleDBSearchWindow() override;
    int eventHandling() override;
    void draw() override;
    void quit() override;
    void init() override;
    void saveState(cJSON* obj) override;
    int restoreState(cJSON* obj) override;
    void refresh() override;
};

// Title 212, type 34; on restore restoreState and init follow, opened from
// the home window it needs no init.
class MultipleDBSearchWindow : public WindowCore {
public:
    MultipleDBSearchWindow();
    ~MultipleDBSearchWindow() override;
    int eventHandling() override;
    void draw() override;
    void quit() override;
    void init() override;
    void saveState(cJSON* obj) override;
    int restoreState(cJSON* obj) override;
    void refresh() override;
};

// Queues a SingleDBSearchWindow for the emulator in place of any queued
// popup. 63.
class PopupSearchIME : public Action {
public:
    PopupSearchIME(ListMenu* list, int winType, EmuItem* emu) : Action(winType), mList(list), mEmu(emu) {}
    int dowork(void* arg) override;
    ListMenu* mList;
    EmuItem* mEmu;
};

// Runs the database check with the wait screen, then queues the global
// search. 63.
class PopupGlobalSearchIME : public Action {
public:
    explicit PopupGlobalSearchIME(int winType) : Action(winType) {}
    int dowork(void* arg) override;
};
