// The widget's canvas: a file of raw pixels that the service maps shared and
// copies each frame into, and that the display daemon maps read-only and
// shows, with no lock between them.
#pragma once

#include <stddef.h>

#include <string>

namespace tunewell {

// The sizes a canvas may have, in bytes.
inline constexpr long long kMinCanvasBytes = 4;
inline constexpr long long kMaxCanvasBytes = 1048576;

class Canvas {
public:
    Canvas() = default;
    ~Canvas() { unmap(); }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Makes the file exactly `size` bytes of zeros and maps it. The file is
    // never truncated on the way (a daemon still mapping it from an earlier
    // run keeps reading valid pages) and a link at its name is not followed.
    // False (logged) when it cannot be made, mapped or opened read-only.
    bool create(const std::string& path, size_t size);
    void unmap();

    void* data() const { return data_; }
    size_t size() const { return size_; }
    // Copies min(length, size) bytes of a frame into the canvas.
    void copyFrom(const void* pixels, size_t length);

private:
    void* data_ = nullptr;
    size_t size_ = 0;
};

}  // namespace tunewell
