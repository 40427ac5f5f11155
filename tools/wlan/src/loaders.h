// Files and texts the API and the commands read and write: whole files, the
// image records of downloads, comment stripping, hexadecimal byte lists and
// register tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace xqv {

// Opens the regular file at `path` with `flags` without waiting on it (a
// FIFO or a folder is not opened): its descriptor, or -1.
int open_regular(const char* path, int flags);
// Reads until `max` bytes or the end of the file: the count read.
size_t read_up_to(int fd, uint8_t* out, size_t max);

// The whole regular file at `path`, after `extra` zero bytes. False (with a
// note) when it cannot be opened, is not a regular file or cannot be read.
bool load_file(const char* path, std::vector<uint8_t>* out, size_t extra = 0);

// The image record of a download: u32 flags, u32 size, then the bytes. A
// path beginning with "^" names a file on the remote side: flags 8 and the
// path text without the "^", with its terminator.
constexpr uint32_t kImageRemoteFile = 8;
bool load_image(const char* path, std::vector<uint8_t>* out);

// Removes "//" line comments and "/* */" block comments, the blanks and
// tabs before each line end and the empty lines.
void strip_comments(std::string* text);

// Pairs of characters as bytes ("0"-"9", "a"-"f", "A"-"F" their value, any
// other character 0) between separators (newline, carriage return, blank,
// ",", ".", tab). False on a lone last character or more bytes than
// size / 3 + 1.
bool parse_hex_bytes(std::string_view text, std::vector<uint8_t>* out);

struct RegisterPair {
    uint32_t address;
    uint32_t value;
};
// Entries "0x" + 8 hex digits + "," + "0x" + 8 hex digits between
// separators. False on anything else.
bool parse_register_pairs(std::string_view text, std::vector<RegisterPair>* out);

// A text file whole with its comments stripped.
bool load_text(const char* path, std::string* out);

// Replaces the file at `path` with `size` bytes, through a temporary file
// beside it: a failed write leaves the old file as it was.
bool replace_file(const char* path, const void* data, size_t size);
// 0 when all bytes were written, else 37.
int WriteBufferIntoBinaryFile(const void* buffer, size_t size, const char* path);

}  // namespace xqv
