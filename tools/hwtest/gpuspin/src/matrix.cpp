#include "matrix.h"

#include <string.h>

namespace gpuspin {

void copyMatrix(Mat4* to, const Mat4& from) {
    memcpy(to->m, from.m, sizeof to->m);
}

Mat4 multiply(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += a.m[row * 4 + k] * b.m[k * 4 + col];
            r.m[row * 4 + col] = sum;
        }
    return r;
}

void loadIdentity(Mat4* m) {
    memset(m->m, 0, sizeof m->m);
    m->m[0] = m->m[5] = m->m[10] = m->m[15] = 1;
}

void transpose(Mat4* m) {
    for (int row = 0; row < 4; ++row)
        for (int col = row + 1; col < 4; ++col) {
            float t = m->m[row * 4 + col];
            m->m[row * 4 + col] = m->m[col * 4 + row];
            m->m[col * 4 + row] = t;
        }
}

void scale(Mat4* m, float x, float y, float z) {
    Mat4 s;
    loadIdentity(&s);
    s.m[0] = x;
    s.m[5] = y;
    s.m[10] = z;
    *m = multiply(*m, s);
}

void translate(Mat4* m, float x, float y, float z) {
    Mat4 t;
    loadIdentity(&t);
    t.m[3] = x;
    t.m[7] = y;
    t.m[11] = z;
    *m = multiply(*m, t);
}

void printMatrix(FILE* to, const Mat4& m) {
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) fprintf(to, "%f\t", static_cast<double>(m.m[row * 4 + col]));
        fprintf(to, "\n");
    }
    fflush(to);
}

}  // namespace gpuspin
