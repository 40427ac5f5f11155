#include "panora/lang.h"

std::vector<std::string> gDefaultStringList = {"Cancel", "OK",   "LOADING...", "LOADING...",
                                               "OPEN",   "BACK", "NAV",        "MENU"};

namespace {

// The toolkit program's table: "./lang" beside the program, the defaults of
// gDefaultStringList.
class ToolkitLangTable : public LangTable {
public:
    ToolkitLangTable() : LangTable("./lang") {}
    int count() const override { return static_cast<int>(gDefaultStringList.size()); }
    const char* defaultText(int index) const override { return gDefaultStringList[index].c_str(); }
};

ToolkitLangTable& table() {
    static ToolkitLangTable sTable;
    return sTable;
}

}  // namespace

void initLang() {
    table().init();
}

const char* getLangStr(int index) {
    return table().text(index);
}

int getLangIndex(const char* file, const char* text) {
    return table().indexOf(file, text);
}

std::vector<LanguageDesc>* getLangList() {
    return table().list();
}

int getLangIndexNum() {
    return table().count();
}

const char* getDefLang(int index) {
    if (index < 0 || index >= getLangIndexNum())
        return nullptr;
    return table().defaultText(index);
}

bool readLangFile(const char* path, LanguageStrs& out) {
    return table().readFile(path, out);
}
