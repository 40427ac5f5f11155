#include "portico/folders.h"

#include <panora/textmenu.h>

#include "portico/drawing.h"
#include "portico/filebrowser.h"
#include "portico/games/romfiles.h"
#include "portico/lang.h"

TextMenuItem* makeFileRow(const char* name, const char* path, int kind) {
    return new TextMenuItem(name, nullptr, new portico::FileAction(path, kind), true, listFamily());
}

portico::DirBrowser::DirBrowser(Filter filter) : ::DirBrowser(filter, nullptr) {
    setRowMaker([this](std::vector<void*>* rows, const char* dir, bool allowDotDot) {
        return ::loaddir(rows, dir, this->filter(), allowDotDot);
    });
}

int CountNumber(std::string dir) {
    return CountNumberInternal(std::move(dir));
}
