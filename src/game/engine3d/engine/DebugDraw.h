#pragma once

// World-space debug lines for the engine's debug views. Colours are 0xRRGGBB.

#include "game/global/Maths3D.h"

// The edges of the box [min, max].
void debug_box(const Vector3& min, const Vector3& max, unsigned colour);
// The edges of the box [min, max] placed by `matrix`.
void debug_box_m(const Matrix4& matrix, const Vector3& min, const Vector3& max, unsigned colour);
