// Stand-ins for the editing mode of the tab window's icon tabs until it
// comes: opening it does nothing, so there is never a grid to ask about or
// to close.
#include <statora/logger.h>

#include "portico/events.h"
#include "portico/tabwindow.h"

int change_to_editor_mode(void*) {
    portico::postEvent(portico::EVENT_ICON_MENU_EDITOR);
    tprintf("push save modification message\n");
    return portico::STACK_CLOSE;
}

void TabMenuWindow::openEditingMode() {}

void TabMenuWindow::askToSaveEditing() {}

void TabMenuWindow::closeEditingMode() {
    mEditingTab = -1;
}
