// The engine behind the string tables: a folder of JSON language files, one
// per language, over a built-in English table. Each program's table is a
// subclass naming its id range and default texts.
#ifndef PANORA_LANGTABLE_H
#define PANORA_LANGTABLE_H

#include <map>
#include <string>
#include <vector>

#include "panora/export.h"

// One loaded language.
struct LanguageStrs {
    std::string file;  // the file's name without folder, e.g. "en.lang"
    std::string lang;  // display name, the file's "lang" member
    std::string icon;  // "skin/" + the file's "icon" member, or empty
    std::map<int, std::string> strs;
};

// What a language menu shows of one language.
struct LanguageDesc {
    std::string file;
    std::string lang;
    std::string icon;
};

class PANORA_API LangTable {
public:
    // folder: where the language files are, without trailing '/'.
    explicit LangTable(std::string folder);
    virtual ~LangTable();
    LangTable(const LangTable&) = delete;
    LangTable& operator=(const LangTable&) = delete;

    // Writes "<folder>/en.lang" when missing, then loads every language file
    // of the folder once. Runs before any other thread reads texts.
    void init();
    // The text of index in the current language: "" below 0, "wrongbeef"
    // past the table, else the current language's text or the default.
    const char* text(int index) const;
    // Smallest index whose text in language `file` is `text`, else -1.
    int indexOf(const char* file, const char* text) const;
    // Loaded languages in load order (English first); rebuilt on each call.
    std::vector<LanguageDesc>* list();
    // Reads one language file; indices it lacks take the default texts.
    bool readFile(const char* path, LanguageStrs& out) const;

    // Number of ids, 0 .. count() - 1.
    virtual int count() const = 0;
    // Built-in English text of a valid index.
    virtual const char* defaultText(int index) const = 0;

protected:
    // File name of the current language.
    virtual const char* currentFile() const;
    // Called after a language file (English included) has been loaded.
    virtual void languageLoaded(const std::string& file) { (void)file; }

    const std::string& folder() const { return mFolder; }
    const std::vector<LanguageStrs>& languages() const { return mLangs; }

private:
    LanguageStrs builtInEnglish() const;
    bool writeEnglish(const std::string& path) const;
    void addLanguage(LanguageStrs&& lang);

    std::string mFolder;
    std::vector<LanguageStrs> mLangs;
    std::vector<LanguageDesc> mDesc;
};

#endif
