// Which files are games outside the ROM databases: the extension table of
// the built-in systems, the counting rule of a ROM folder, the file
// browser's filter and its listing of one folder, and the test for a card
// laid out for another platform.
#pragma once

#include <string>
#include <vector>

#include <panora/hooks.h>

// The built-in system of a file by its last extension, compared without
// regard to case over each listed extension's length (so ".gbc" is 9
// through ".gb", ".mdx" 10): 7 FC, 8 SFC, 9 GB, 10 MD, 11 GBA, 12 SMS, 13 PCE,
// 14 PS; -1 for anything else and for a name without '.'.
int getFileType(const char* name);

// Whether a regular file counts as a ROM: not a "[BIOS]" file, and either a
// built-in system's extension or, except "neogeo.zip" and "gngeo_data.zip",
// an extension beginning with ".zip".
bool count_filter(const char* name, const char* path);

// The ROMs below dir by filter (count_filter unless another is given):
// counted files, and for every folder not beginning with '.' its count plus
// 1 when that count is above 0. Links are followed; a folder already
// counted (a link back up) is not entered again, nor one more than 64 levels
// below dir. 0 when dir does not open, -1 when memory runs out.
int CountNumberInternal(std::string dir, bool (*filter)(const char* name, const char* path) = count_filter);

// file_filter (declared with the toolkit's program hooks), whether the
// launcher's file browser shows a regular file: a built-in system's
// extension, an extension some emulator of gEmuList lists, an upgrade
// package ("kavlon_*.img"), a "COPYING" or "LICENSE" file, or any file below
// "/usr/share/zoneinfo".

// Lists dir into rows (TextMenuItem pointers the caller owns, made by
// makeFileRow): regular files filter accepts (kind 101; every one without a
// filter) and folders (kind 102) not beginning with '.', ".." too when
// allowDotDot is set; folders first, each group in byte order; at most 20000
// rows. The number of rows added; 0 when dir does not open, -1 when memory
// runs out.
int loaddir(std::vector<void*>* rows, const char* dir, bool (*filter)(const char* name, const char* path),
            int allowDotDot);

// Whether the card is laid out for another platform: the two partitions
// "/sys/block/mmcblk0/mmcblk0p1" and "...p2" exist and "/mnt/SDCARD" holds a
// regular file whose name begins with "KERNEL" in any case.
bool sdcardOfOtherPlatform();
