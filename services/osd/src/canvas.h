// An app widget's two channels to the program that produces it: the canvas
// file, which that program renders into and veilpane maps read-only and
// shows, and the command FIFO, through which veilpane sends it the keys.
//
// The producer is another program, which may start after veilpane, end, or
// make its canvas file shorter while veilpane maps it: none of this may end
// veilpane. A canvas is mapped only when its file holds the whole picture,
// its size is looked at again before every copy, and the copy itself is
// guarded against the bus error a page cut off under it would give.
#pragma once

#include <SDL2/SDL.h>
#include <stddef.h>
#include <stdint.h>

#include <string>

namespace veilpane {

// A canvas never exceeds the panel.
inline constexpr int kAppCanvasMaxWidth = 1280;
inline constexpr int kAppCanvasMaxHeight = 720;

// The bytes a canvas of that size and depth takes (2 per pixel for a depth
// of 16, else 4), or 0 when the size is outside 1..1280 x 1..720.
uint64_t osd_canvas_bytes(int width, int height, int bpp);

class AppCanvas {
public:
    AppCanvas() = default;
    ~AppCanvas();
    AppCanvas(const AppCanvas&) = delete;
    AppCanvas& operator=(const AppCanvas&) = delete;

    // Maps the canvas file at `path` read-only and shared: false, after its
    // log lines (none when `quiet`), when it cannot be opened, is not a
    // regular file, is too short for the picture, or the size is out of
    // bounds.
    bool map(const char* path, int width, int height, int bpp, bool quiet = false);
    void unmap();
    bool mapped() const { return data_ != nullptr; }
    const void* data() const { return data_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // The canvas's picture as ARGB8888 (a 16-bit canvas read as RGB565,
    // opaque), copied out of the mapping: null when the file is now too
    // short or was cut during the copy (each logged once until it is whole
    // again).
    SDL_Surface* picture();

private:
    std::string path_;
    int fd_ = -1;  // kept to look at the file's size before each copy
    void* data_ = nullptr;
    size_t bytes_ = 0;
    int width_ = 0, height_ = 0, bpp_ = 32;
    SDL_Surface* picture_ = nullptr;
    bool cutLogged_ = false;
};

// Copies n bytes from a mapping that may lose its pages meanwhile: false
// when the copy ran into a page no longer backed by the file (the bus error
// is caught; any other stays fatal).
bool osd_guarded_copy(void* dst, const void* src, size_t n);
// The same for a 16-bit RGB565 picture of `pixels` pixels into ARGB8888.
bool osd_guarded_copy_rgb565(uint32_t* dst, const uint16_t* src, size_t pixels);

// The command FIFO at `path` opened for writing without waiting for its
// reader: the descriptor, or -1 (errno set) when there is no FIFO there,
// or nobody reads it. Anything but a FIFO is never opened.
int osd_fifo_open(const char* path);

}  // namespace veilpane
