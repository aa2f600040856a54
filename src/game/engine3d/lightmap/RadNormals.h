#pragma once

// The table of hemisphere normals of the radiosity stage: "bmp\normales.rad",
// a line "rad_normales: n" and then n lines "i: x y z" numbered from 0, each
// vector stored at unit length. Loaded once a run and kept.

#include "game/global/Maths3D.h"

#include <vector>

class LeeDatos;

// The table, its size in `count`; loaded at the first call. A file that is
// missing or damaged is reported and leaves the table empty (count 0, null),
// to be tried again at the next call.
const Vector3* load_rad_normals(int* count);
// Forgets the table (the next call reads the file again).
void free_rad_normals();
// Reads a normals text already pushed on the reader; false, with the reason
// logged, when it breaks the format.
bool parse_rad_normals(LeeDatos& in, std::vector<Vector3>& out);
