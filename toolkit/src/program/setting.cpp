// The toolkit's setting menus: its lists' input, strings and skin, closed
// with STACK_CLOSE, handing a row's action result on, labels as they are.
#include "panora/settingmenu.h"
#include "panora/window.h"

const SettingFamily& settingFamily() {
    static const SettingFamily sFamily = {&listFamily(), STACK_CLOSE, true, false};
    return sFamily;
}
