#include "portico/folders.h"

#include <panora/textmenu.h>

#include "portico/drawing.h"
#include "portico/games/romfiles.h"
#include "portico/lang.h"

namespace {

// Rows read only the launcher's strings of their family; the lists that show
// them bring the rest.
const ListFamily& rowFamily() {
    static const ListFamily sFamily = {
        nullptr, nullptr, nullptr, 0, ListStep::Pass, 0, getLangStr, nullptr, kPorticoResourceDir, -1, -1,
    };
    return sFamily;
}

}  // namespace

TextMenuItem* makeFileRow(const char* name, const char* path, int kind) {
    return new TextMenuItem(name, nullptr, new FileAction(path, kind), true, rowFamily());
}

portico::DirBrowser::DirBrowser(Filter filter) : ::DirBrowser(filter, nullptr) {
    setRowMaker([this](std::vector<void*>* rows, const char* dir, bool allowDotDot) {
        return ::loaddir(rows, dir, this->filter(), allowDotDot);
    });
}

int CountNumber(std::string dir) {
    return CountNumberInternal(std::move(dir));
}
