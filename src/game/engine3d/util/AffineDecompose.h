#pragma once
#include "game/global/Maths3D.h"

// A 4x4 affine matrix split into translation, rotation, stretch rotation,
// stretch factors and sign (polar decomposition). The quaternions are in the
// engine's conjugated convention, so quat_to_matrix_conj rebuilds the
// row-vector matrices: m = U' · K · U · Q · F · T.
struct AffineParts {
  Vector3 t;    // translation
  Quaternion q; // essential rotation
  Quaternion u; // stretch rotation
  Vector3 k;    // stretch factors
  float f;      // sign of the determinant, +1 or -1
};

void decompose_affine(const Matrix4& m, AffineParts& parts);
void affine_compose(const AffineParts& parts, Matrix4& out);
// U' · K · U · F: the stretch with its sign.
void affine_stretch_matrix(const AffineParts& parts, Matrix4& out);
