// The toolkit's language strings. Every text a toolkit program shows is a
// string index looked up in the current language; translations come from
// "./lang/*.lang" beside the program, over the built-in English texts of
// gDefaultStringList.
#ifndef PANORA_LANG_H
#define PANORA_LANG_H

#include <string>
#include <vector>

#include "panora/export.h"
#include "panora/langtable.h"

enum {
    STRING_CANCEL = 0,
    STRING_OK,
    STRING_LOADING,
    STRING_LOADING_SMALL,
    STRING_OPEN,
    STRING_BACK,
    STRING_NAV,
    STRING_MENU,
    STRING_SHARED_MAX  // a program's own texts start here
};

// The built-in English texts, one per index. Holds the toolkit's eight from
// load time; a program appends its own (from STRING_SHARED_MAX on, in order)
// before it calls initLang.
PANORA_API extern std::vector<std::string> gDefaultStringList;

PANORA_API void initLang();
PANORA_API const char* getLangStr(int index);
PANORA_API int getLangIndex(const char* file, const char* text);
PANORA_API std::vector<LanguageDesc>* getLangList();
PANORA_API int getLangIndexNum();
// The default text, or null outside 0 .. getLangIndexNum() - 1.
PANORA_API const char* getDefLang(int index);
PANORA_API bool readLangFile(const char* path, LanguageStrs& out);

#endif
