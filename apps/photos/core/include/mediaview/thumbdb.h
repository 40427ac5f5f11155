// The thumbnail cache database ".kavlon_thumb.db" of a base folder: one
// table of thumbnails by path, read and written by the background worker
// and counted and pruned by the UI thread on one shared connection.
//
// Every statement, and the close that follows a failed one, runs under one
// lock, so the connection is never closed while the other thread uses it;
// each function takes the handle by reference and reads it under that lock.
// A handle that is null means no database: every statement reports failure.
#ifndef MEDIAVIEW_THUMBDB_H
#define MEDIAVIEW_THUMBDB_H

#include <sqlite3.h>

#include <string>

// The process's connection; null when there is none.
extern sqlite3* gThumbDB;

// Opens base + "/.kavlon_thumb.db" into gThumbDB and makes its table (and
// the index of paths). 0, or -1 with gThumbDB null (logged).
int openThumbDB(const std::string& base);
// Closes gThumbDB when open.
void closeThumbDB();

// The number of rows of path: 0 when none, -1 without database or when the
// statement cannot be prepared (the connection is then closed and db
// cleared).
int getCount(sqlite3*& db, std::string& path);
// The first row of path: data gets a malloc'ed copy of its pixels (the
// caller frees it), size their length, width and height the row's; the
// outputs stay as they were when there is no row. 0, or -1 as getCount.
int readFromDB(sqlite3*& db, std::string path, void*& data, int& size, int& width, int& height);
// Adds a row (rows are never replaced). 0, or -1 without database or when the
// insert fails (the connection is then closed and db cleared).
int writeToDB(sqlite3*& db, std::string& path, void* pixels, int size, int width, int height);
// Removes every row of path. 0, or -1 as writeToDB.
int removeFileFromDB(sqlite3*& db, std::string& path);

#endif
