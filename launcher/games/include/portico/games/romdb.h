// The ROM databases as the shell meets them: the game counts, the workers
// that bring the databases up to date while the UI thread draws the wait
// screen, the ROM lists over one database or all of them, and removing the
// databases. The workers clear sScanning (portico/scanning.h) when done.
#pragma once

#include <string>
#include <vector>

#include <panora/textmenu.h>

#include "portico/games/catalogue.h"
#include "portico/lists.h"

// Sets each emulator's romsnum from its database ("%s romsnum = %d\n"); an
// emulator without a readable database keeps 0.
void read_roms_num(std::vector<EmuItem>& list);
// The start-up's thread "enableswapthread": sync, the game counts of
// gEmuList and gBestEmuList, then clears sScanning. 0.
int prepare_job(void* data);
// Deletes every ROM database and the emulators' key configurations, syncs,
// deletes the list position file. 60.
int removeDBAndKeymap(void* data);
// Asks the list on top to rebuild its database (launcher user event 56). 60.
int send_remove_single_db_msg(void* data);

// The ROM list of one emulator or built-in system over its database,
// filtered by search when that is not empty. Created empty; filled by
// prepare_rom_browser_menu_thread. The launcher's drawer, with its preview
// pane.
class DBCachedTextMenu : public portico::TextMenuDrawer {
public:
    DBCachedTextMenu(const char* label, EmuItem* emu, int type, std::string search, const char* focusBg,
                     const char* normalBg);
    ~DBCachedTextMenu() override;
    void* getItemByIndex(int index) override;
    int getListNum() override;
    void restorePos(int cursor, int first, int last) override;
    int onUnhandledEvent(int code) override;
};

// The global search's result over every emulator's database (window type
// 34).
class MultiDBCachedTextMenu : public TextMenuDrawer {
public:
    explicit MultiDBCachedTextMenu(std::string search);
    ~MultiDBCachedTextMenu() override;
    void* getItemByIndex(int index) override;
    int getListNum() override;
    void restorePos(int cursor, int first, int last) override;
};

// What a ROM list's worker is handed; it lives in the UI thread's frame,
// which waits for the worker.
struct PrepareRomBrowserData {
    DBCachedTextMenu* menu;
    EmuItem* emu;
    int type;
    std::string ppath;   // the sub-folder shown, "" at the top
    std::string search;  // "" for none
};

// The thread "rombrowser" of a ROM list: brings the database up to date
// (counting into sTotalCount and sScanningCount), prepares the list, then
// clears sScanning. 0.
int prepare_rom_browser_menu_thread(void* data);
// The same for every emulator's database (before the global search). 0.
int check_emu_dbs_thread(void* data);

// What the wait screen shows.
struct ScanningData {
    int type;              // the window type
    const char* countKey;  // the progress counter is drawn when not null
    const char* title;     // may be null
    std::string background;
    std::string themecolor;
    std::string effectsh;
};

// The wait screen, on the UI thread: returns when sScanning has dropped. 0.
int draw_rom_browser_scanning_anim(ScanningData* data);
