// Reading a ROM database back in tests: its rows in insertion order, and
// single numbers from it; waiting for a list's rows to be fetched.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <SDL2/SDL.h>
#include <panora/listmenu.h>

#include <string>
#include <vector>

#include "portico/games/catalogue.h"
#include "portico/games/romdb.h"

namespace romrows {

struct Row {
    std::string disp, path, imgpath;
    int type;
    std::string ppath, pinyin, cpinyin, opinyin;
    int id;
};

// Every row of emu's table by id; empty when there is no table.
inline std::vector<Row> rowsOf(const EmuItem& emu) {
    std::vector<Row> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(romDatabaseFile(emu).c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* st = nullptr;
    const std::string sql = "SELECT disp, path, imgpath, type, ppath, pinyin, cpinyin, opinyin, id FROM " +
                            sqlIdentifier(romTableName(emu)) + " ORDER BY id";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
        auto text = [st](int i) {
            const unsigned char* t = sqlite3_column_text(st, i);
            return std::string(t ? reinterpret_cast<const char*>(t) : "");
        };
        while (sqlite3_step(st) == SQLITE_ROW)
            rows.push_back({text(0), text(1), text(2), sqlite3_column_int(st, 3), text(4), text(5), text(6),
                            text(7), sqlite3_column_int(st, 8)});
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

// The display names of rows, in their order.
inline std::vector<std::string> dispsOf(const std::vector<Row>& rows) {
    std::vector<std::string> disps;
    for (const Row& row : rows) disps.push_back(row.disp);
    return disps;
}

// The first row called disp, or null.
inline const Row* find(const std::vector<Row>& rows, const std::string& disp) {
    for (const Row& row : rows)
        if (row.disp == disp)
            return &row;
    return nullptr;
}

// Until every row of first .. last of a list is cached, at most 10 s.
inline bool cached(ListMenu& list, int first, int last) {
    const Uint64 deadline = SDL_GetTicks64() + 10000;
    for (;;) {
        bool all = true;
        for (int i = first; i <= last; ++i) all = all && list.getItemByIndex(i);
        if (all)
            return true;
        if (SDL_GetTicks64() > deadline)
            return false;
        SDL_Delay(2);
    }
}

}  // namespace romrows
