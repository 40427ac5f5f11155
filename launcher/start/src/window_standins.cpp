// The stand-in window of the window types whose classes have not come yet:
// the theme background over the whole screen and the window's title. The
// issues that bring the classes fill the factory's table and shrink this.
#include <cjson/cJSON.h>

#include <panora/text.h>
#include <statora/keycodes.h>

#include "portico/events.h"
#include "portico/input.h"
#include "portico/lang.h"
#include "portico/theme.h"
#include "portico/windowfactory.h"

namespace portico {

namespace {

class StandInWindow : public KavlosWindow {
public:
    StandInWindow(int title, int type) : KavlosWindow(title, type) {}
    int eventHandling() override {
        int code = wait_event();
        if (code == KEY_B)
            return gWinList && gWinList->size() <= 1 ? STACK_CLOSE_TOP : STACK_CLOSE;
        return code < KEY_CODE_COUNT ? 0 : code;
    }
    void draw() override {
        if (background)
            background->render(nullptr, nullptr);
        if (gNavFont)
            DrawString(gNavFont, SDL_Rect{40, 20, 1200, 60}, getLangStr(title), gNavColorTxt, 0, false,
                       false);
    }
    void quit() override {}
    void init() override {}
    void saveState(cJSON*) override {}
    int restoreState(cJSON*) override { return 0; }
    void refresh() override {}
};

}  // namespace

KavlosWindow* standInWindow(int title, int type) {
    return new StandInWindow(title, type);
}

}  // namespace portico
