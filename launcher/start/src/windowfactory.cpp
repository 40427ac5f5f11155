#include "portico/windowfactory.h"

#include "portico/games/detail.h"
#include "portico/games/search.h"
#include "portico/keyboard.h"
#include "portico/menuwindow.h"
#include "portico/system/store.h"
#include "portico/tabwindow.h"

namespace portico {

const WindowBuilderRow kWindowBuilders[] = {
    {0, makeTabWindow},           {16, makeGameDetailWindow},
    {26, makeImeWindow},          {32, makeStoreItemDetailWindow},
    {34, makeGlobalSearchWindow}, {46, makeSingleSearchWindow},
    {48, makeHomeWindow},
};
const int kWindowBuilderCount = static_cast<int>(sizeof kWindowBuilders / sizeof kWindowBuilders[0]);
const WindowBuilder kMenuWindowBuilder = makeMenuWindow;

KavlosWindow* buildWindow(int title, int type) {
    WindowBuilder build = kMenuWindowBuilder;
    for (int i = 0; i < kWindowBuilderCount; ++i)
        if (kWindowBuilders[i].type == type)
            build = kWindowBuilders[i].build;
    return build ? build(title, type) : standInWindow(title, type);
}

}  // namespace portico
