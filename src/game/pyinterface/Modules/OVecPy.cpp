// The OVec script module: 3-vector arithmetic and angles for the scripts,
// whose vectors are tuples of three numbers. Angles are degrees here and
// radians inside the program.
#include "game/engine3d/util/EngineMath.h"
#include "game/global/Maths3D.h"
#include "game/pyinterface/Modules/ModuleTables.h"

#include <algorithm>
#include <cmath>

namespace {

// Provides stateless vector arithmetic for scripts: each function parses its tuples, computes, and
// returns a new tuple or float. Sums, lengths and scaling stay in double precision, while products
// of two vectors, rotations and angles pass through the engine's single-precision Vector3 and
// carry its rounding. Angles are multiplied into radians on the way to an engine routine and back
// into degrees on the way out. A failed parse returns null at once, leaving the exception to the
// script.
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kDegreesPerRadian = 57.29577951308232;
// Vectors shorter than this have no usable direction for Norm, which then returns a fixed one.
constexpr double kShortestNormal = 1e-6;

// Double-precision counterpart of Vector3, which keeps the full precision of Python's floats where
// no engine routine is needed.
struct Vec3d {
  double x, y, z;
};

PyObject* VectorTuple(double x, double y, double z) { return Py_BuildValue("(ddd)", x, y, z); }
PyObject* VectorTuple(const Vector3& v) { return VectorTuple(v.x, v.y, v.z); }

// Takes exactly two tuples of three numbers. On false the outputs may be partly filled, so the
// caller must return null without reading them.
bool ParseVectors(PyObject* args, Vec3d& a, Vec3d& b) {
  ScriptArgs p(args);
  return p.Parse("(ddd)(ddd)", &a.x, &a.y, &a.z, &b.x, &b.y, &b.z);
}

// The same shape as ParseVectors, but the f codes narrow each number to float while parsing, ready
// for Vector3's own methods.
bool ParseSingleVectors(PyObject* args, Vector3& a, Vector3& b) {
  ScriptArgs p(args);
  return p.Parse("(fff)(fff)", &a.x, &a.y, &a.z, &b.x, &b.y, &b.z);
}

bool ParseVector(PyObject* args, Vec3d& v) {
  ScriptArgs p(args);
  return p.Parse("(ddd)", &v.x, &v.y, &v.z);
}

double LengthSq(const Vec3d& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

PyObject* OVecAdd(PyObject*, PyObject* args) {
  Vec3d a, b;
  if (!ParseVectors(args, a, b)) return nullptr;
  return VectorTuple(a.x + b.x, a.y + b.y, a.z + b.z);
}

PyObject* OVecSub(PyObject*, PyObject* args) {
  Vec3d a, b;
  if (!ParseVectors(args, a, b)) return nullptr;
  return VectorTuple(a.x - b.x, a.y - b.y, a.z - b.z);
}

PyObject* OVecMod(PyObject*, PyObject* args) {
  Vec3d v;
  if (!ParseVector(args, v)) return nullptr;
  return PyFloat_FromDouble(std::sqrt(LengthSq(v)));
}

// Skips the square root, which is enough for comparing distances: (3,4,0) gives 25 where Mod gives
// 5.
PyObject* OVecModSqr(PyObject*, PyObject* args) {
  Vec3d v;
  if (!ParseVector(args, v)) return nullptr;
  return PyFloat_FromDouble(LengthSq(v));
}

PyObject* OVecNorm(PyObject*, PyObject* args) {
  Vec3d v;
  if (!ParseVector(args, v)) return nullptr;
  const double length = std::sqrt(LengthSq(v));
  // Written as a negated comparison so that a NaN length, which fails every comparison, also takes
  // this branch instead of being divided by. A normal case: (0,3,4) has length 5 and gives
  // (0,0.6,0.8).
  if (!(length >= kShortestNormal)) return VectorTuple(0.0, 1.0, 0.0);
  return VectorTuple(v.x / length, v.y / length, v.z / length);
}

PyObject* OVecProd(PyObject*, PyObject* args) {
  Vec3d v;
  double f;
  ScriptArgs p(args);
  if (!p.Parse("(ddd)d", &v.x, &v.y, &v.z, &f)) return nullptr;
  return VectorTuple(v.x * f, v.y * f, v.z * f);
}

PyObject* OVecDProd(PyObject*, PyObject* args) {
  Vector3 a, b;
  if (!ParseSingleVectors(args, a, b)) return nullptr;
  return PyFloat_FromDouble(Vector3::Dot(a, b));
}

PyObject* OVecCProd(PyObject*, PyObject* args) {
  Vector3 a, b, c;
  if (!ParseSingleVectors(args, a, b)) return nullptr;
  // The operand order matters: swapping a and b reverses the sign of the result.
  return VectorTuple(c.Cross(a, b));
}

PyObject* OVecRotate3D(PyObject*, PyObject* args) {
  Vec3d v, degrees;
  if (!ParseVectors(args, v, degrees)) return nullptr;
  const Vector3 in{ScriptFloat(v.x), ScriptFloat(v.y), ScriptFloat(v.z)};
  // The conversion to radians is done in double and narrowed afterwards, so only one rounding to
  // float reaches the rotation.
  const Vector3 angles{ScriptFloat(degrees.x * kRadiansPerDegree),
                       ScriptFloat(degrees.y * kRadiansPerDegree),
                       ScriptFloat(degrees.z * kRadiansPerDegree)};
  Vector3 out;
  rotate_euler(out, in, angles);
  return VectorTuple(out);
}

// A vector of length 1, or the zero vector as it stands.
Vector3 UnitOrZero(const Vector3& v) {
  const float length = v.Length();
  // Only an exact zero length is kept from the division; very short vectors are still scaled up.
  return length != 0.0f ? Vector3{}.Divide(v, length) : v;
}

PyObject* OVecGetAngle(PyObject*, PyObject* args) {
  Vector3 a, b;
  if (!ParseSingleVectors(args, a, b)) return nullptr;
  // Rounding can push the dot product of two unit vectors just past 1, and acos would then return
  // NaN, hence the clamp. A zero vector gives a dot product of 0 and so an angle of 90 degrees.
  const float d = std::clamp(Vector3::Dot(UnitOrZero(a), UnitOrZero(b)), -1.0f, 1.0f);
  return PyFloat_FromDouble(std::acos(static_cast<double>(d)) * kDegreesPerRadian);
}

PyObject* OVecGetRotAng(PyObject*, PyObject* args) {
  Vec3d d;
  ScriptArgs three(args);
  // Accepts both GetRotAng(x,y,z) and GetRotAng((x,y,z)). The exception of the first attempt is
  // cleared so that the second starts clean and, if it fails too, reports its own error.
  if (!three.Parse("ddd", &d.x, &d.y, &d.z)) {
    PyErr_Clear();
    if (!ParseVector(args, d)) return nullptr;
  }
  const Vector3 angles =
      DirToAngles(Vector3{ScriptFloat(d.x), ScriptFloat(d.y), ScriptFloat(d.z)});
  return Py_BuildValue("(dd)", angles.x * kDegreesPerRadian, angles.y * kDegreesPerRadian);
}

PyObject* OVecNormAng(PyObject*, PyObject* args) {
  double degrees;
  ScriptArgs p(args);
  if (!p.Parse("d", &degrees)) return nullptr;
  // WrapAngle works in radians, so the angle is converted before and after: 270 degrees goes in as
  // about 4.712, comes back as about -1.571 and is returned as about -90.
  return PyFloat_FromDouble(WrapAngle(ScriptFloat(degrees * kRadiansPerDegree)) * kDegreesPerRadian);
}

PyMethodDef OVecMethods[] = {
    {"Add", OVecAdd, METH_VARARGS, "Add(a,b): a + b."},
    {"Sub", OVecSub, METH_VARARGS, "Sub(a,b): a - b."},
    {"Mod", OVecMod, METH_VARARGS, "Mod(v): the length of v."},
    {"ModSqr", OVecModSqr, METH_VARARGS, "ModSqr(v): the squared length of v."},
    {"Norm", OVecNorm, METH_VARARGS, "Norm(v): v of length 1; (0,1,0) for a vector too short."},
    {"Prod", OVecProd, METH_VARARGS, "Prod(v,f): v times f."},
    {"DProd", OVecDProd, METH_VARARGS, "DProd(a,b): the dot product."},
    {"CProd", OVecCProd, METH_VARARGS, "CProd(a,b): the cross product."},
    {"Rotate3D", OVecRotate3D, METH_VARARGS, "Rotate3D(v,angles): v turned about Z, then X, then Y (degrees)."},
    {"GetAngle", OVecGetAngle, METH_VARARGS, "GetAngle(a,b): the angle between a and b in degrees."},
    {"GetRotAng", OVecGetRotAng, METH_VARARGS, "GetRotAng(dir): (pitch,yaw) of the direction in degrees."},
    {"NormAng", OVecNormAng, METH_VARARGS, "NormAng(a): the angle wrapped into (-180,180]."},
    {nullptr, nullptr, 0, nullptr},
};

} // namespace

OLVEX_SCRIPT_MODULE(OVec, OVecMethods)
