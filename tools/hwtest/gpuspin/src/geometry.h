// The geometry of one box: a grid of W x H vertices drawn as one triangle
// strip, a column pair at a time (up, back down, and a degenerate join).
#pragma once

#include <GLES2/gl2.h>

#include <string>
#include <vector>

namespace gpuspin {

inline constexpr unsigned kMaxBoxWidth = 256;
// Indices are 16-bit.
inline constexpr unsigned kMaxBoxVertices = 65536;

struct BoxGeometry {
    unsigned width = 0, height = 0;
    std::vector<GLfixed> vertices;  // 3 per vertex, 16.16 fixed point
    std::vector<GLfixed> normals;   // 3 per vertex, all (0, 0, 1)
    std::vector<GLushort> indices;
};

// Indices of a W x H box: 4 x H per column pair, 4 x H x (W - 1) in all.
inline constexpr unsigned long boxIndexCount(unsigned width, unsigned height) {
    return 4ul * height * (width - 1);
}

// Builds the box and checks it (W even and at most 256, the index count,
// every index naming a vertex of the grid with z 0, every vertex used).
// False with the failed check in `why`.
bool buildBox(unsigned width, unsigned height, BoxGeometry* box, std::string* why);

}  // namespace gpuspin
