/*
 * Builds, combines and inverts 4 x 4 matrices, writing each result to out and returning that
 * pointer so calls can be chained. The three axis rotations share one helper, and yaw, pitch and
 * roll are products of those rotations. Angles are in radians, as the standard sine and cosine
 * take them.
 */
#include "platform/D3DXMath.h"

#include <cmath>

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out->m[r][c] = r == c ? 1.0f : 0.0f;
  return out;
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b) {
  // The product is built apart from out, since writing into a or b directly would change elements
  // still to be read.
  D3DXMATRIX product;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      product.m[r][c] = a->m[r][0] * b->m[0][c] + a->m[r][1] * b->m[1][c] + a->m[r][2] * b->m[2][c] +
                        a->m[r][3] * b->m[3][c];
  *out = product;
  return out;
}

D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m) {
  // A separate result lets out be m: in place, the upper half would overwrite values the lower
  // half needs.
  D3DXMATRIX transposed;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) transposed.m[r][c] = m->m[c][r];
  *out = transposed;
  return out;
}

D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m) {
  // Cofactors from the 2 x 2 minors of the upper and lower row pairs.
  const float(*a)[4] = m->m;
  // s0 to s5 take the column pairs 01, 02, 03, 12, 13 and 23 of the upper two rows, and c0 to c5
  // the same pairs of the lower two. Each s meets the c of the two other columns in the
  // determinant, so the indices add up to 5. For a diagonal of 2, 4, 1, 1, s0 is 8 and c5 is 1,
  // giving 8.
  const double s0 = double(a[0][0]) * a[1][1] - double(a[1][0]) * a[0][1];
  const double s1 = double(a[0][0]) * a[1][2] - double(a[1][0]) * a[0][2];
  const double s2 = double(a[0][0]) * a[1][3] - double(a[1][0]) * a[0][3];
  const double s3 = double(a[0][1]) * a[1][2] - double(a[1][1]) * a[0][2];
  const double s4 = double(a[0][1]) * a[1][3] - double(a[1][1]) * a[0][3];
  const double s5 = double(a[0][2]) * a[1][3] - double(a[1][2]) * a[0][3];
  const double c5 = double(a[2][2]) * a[3][3] - double(a[3][2]) * a[2][3];
  const double c4 = double(a[2][1]) * a[3][3] - double(a[3][1]) * a[2][3];
  const double c3 = double(a[2][1]) * a[3][2] - double(a[3][1]) * a[2][2];
  const double c2 = double(a[2][0]) * a[3][3] - double(a[3][0]) * a[2][3];
  const double c1 = double(a[2][0]) * a[3][2] - double(a[3][0]) * a[2][2];
  const double c0 = double(a[2][0]) * a[3][1] - double(a[3][0]) * a[2][1];
  const double det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
  // Stored before the test, so the caller gets the determinant even when there is no inverse.
  if (determinant) *determinant = float(det);
  // Only an exact zero, an infinity or a NaN is refused; a tiny determinant still gives an
  // inverse, with very large elements.
  if (det == 0.0 || !std::isfinite(det)) return nullptr;
  const double k = 1.0 / det;
  // All sixteen results are held here before out is touched, because out may be m.
  const double r[4][4] = {
      {(a[1][1] * c5 - a[1][2] * c4 + a[1][3] * c3) * k, (-a[0][1] * c5 + a[0][2] * c4 - a[0][3] * c3) * k,
       (a[3][1] * s5 - a[3][2] * s4 + a[3][3] * s3) * k, (-a[2][1] * s5 + a[2][2] * s4 - a[2][3] * s3) * k},
      {(-a[1][0] * c5 + a[1][2] * c2 - a[1][3] * c1) * k, (a[0][0] * c5 - a[0][2] * c2 + a[0][3] * c1) * k,
       (-a[3][0] * s5 + a[3][2] * s2 - a[3][3] * s1) * k, (a[2][0] * s5 - a[2][2] * s2 + a[2][3] * s1) * k},
      {(a[1][0] * c4 - a[1][1] * c2 + a[1][3] * c0) * k, (-a[0][0] * c4 + a[0][1] * c2 - a[0][3] * c0) * k,
       (a[3][0] * s4 - a[3][1] * s2 + a[3][3] * s0) * k, (-a[2][0] * s4 + a[2][1] * s2 - a[2][3] * s0) * k},
      {(-a[1][0] * c3 + a[1][1] * c1 - a[1][2] * c0) * k, (a[0][0] * c3 - a[0][1] * c1 + a[0][2] * c0) * k,
       (-a[3][0] * s3 + a[3][1] * s1 - a[3][2] * s0) * k, (a[2][0] * s3 - a[2][1] * s1 + a[2][2] * s0) * k},
  };
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) out->m[i][j] = float(r[i][j]);
  return out;
}

namespace {

// An identity but for row i turned toward row j by the angle (the rows of
// one plane of rotation).
D3DXMATRIX* PlaneRotation(D3DXMATRIX* out, int i, int j, float angle) {
  // For rows 0 and 1 and a quarter turn, c is 0 and s is 1, so the row vector (1, 0, 0) becomes
  // (0, 1, 0).
  const float c = std::cos(angle), s = std::sin(angle);
  D3DXMatrixIdentity(out);
  out->m[i][i] = c;
  out->m[i][j] = s;
  out->m[j][i] = -s;
  out->m[j][j] = c;
  return out;
}

} // namespace

D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, float angle) { return PlaneRotation(out, 1, 2, angle); }
// The pair is 2, 0 and not 0, 2: this keeps the cyclic order of the axes, and swapping it would
// reverse the turn.
D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float angle) { return PlaneRotation(out, 2, 0, angle); }
D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle) { return PlaneRotation(out, 0, 1, angle); }

D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, float yaw, float pitch, float roll) {
  D3DXMATRIX rx, ry, rz;
  D3DXMatrixRotationZ(&rz, roll);
  D3DXMatrixRotationX(&rx, pitch);
  D3DXMatrixRotationY(&ry, yaw);
  // out holds the intermediate product and is then an input itself, which relies on
  // D3DXMatrixMultiply allowing that.
  D3DXMatrixMultiply(out, &rz, &rx);
  return D3DXMatrixMultiply(out, out, &ry);
}

D3DXMATRIX* D3DXMatrixRotationQuaternion(D3DXMATRIX* out, const D3DXQUATERNION* q) {
  const float x = q->x, y = q->y, z = q->z, w = q->w;
  D3DXMatrixIdentity(out);
  // The quaternion is not normalised here. With z and w both 0.7071, this element is 1 - 2 * 0.5 =
  // 0 and the next is 2 * 0.5 = 1, the same as a quarter turn about Z.
  out->m[0][0] = 1.0f - 2.0f * (y * y + z * z);
  out->m[0][1] = 2.0f * (x * y + z * w);
  out->m[0][2] = 2.0f * (x * z - y * w);
  out->m[1][0] = 2.0f * (x * y - z * w);
  out->m[1][1] = 1.0f - 2.0f * (x * x + z * z);
  out->m[1][2] = 2.0f * (y * z + x * w);
  out->m[2][0] = 2.0f * (x * z + y * w);
  out->m[2][1] = 2.0f * (y * z - x * w);
  out->m[2][2] = 1.0f - 2.0f * (x * x + y * y);
  return out;
}
