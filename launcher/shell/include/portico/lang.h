// The launcher's texts. Every text it shows is a string id from 0 to 212,
// looked up in the current language: the language files of "../res/lang"
// (beside the launcher's working folder) over the built-in English table
// gDefaultStrs (the settings library's, which its in-game menu shares). Each
// loaded language also gets a ".short" companion holding
// ids 88 to 212, which the settings library's in-game menu reads.
//
// The current language is the settings library's (setSystemLanguage,
// getSystemLanguage), and so is the font choice for it: init_lang_font sets
// FONT_PATH ("regular.ttf" or "full.ttf").
//
// These functions have the toolkit's names and signatures; a program links
// either the toolkit's program layer or this one, never both.
#pragma once

#include <stddef.h>

#include <string>
#include <type_traits>
#include <vector>

#include <panora/langtable.h>
#include <statora/features.h>
#include <statora/langformat.h>
#include <statora/langstrs.h>

inline constexpr int kLangStrCount = STATORA_LANG_STR_COUNT;

// Loads the language files once, at start-up before other threads run;
// writes "en.lang" and the ".short" files that are missing.
void initLang();
// The text of id in the current language: "" below 0, "wrongbeef" past 212.
// Valid for the rest of the run; callable from any thread after initLang.
const char* getLangStr(int id);
// The loaded languages, English first; rebuilt on each call (UI thread).
std::vector<LanguageDesc>* getLangList();
// Reads one language file; ids it lacks take the built-in texts.
bool readLangFile(const char* path, LanguageStrs& out);
// Writes "<file>.short" for the loaded language `file` unless it exists.
bool genShortLangFile(std::string file);

// The text of id in the current language used as a printf format with
// `args`. A translation is used only when its conversions take the same
// arguments as the built-in text's; otherwise the built-in text is. Every
// use of a text as a format goes through here. An id outside the table gives
// getLangStr's text as it is.
template <class... Args>
std::string langFormat(int id, Args... args) {
    static_assert(((std::is_arithmetic_v<Args> || std::is_pointer_v<Args>)&&...),
                  "printf takes numbers and pointers (pass strings as c_str())");
    if (id < 0 || id >= kLangStrCount)
        return getLangStr(id);
    const char* translated = getLangStr(id);
    char small[256];
    int n = formatTranslated(small, sizeof small, translated, gDefaultStrs[id], args...);
    if (n < 0)
        return std::string();
    if (static_cast<size_t>(n) < sizeof small)
        return std::string(small, static_cast<size_t>(n));
    std::string out(static_cast<size_t>(n) + 1, '\0');
    formatTranslated(out.data(), out.size(), translated, gDefaultStrs[id], args...);
    out.resize(static_cast<size_t>(n));
    return out;
}

namespace portico {

// The launcher's string table; the functions above use one for the whole
// process. Tests make their own.
class LauncherLangTable : public LangTable {
public:
    // Relative to the working folder, as the launcher runs from its bin/.
    static constexpr const char* kFolder = "../res/lang";
    // The ids a ".short" file holds.
    static constexpr int kShortFirst = 88;

    LauncherLangTable() : LangTable(kFolder) {}
    int count() const override { return kLangStrCount; }
    const char* defaultText(int id) const override { return gDefaultStrs[id]; }
    // genShortLangFile on this table.
    bool writeShortFile(const std::string& file) const;

protected:
    void languageLoaded(const std::string& file) override { writeShortFile(file); }
};

}  // namespace portico
