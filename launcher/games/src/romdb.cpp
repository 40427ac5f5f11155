// The ROM database: opening, counting, the two builders and the letter
// groups. See portico/games/romdb.h for the file and its table.
#include "portico/games/romdb.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <panora/pinyin.h>
#include <sqlite3.h>
#include <statora/features.h>
#include <statora/logger.h>
#include <rapidxml/rapidxml.hpp>

#include "portico/games/romlabel.h"

namespace {

using Clock = std::chrono::steady_clock;

long msSince(Clock::time_point start) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// Extensions the folder scan never takes, compared as case-sensitive
// prefixes of the text from the last '.' (so the journal ".db-journal" too).
constexpr const char* kSkippedExtensions[] = {".db", ".sav", ".svs", ".gz", ".gqs"};
// Pictures of a game, tried in this order.
constexpr const char* kPictureSuffixes[] = {".png", ".jpg", ".PNG", ".JPG"};
// Extensions a gamelist's games may have besides ".zip", tried in order.
constexpr const char* kGamelistSuffixes[] = {
    ".smc", ".fig", ".sfc", ".gd3", ".gd7", ".dx2", ".bsx", ".swc", ".gen", ".md",
    ".smd", ".32x", ".sms", ".rom", ".gg",  ".sg",  ".nes", ".fds", ".unf", ".unif",
    ".gba", ".agb", ".gbz", ".pbp", ".iso", ".cue", ".gb",  ".gbc", ".pce",
};
constexpr size_t kDispMax = 127;
// How long a build waits for a list's connection that is reading the file.
constexpr int kBusyWaitMs = 3000;

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

std::string initialsOf(const std::string& text) {
    // ASCII is its own initials.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return text;
    char* initials = GetPinyinInitials2(text.c_str());
    std::string out = initials ? initials : "";
    free(initials);
    return out;
}

// A file's name without its extension, at most kDispMax bytes and never cut
// inside a UTF-8 character.
std::string baseNameOf(std::string_view name) {
    size_t cut = std::min(name.size(), kDispMax);
    while (cut > 0 && cut < name.size() && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name = name.substr(0, cut);
    size_t dot = name.rfind('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

// Whether SQLite found the file not to be a (sound) database.
bool damaged(int rc) {
    rc &= 0xff;
    return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
}

void logError(int line, sqlite3* db) {
    fprintf(stderr, "db exec at %d error: %s\n", line, sqlite3_errmsg(db));
}

// One statement with its bound texts; finalised when it goes.
class Statement {
public:
    Statement(sqlite3* db, const std::string& sql) : mDb(db) {
        mRc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &mStmt, nullptr);
    }
    ~Statement() { sqlite3_finalize(mStmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool prepared() const { return mStmt != nullptr; }
    int rc() const { return mRc; }
    sqlite3_stmt* get() { return mStmt; }
    void bind(int index, const std::string& text) {
        // The texts outlive the step that reads them (reset follows it).
        sqlite3_bind_text(mStmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
    void bind(int index, int value) { sqlite3_bind_int(mStmt, index, value); }
    int step() { return mRc = sqlite3_step(mStmt); }
    void reset() {
        sqlite3_reset(mStmt);
        sqlite3_clear_bindings(mStmt);
    }

private:
    sqlite3* mDb;
    sqlite3_stmt* mStmt = nullptr;
    int mRc;
};

// The integer the statement gives over the bound texts: 0 when it does not
// prepare (logged) or gives no row. *rc gets the last SQLite code.
int queryInt(sqlite3* db, int line, const std::string& sql, std::initializer_list<std::string> texts,
             int* rc = nullptr) {
    Statement statement(db, sql);
    if (!statement.prepared()) {
        if (rc)
            *rc = statement.rc();
        tprintf("db exec at %d fail: %s\n", line, sqlite3_errmsg(db));
        return 0;
    }
    int index = 1;
    for (const std::string& text : texts) statement.bind(index++, text);
    int value = statement.step() == SQLITE_ROW ? sqlite3_column_int(statement.get(), 0) : 0;
    if (rc)
        *rc = statement.rc();
    return value;
}

void exec(sqlite3* db, int line, const std::string& sql) {
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        logError(line, db);
}

void flushFileSystemOf(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        sync();
        return;
    }
    syncfs(fd);
    close(fd);
}

std::string parentOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

// The new table of a build (dropping the old one); false when it cannot be
// made, which turns the inserts off.
bool remakeTable(sqlite3* db, const std::string& table) {
    const std::string name = sqlIdentifier(table);
    // One commit for both (each commit waits for the card).
    exec(db, __LINE__, "BEGIN");
    exec(db, __LINE__, "DROP TABLE IF EXISTS " + name);
    const std::string create =
        "CREATE TABLE " + name +
        " (id INTEGER PRIMARY KEY AUTOINCREMENT, disp TEXT NOT NULL, path TEXT NOT NULL,"
        " imgpath TEXT NOT NULL, type INTEGER DEFAULT 0, ppath TEXT NOT NULL,"
        " pinyin TEXT NOT NULL, cpinyin TEXT NOT NULL, opinyin TEXT NOT NULL)";
    bool made = sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!made)
        logError(__LINE__, db);
    exec(db, __LINE__, "COMMIT");
    return made;
}

// The index of the list's page query, made once the rows are in.
void makePageIndex(sqlite3* db, const std::string& table, bool shortname) {
    const std::string name = sqlIdentifier(table);
    exec(db, __LINE__,
         "CREATE INDEX " + sqlIdentifier(table + "_page") + " ON " + name +
             " (ppath, type DESC, pinyin COLLATE NOCASE, disp)");
    if (shortname)
        exec(db, __LINE__,
             "CREATE INDEX " + sqlIdentifier(table + "_cpage") + " ON " + name +
                 " (ppath, type DESC, cpinyin COLLATE NOCASE, disp)");
}

// The one insert of a build, over its open transaction.
class RowWriter {
public:
    RowWriter(sqlite3* db, const std::string& table, bool tableMade) : mDb(db) {
        if (db && tableMade)
            mInsert = std::make_unique<Statement>(
                db, "INSERT INTO " + sqlIdentifier(table) +
                        " (disp, path, imgpath, type, ppath, pinyin, cpinyin, opinyin)"
                        " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
        if (mInsert && !mInsert->prepared()) {
            logError(__LINE__, db);
            mInsert.reset();
        }
    }
    // Whether the row went in.
    bool insert(const std::string& disp, const std::string& path, const std::string& imgpath, int type,
                const std::string& ppath, const std::string& pinyin, const std::string& cpinyin,
                const std::string& opinyin) {
        if (!mInsert)
            return false;
        mInsert->bind(1, disp);
        mInsert->bind(2, path);
        mInsert->bind(3, imgpath);
        mInsert->bind(4, type);
        mInsert->bind(5, ppath);
        mInsert->bind(6, pinyin);
        mInsert->bind(7, cpinyin);
        mInsert->bind(8, opinyin);
        bool done = mInsert->step() == SQLITE_DONE;
        if (!done)
            logError(__LINE__, mDb);
        mInsert->reset();
        return done;
    }

private:
    sqlite3* mDb;
    std::unique_ptr<Statement> mInsert;
};

// One entry of a folder as read: its name and whether it is a regular file
// or a folder (links and other kinds are left out when read).
struct Entry {
    std::string name;
    bool folder;
};

// The regular files and folders of dir in directory order; false when it
// does not open.
bool readEntries(const std::string& dir, std::vector<Entry>& entries) {
    DIR* d = opendir(dir.c_str());
    if (!d)
        return false;
    while (dirent* entry = readdir(d)) {
        unsigned char type = entry->d_type;
        if (type == DT_UNKNOWN) {
            // Some file systems do not give the kind: ask without following.
            struct stat st;
            if (fstatat(dirfd(d), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            type = S_ISREG(st.st_mode) ? DT_REG : S_ISDIR(st.st_mode) ? DT_DIR : DT_UNKNOWN;
        }
        if (type == DT_REG || type == DT_DIR)
            entries.push_back({entry->d_name, type == DT_DIR});
    }
    tprintf("closedir %s %p\n", dir.c_str(), static_cast<void*>(d));
    closedir(d);
    return true;
}

// What one scan shares between its levels.
struct Scan {
    EmuItem& emu;
    RomDbCallback onItemAdded;
    RowWriter& rows;
    // The picture folder read once: each name without its suffix, with the
    // first of kPictureSuffixes it has.
    std::unordered_map<std::string, int> pictures;
    Clock::duration gameTime{};
    int total = 0;

    void readPictures() {
        std::vector<Entry> entries;
        readEntries(emu.imgpath, entries);
        pictures.reserve(entries.size());
        for (const Entry& entry : entries) {
            size_t dot = entry.name.rfind('.');
            if (entry.folder || dot == std::string::npos)
                continue;
            for (int i = 0; i < static_cast<int>(std::size(kPictureSuffixes)); ++i) {
                if (entry.name.compare(dot, std::string::npos, kPictureSuffixes[i]) != 0)
                    continue;
                auto [at, added] = pictures.emplace(entry.name.substr(0, dot), i);
                if (!added && i < at->second)
                    at->second = i;
            }
        }
    }

    // The picture of a game (in picture, reused from game to game).
    const std::string& pictureOf(const std::string& base) {
        picture.clear();
        if (emu.imgpath.empty())
            return picture;
        auto found = pictures.find(base);
        picture.append(emu.imgpath).append("/").append(base);
        picture.append(kPictureSuffixes[found == pictures.end() ? 0 : found->second]);
        return picture;
    }
    // The path of a file (in path, reused likewise).
    const std::string& pathOf(const std::string& dir, const std::string& name) {
        path.assign(dir).append("/").append(name);
        return path;
    }
    std::string picture, path;
};

// The names of one folder as read, looked up by name once some file needs
// it (a ".bin" asking for its ".cue").
class FolderNames {
public:
    explicit FolderNames(const std::vector<Entry>& entries) : mEntries(entries) {}
    bool has(const std::string& name) {
        if (!mMade) {
            mNames.reserve(mEntries.size());
            for (const Entry& entry : mEntries) mNames.insert(entry.name);
            mMade = true;
        }
        return mNames.count(name) != 0;
    }

private:
    const std::vector<Entry>& mEntries;
    std::unordered_set<std::string> mNames;
    bool mMade = false;
};

// Whether the folder scan leaves the regular file name out; names are those
// of its folder.
bool skipped(const EmuItem& emu, const std::string& name, const std::string& dir, FolderNames& names) {
    if (emu.hidebios && startsWith(name, "[BIOS]"))
        return true;
    if (startsWith(name, "neogeo.zip") || startsWith(name, "gngeo_data.zip") || startsWith(name, "COPYING") ||
        startsWithNoCase(name, "LICENSE"))
        return true;
    size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return false;
    std::string_view extension = std::string_view(name).substr(dot);
    for (const char* skip : kSkippedExtensions) {
        if (startsWith(extension, skip))
            return true;
    }
    if (startsWith(extension, ".bin")) {
        std::string cue = name.substr(0, dot) + ".cue";
        if (names.has(cue)) {
            tprintf("%s/%s exists, hide %s/%s\n", dir.c_str(), cue.c_str(), dir.c_str(), name.c_str());
            return true;
        }
    }
    if (emu.extlist.empty())
        return false;
    for (const std::string& listed : emu.extlist) {
        if (startsWithNoCase(extension.substr(1), listed))
            return false;
    }
    return true;
}

void addGame(Scan& scan, const std::string& dir, const std::string& name, const std::string& ppath,
             int& level) {
    Clock::time_point start = Clock::now();
    const std::string base = baseNameOf(name);
    const std::string initials = initialsOf(base);
    std::string pinyin, cpinyin;
    if (scan.emu.shortname) {
        const char* english = GetGameName("en.lang", base.c_str());
        const char* chinese = GetGameName("ch.lang", base.c_str());
        pinyin = english ? initialsOf(english) : initials;
        cpinyin = chinese ? initialsOf(chinese) : initials;
    }
    const bool own = !scan.emu.shortname;
    if (scan.rows.insert(base, scan.pathOf(dir, name), scan.pictureOf(base), 0, ppath,
                         own ? initials : pinyin, own ? initials : cpinyin, initials)) {
        ++level;
        ++scan.total;
    }
    if (scan.onItemAdded)
        scan.onItemAdded(&scan.emu);
    scan.gameTime += Clock::now() - start;
}

// One folder level: the games of dir, and at the top level the folders
// (each after its games, when it has any). The rows made at this level.
int handleDir(Scan& scan, const std::string& dir, bool inSubFolder) {
    tprintf("handleDir start\n");
    std::vector<Entry> entries;
    if (!readEntries(dir, entries))
        return 0;
    FolderNames names(entries);
    const std::string ppath = inSubFolder ? getbasename(dir) : ".";
    int level = 0;
    for (const Entry& entry : entries) {
        if (!entry.folder) {
            if (!skipped(scan.emu, entry.name, dir, names))
                addGame(scan, dir, entry.name, ppath, level);
            continue;
        }
        if (inSubFolder || entry.name[0] == '.')
            continue;
        const std::string sub = dir + "/" + entry.name;
        if (handleDir(scan, sub, true) > 0 &&
            scan.rows.insert(entry.name, sub, sub + "/" + entry.name + ".png", 1, ".", "", "", "")) {
            ++level;
            ++scan.total;
        }
    }
    tprintf("handleDir end newly add %d roms, total %d roms now\n", level, scan.total);
    return level;
}

const char* suffixOf(const std::string& path) {
    size_t dot = path.rfind('.');
    return dot == std::string::npos ? nullptr : path.c_str() + dot;
}

bool takenByGamelist(const std::string& path) {
    const char* extension = suffixOf(path);
    if (!extension)
        return false;
    if (startsWithNoCase(extension, ".zip"))
        return true;
    for (const char* suffix : kGamelistSuffixes) {
        if (startsWithNoCase(extension, suffix))
            return true;
    }
    return false;
}

bool fileExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

using rapidxml::xml_node;

// The text of node's first child element called name, or false.
bool childText(xml_node<>* node, const char* name, std::string& text) {
    xml_node<>* child = node->first_node(name);
    if (!child)
        return false;
    text.assign(child->value(), child->value_size());
    return true;
}

// Imports the games of the parsed gamelist; the rows inserted.
int importGames(xml_node<>* gameList, const std::string& folder, EmuItem& emu, RowWriter& rows,
                RomDbCallback onItemAdded) {
    int inserted = 0;
    xml_node<>* game = gameList->first_node("game");
    for (; game; game = game->next_sibling()) {
        if (game->type() != rapidxml::node_element)
            continue;
        std::string path, disp, image;
        if (!childText(game, "path", path)) {
            tprintf("no 'path' in xml\n");
            break;
        }
        path = folder + "/" + path;
        if (!takenByGamelist(path))
            continue;
        if (!childText(game, "name", disp)) {
            tprintf("no 'name' in xml\n");
            break;
        }
        if (!childText(game, "image", image)) {
            tprintf("no 'image' in xml\n");
            break;
        }
        const std::string imgpath = folder + "/" + image;
        if (disp.empty() || !fileExists(path))
            continue;
        const std::string initials = initialsOf(disp);
        if (rows.insert(disp, path, imgpath, 0, ".", initials, initials, initials))
            ++inserted;
        if (onItemAdded)
            onItemAdded(&emu);
    }
    return inserted;
}

// A connection of this file's: waits a while for a list's connection that
// is reading, and sorts the index of a build in memory, in one run up to
// some 100k games.
void setUp(sqlite3* db) {
    sqlite3_busy_timeout(db, kBusyWaitMs);
    exec(db, __LINE__, "PRAGMA temp_store = MEMORY");
    exec(db, __LINE__, "PRAGMA cache_size = -8192");
}

// Deletes a database file that cannot be used and opens it anew.
sqlite3* openFresh(const std::string& file) {
    unlink(file.c_str());
    unlink((file + "-journal").c_str());
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    tprintf("open again %s : %s\n", file.c_str(), db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    if (rc != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    setUp(db);
    return db;
}

void fillGroups(sqlite3* db, const EmuItem& emu, const std::string& table, const std::string& folder,
                const std::string& language, std::list<GroupItem>& groups) {
    groups.clear();
    const char* column = romSortColumn(emu, language.c_str());
    // Grouping by the upper-cased initial counts exactly the rows a LIKE of
    // that initial and '%' finds (LIKE ignores the case of ASCII only, as
    // upper() changes only ASCII), in one pass.
    const std::string sql = std::string("SELECT upper(substr(") + column +
                            ", 1, 1)) AS initial, count(*) FROM " + sqlIdentifier(table) +
                            " WHERE type = 0 AND ppath = ?1 GROUP BY initial ORDER BY initial COLLATE NOCASE";
    Statement statement(db, sql);
    if (!statement.prepared()) {
        tprintf("db exec at %d fail: %s\n", __LINE__, sqlite3_errmsg(db));
    } else {
        statement.bind(1, folder);
        while (statement.step() == SQLITE_ROW) {
            const unsigned char* initial = sqlite3_column_text(statement.get(), 0);
            GroupItem group{initial ? reinterpret_cast<const char*>(initial) : "",
                            sqlite3_column_int(statement.get(), 1)};
            tprintf("lettergroup %s %d\n", group.initial.c_str(), group.count);
            groups.push_back(std::move(group));
        }
    }
    if (folder == ".") {
        int folders =
            queryInt(db, __LINE__, "SELECT count(*) FROM " + sqlIdentifier(table) + " WHERE type = 1", {});
        if (folders > 0) {
            groups.push_front({"DIRECTORY", folders});
            tprintf("lettergroup directory group %d\n", folders);
        }
    }
    int total = 0;
    for (const GroupItem& group : groups) total += group.count;
    tprintf("total items in lettergroups : %d , ch lang : %d\n", total,
            strcmp(column, "cpinyin") == 0 ? 1 : 0);
}

}  // namespace

void (*gRomDatabaseFlush)(const std::string& romFolderPath) = flushFileSystemOf;

std::string getbasename(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void replaceall(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty())
        return;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::string romDatabaseFile(const EmuItem& emu) {
    return emu.rompath + "/" + getbasename(emu.rompath) + "_cache" + std::to_string(kRomDatabaseVersion) +
           ".db";
}

std::string romTableName(const EmuItem& emu) {
    return getbasename(emu.rompath) + "_roms";
}

std::string sqlIdentifier(const std::string& name) {
    std::string quoted = name;
    replaceall(quoted, "\"", "\"\"");
    return "\"" + quoted + "\"";
}

std::string likeEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\\' || c == '%' || c == '_')
            out += '\\';
        out += c;
    }
    return out;
}

std::string likeContains(const std::string& text) {
    return "%" + likeEscape(text) + "%";
}

std::string romSearchCondition(const std::string& column) {
    return "type = 0 AND (" + column + " LIKE ?1 ESCAPE '\\' OR opinyin LIKE ?1 ESCAPE '\\')";
}

std::string romListLanguage() {
    const char* language = getSystemLanguage();
    return language && language[0] ? language : "en.lang";
}

const char* romSortColumn(const EmuItem& emu, const char* language) {
    return emu.shortname && language && strcmp(language, "ch.lang") == 0 ? "cpinyin" : "pinyin";
}

int readFromXML(EmuItem& emu, const std::string& gamelist, const std::string& romFolder,
                RomDbCallback onItemAdded, sqlite3* db) {
    Clock::time_point start = Clock::now();
    const std::string table = romFolder + "_roms";
    const std::string folder = parentOf(gamelist);
    tprintf("read xml from %s\n", gamelist.c_str());
    // Without a gamelist the folder scan, which makes its own table, follows.
    if (gamelist.empty() || !fileExists(gamelist))
        return 0;
    bool tableMade = db && remakeTable(db, table);
    if (db)
        exec(db, __LINE__, "BEGIN");
    int inserted = 0;
    {
        RowWriter rows(db, table, tableMade);
        std::ifstream in(gamelist, std::ios::binary);
        std::vector<char> text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        text.push_back('\0');
        try {
            // Entities are only the five of XML and character references:
            // nothing outside the file is read.
            rapidxml::xml_document<> doc;
            doc.parse<0>(text.data());
            if (xml_node<>* gameList = doc.first_node("gameList"))
                inserted = importGames(gameList, folder, emu, rows, onItemAdded);
        } catch (const rapidxml::parse_error& error) {
            tprintf("gamelist %s: %s\n", gamelist.c_str(), error.what());
        }
        if (inserted > 0 && tableMade)
            makePageIndex(db, table, emu.shortname != 0);
    }
    if (db)
        exec(db, __LINE__, "COMMIT");
    tprintf("%d items added cost %ldms\n", inserted, msSince(start));
    if (db)
        gRomDatabaseFlush(emu.rompath);
    tprintf("total cost %ldms\n", msSince(start));
    return inserted;
}

int readFromFS(EmuItem& emu, const std::string& romFolder, RomDbCallback onItemAdded, sqlite3* db) {
    if (!db) {
        tprintf("readFromFS nil db\n");
        return 0;
    }
    Clock::time_point start = Clock::now();
    const std::string table = romFolder + "_roms";
    bool tableMade = remakeTable(db, table);
    tprintf("read from %s\n", emu.rompath.c_str());
    exec(db, __LINE__, "BEGIN");
    int top;
    long gameMs;
    {
        RowWriter rows(db, table, tableMade);
        Scan scan{emu, onItemAdded, rows, {}, {}, 0, {}, {}};
        if (!emu.imgpath.empty())
            scan.readPictures();
        top = handleDir(scan, emu.rompath, false);
        gameMs =
            static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(scan.gameTime).count());
        if (tableMade)
            makePageIndex(db, table, emu.shortname != 0);
    }
    exec(db, __LINE__, "COMMIT");
    tprintf("%d items added cost %ldms\n", top, msSince(start));
    tprintf("games took %ldms of it\n", gameMs);
    gRomDatabaseFlush(emu.rompath);
    tprintf("total cost %ldms\n", msSince(start));
    return top;
}

int CreateRomDatabase(EmuItem& emu, RomDbCallback beforeRebuild, RomDbCallback onItemAdded,
                      const std::string& ppath, const std::string& search, const std::string& language,
                      std::list<GroupItem>* groups) {
    Clock::time_point start = Clock::now();
    const std::string romFolder = getbasename(emu.rompath);
    const std::string file = romDatabaseFile(emu);
    const std::string table = sqlIdentifier(romFolder + "_roms");
    const std::string folder = ppath.empty() ? "." : ppath;

    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK)
        setUp(db);
    int count = 0;
    if (rc != SQLITE_OK) {
        tprintf("open db %s fail: %s\n", file.c_str(), db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        db = openFresh(file);
        tprintf("count %d item from db cost %ld ms ppath %s\n", count, msSince(start), folder.c_str());
    } else {
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (search.empty()) {
                count = queryInt(db, __LINE__, "SELECT count(*) FROM " + table + " WHERE ppath = ?1",
                                 {folder}, &rc);
            } else {
                const std::string column = romSortColumn(emu, language.c_str());
                count = queryInt(db, __LINE__,
                                 "SELECT count(*) FROM " + table + " WHERE " + romSearchCondition(column),
                                 {likeContains(search)}, &rc);
            }
            if (!damaged(rc) || attempt > 0)
                break;
            // Not a database, or a damaged one: it is only a cache.
            tprintf("db %s is damaged: %s\n", file.c_str(), sqlite3_errmsg(db));
            sqlite3_close(db);
            db = openFresh(file);
            if (!db)
                break;
        }
        if (count == 0)
            tprintf("count %d item from db cost %ld ms ppath %s\n", count, msSince(start), folder.c_str());
    }

    int result = count;
    if (count == 0 && search.empty()) {
        if (beforeRebuild)
            beforeRebuild(&emu);
        result = readFromXML(emu, emu.gamelist, romFolder, onItemAdded, db);
        if (result < 1)
            result = readFromFS(emu, romFolder, onItemAdded, db);
        if (db)
            emu.romsnum = queryInt(db, __LINE__, "SELECT count(*) FROM " + table + " WHERE type = 0", {});
    }
    if (db && groups && search.empty())
        fillGroups(db, emu, romFolder + "_roms", folder, language, *groups);
    if (db)
        sqlite3_close(db);
    tprintf("prepare db in phase2 cost %ld ms\n", msSince(start));
    return result;
}
