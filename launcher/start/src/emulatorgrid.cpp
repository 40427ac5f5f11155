// The emulator grid of menu window type 1, and the hooks through which the
// shell's menu windows reach portico's pieces.
#include <statora/keyshm.h>
#include <statora/logger.h>

#include "portico/games/catalogue.h"
#include "portico/iconmenu.h"
#include "portico/menutypes.h"
#include "portico/start.h"
#include "portico/theme.h"
#include "portico/threads.h"

namespace {

constexpr const char* kGridOverlay = "skin/grid-item-bg-n.png";
constexpr int kRomListType = 23;

}  // namespace

ListMenu* makeEmulatorGrid() {
    const bool grid = GetKeyShm(&gShmInfo, MONITOR_MENULIST_STYLE_L1) != 0;
    tprintf("game %d\n", static_cast<int>(gEmuList.size()));
    IconMenu* menu = grid ? new IconMenu(2, 4) : new IconMenu(1, 5);
    if (grid)
        layoutEmulatorGrid(*menu);
    for (size_t i = 0; i < gEmuList.size(); ++i) {
        EmuItem& emu = gEmuList[i];
        const char* overlay = emu.icon.empty() ? (grid ? kGridOverlay : nullptr) : emu.icon.c_str();
        if (grid)
            tprintf("game %d, icon %s\n", static_cast<int>(i), emu.icontop.c_str());
        menu->insertItem(new IconMenuItem(emu.label.c_str(), nullptr, emu.icontop.c_str(),
                                          emu.icontop.c_str(), overlay, main_nav_bg2, main_nav_nbg2, nullptr,
                                          kRomListType, &emu, emu.background, "", ""));
    }
    return menu;
}

void installMenuTypeHooks() {
    portico::MenuTypeHooks& hooks = portico::menuTypeHooks();
    hooks.isMounted = isMounted;
    hooks.emulatorGrid = makeEmulatorGrid;
    hooks.batteryTemp = &sEnableBatteryTemp;
}
