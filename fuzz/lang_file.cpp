// Language files as the toolkit's string tables read them: one file read
// alone (LangTable::readFile), then a folder holding it twice, as en.lang
// and xx.lang: two files of one language, merged (LangTable::init). A file
// that reads gives every index a text and names an icon only inside skin/;
// every text the table gives is a string.
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <string>

#include "panora/langtable.h"
#include "statora/features.h"
#include "support.h"

namespace {

const char* const kFolder = "/tmp/fuzz-lang";
const char* const kTexts[] = {"Cancel", "OK", "%d Games", "Paring to %s", "", "BACK"};
constexpr int kCount = sizeof kTexts / sizeof kTexts[0];

class Table : public LangTable {
public:
    Table() : LangTable(kFolder) {}
    int count() const override { return kCount; }
    const char* defaultText(int index) const override { return kTexts[index]; }
};

void writeFile(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = fopen(path.c_str(), "w");
    FUZZ_CHECK(f != nullptr, "cannot write %s", path.c_str());
    fwrite(data, 1, size, f);
    fclose(f);
}

void checkLanguage(const LanguageStrs& lang) {
    FUZZ_CHECK(lang.strs.size() == kCount, "%s has %zu texts", lang.file.c_str(), lang.strs.size());
    for (int i = 0; i < kCount; ++i)
        FUZZ_CHECK(lang.strs.count(i) == 1, "%s lacks text %d", lang.file.c_str(), i);
    if (lang.icon.empty())
        return;
    const std::string name = lang.icon.substr(5);
    FUZZ_CHECK(lang.icon.rfind("skin/", 0) == 0 && name.find('/') == std::string::npos &&
                   name.find("..") == std::string::npos,
               "icon \"%s\" is not a name in skin/", lang.icon.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    mkdir(kFolder, 0755);
    setSystemLanguage("en.lang");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string english = std::string(kFolder) + "/en.lang";
    const std::string current = std::string(kFolder) + "/xx.lang";
    writeFile(english, data, size);
    writeFile(current, data, size);

    Table table;
    LanguageStrs one;
    if (table.readFile(current.c_str(), one)) {
        FUZZ_CHECK(one.file == "xx.lang", "read as %s", one.file.c_str());
        checkLanguage(one);
    }

    table.init();
    const std::vector<LanguageDesc>* list = table.list();
    FUZZ_CHECK(!list->empty() && list->front().file == "en.lang", "English is not the first language");
    for (int i = -1; i <= kCount; ++i) {
        const char* text = table.text(i);
        FUZZ_CHECK(text != nullptr, "no text for %d", i);
        if (i >= 0 && i < kCount) {
            const int found = table.indexOf("en.lang", text);
            FUZZ_CHECK(found == -1 || found <= i, "text %d found at %d", i, found);
        }
    }
    return 0;
}
