// The favourites file (kFavouritesFile, portico/games/favourites.h) as the
// lists and the ROM list's deletion read and rewrite it. Every rewrite goes
// through a new file beside it renamed over it, so a failed write keeps the
// old file. Lines whose application or emulator is not in the catalogue (a
// card taken out) have no row but stay in the file. UI thread, except
// isFavourite, which the ROM list's worker calls on its own open file.
#pragma once

#include <cstdio>
#include <string>

class TextMenu;

// True when a line of the open file holds key as a JSON string value, that
// is between double quotes and escaped as the file writes it (so a path with
// '"' or '\' is found too). Rewinds the file first, so one open file serves
// many tests; false for a null file or key.
bool isFavourite(FILE* file, const char* key);

// Rewrites the favourites file from the rows of a Favorites list, in list
// order, the first row with the highest "order": applications and ports
// "label", "launch", "sublabel" (the app's), "type", "order"; games "label"
// (the row's text), "launch", "rompath", "imgpath", "sublabel" (the
// emulator's label), "type", "order". The lines of the old file that give
// no row (unknown type, application or emulator missing) follow as they
// were. Flushes the file systems. 0, or -1 with the old file kept.
int rewriteFavouriteFile(TextMenu& list);

// Drops from the favourites file every line whose "rompath" is rompath (a
// deleted game), with the lines that do not parse or carry no "label"; the
// file is rewritten only when an object goes. The number of favourites of
// rompath dropped, 0 without the file, -1 when the rewrite fails (the old
// file kept).
int removeFavouritesOfRom(const std::string& rompath);
