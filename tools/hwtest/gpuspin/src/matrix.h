// 4x4 float matrices kept row by row.
#pragma once

#include <stdio.h>

namespace gpuspin {

struct Mat4 {
    float m[16];  // row by row: m[row * 4 + column]
};

void copyMatrix(Mat4* to, const Mat4& from);
// a x b
Mat4 multiply(const Mat4& a, const Mat4& b);
void loadIdentity(Mat4* m);
void transpose(Mat4* m);
// m = m x scale(x, y, z), m = m x translation(x, y, z)
void scale(Mat4* m, float x, float y, float z);
void translate(Mat4* m, float x, float y, float z);
// Four lines of "%f\t" values.
void printMatrix(FILE* to, const Mat4& m);

}  // namespace gpuspin
