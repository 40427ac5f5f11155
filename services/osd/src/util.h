// The daemon's small file and text routines.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

struct cJSON;

namespace veilpane {

// At most size - 1 bytes of the file, terminated: the byte count, 0 when it
// cannot be opened (a link, FIFO or device is not read).
size_t fileToMem(const char* path, char* buf, size_t size);
// The file's first 511 bytes as text into dst (512 bytes), or `def` when it
// cannot be opened.
void get_file_str_default(const char* path, char* dst, const char* def);
// Like get_file_str_default without a default: dst, or null.
char* get_file_str(const char* path, char* dst);
// Whether something exists at the path (a link itself counts).
bool fileExist(const char* path);
// The names of the sub-folders of dir not beginning with '.', into 260-byte
// slots, at most `max`: the count, 0 when dir cannot be opened. dir is cut
// at its first tab, line feed or carriage return and at 255 characters.
int listDirDirs(const char* dir, char (*names)[260], int max);
// Microseconds since boot, counting the time asleep.
uint64_t getSysUpTime();

// The file's size, 0 after "can not open PATH".
size_t fileLen(const char* path);
// At most 4096 bytes from the file's start into buf: the count.
size_t fileDump(const char* path, char* buf);
// Replaces the file with n bytes (a new file beside it, renamed over it): 0,
// or -1 with the old file kept.
int dumpToFile(const char* path, const void* buf, size_t n);
int fileWriteInt(const char* path, int v);
// Nothing for a null text.
int fileWriteString(const char* path, const char* s);
// Removes the folder tree at path, never following a link: 0, or -1.
int removeDir(const char* path);
// src copied to dst in 1024-byte blocks: 0, or -1 when either cannot be
// opened or a copy fails.
int copyFile(const char* dst, const char* src);
// The part after the last '/', or an empty text.
const char* getFolderName(const char* path);
// Every occurrence of `from` in str replaced by `to` into dst (512 bytes),
// cut at 511 characters: dst.
char* strrpc(const char* str, char* dst, const char* from, const char* to);
// The text before the first of `delims`, *str moved past it (null at the end).
char* strsepW(char** str, const char* delims);
// Paths (DIR/NAME) of the entries of dir that are not folders and do not
// begin with '.': the count, 0 when dir cannot be opened.
int listDirFiles(const char* dir, std::vector<std::string>* names);
// Like listDirFiles, keeping the names that contain one of `suffixes` (each
// beginning with '.'; the list ends at a null or a text not beginning with
// '.'), as paths or as bare names.
int listDirFilesFilterNames(const char* dir, std::vector<std::string>* names, const char* const* suffixes,
                            bool full);
int listDirFilesFilter(const char* dir, std::vector<std::string>* names, const char* const* suffixes);
// A number member of a JSON object as an int, truncated and saturated;
// `fallback` when it is missing or not a number.
int32_t jsonInt(const cJSON* doc, const char* key, int32_t fallback);
// A text member, or null when it is missing or not a text.
const char* jsonText(const cJSON* doc, const char* key);
// Hexadecimal digits, with or without "0x", up to the first other
// character; a value past 32 bits is held at 0xFFFFFFFF.
uint32_t parseHex32(const char* text);

// Every 60th call logs the calls per second over the last 60.
void print_fps();

}  // namespace veilpane
