#include "geometry.h"

namespace gpuspin {

namespace {

constexpr GLfixed fixedOf(unsigned v) {
    return static_cast<GLfixed>(v << 16);
}

bool check(bool holds, const char* what, std::string* why) {
    if (!holds && why)
        *why = what;
    return holds;
}

}  // namespace

bool buildBox(unsigned width, unsigned height, BoxGeometry* box, std::string* why) {
    const unsigned w = width, h = height;
    if (!check(w % 2 == 0 && w >= 2, "box width even", why) ||
        !check(w <= kMaxBoxWidth, "box width <= 256", why) || !check(h >= 1, "box height >= 1", why) ||
        !check(static_cast<unsigned long>(w) * h <= kMaxBoxVertices, "box vertices <= 65536", why))
        return false;
    box->width = w;
    box->height = h;
    const unsigned count = w * h;
    box->vertices.assign(3ul * count, 0);
    box->normals.assign(3ul * count, 0);
    for (unsigned i = 0; i < w; ++i) {
        for (unsigned r = 0; r < h; ++r) {
            const unsigned v = i * h + r;
            box->vertices[3 * v] = fixedOf(i);
            box->vertices[3 * v + 1] = fixedOf(r);
            box->normals[3 * v + 2] = fixedOf(1);
        }
    }
    box->indices.clear();
    box->indices.reserve(boxIndexCount(w, h));
    auto pair = [&](unsigned f, unsigned r) {
        box->indices.push_back(static_cast<GLushort>(f + h + r));
        box->indices.push_back(static_cast<GLushort>(f + r));
    };
    for (unsigned i = 0; i + 1 < w; ++i) {
        const unsigned f = i * h;
        for (unsigned r = 0; r < h; ++r) pair(f, r);
        if (h >= 2)
            for (unsigned r = h - 1; r-- > 0;) pair(f, r);
        box->indices.push_back(static_cast<GLushort>(f + h));
        box->indices.push_back(static_cast<GLushort>(f + h));
    }
    if (!check(box->indices.size() == boxIndexCount(w, h), "index count", why))
        return false;
    std::vector<bool> used(count, false);
    for (GLushort index : box->indices) {
        if (!check(index < count, "index below W x H", why))
            return false;
        const GLfixed* p = &box->vertices[3ul * index];
        if (!check(p[0] < fixedOf(w) && p[1] < fixedOf(h) && p[2] == 0, "vertex inside the box", why))
            return false;
        used[index] = true;
    }
    for (bool u : used)
        if (!check(u, "every vertex used", why))
            return false;
    return true;
}

}  // namespace gpuspin
