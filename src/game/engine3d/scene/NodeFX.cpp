/*
 * Adds secondary motion to a node: wheels that turn with the distance travelled or at a steady
 * rate, and points that trail behind their animated place. Create reads the settings from the
 * node's properties, and Clone copies them into an effect with restarted state. Apply gets the
 * freshly animated world matrix and compares it with what earlier frames left in the effect or the
 * render node, so the wheel needs r->world to hold the previous position still. After a frame
 * without the node, part of that state starts again.
 */
#include "game/engine3d/scene/NodeFX.h"

#include "game/engine3d/core/EngineState.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/scene/NodoR.h"
#include "game/engine3d/util/ArchINI.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/global/Check.h"
#include "game/global/GVar.h"
#include "game/global/Random.h"

#include <cmath>
#include <strings.h>

GVarFloat gvNodeFXWheelRadius("NodeFXWheelRadius", 0, 1.0f, "NodeFX Wheel radius multiplier");
GVarFloat gvNodeFXWheelSlide("NodeFXWheelSlide", 0, 1.0f, "NodeFX Wheel sliding factor");
// These three replace each spring's own damping, spring and torsion, but only while
// NodeFXSpringDebug is not 0.
GVarFloat gvNodeFXSpringCoef1("NodeFXSpringCoef1", 0, 0.6f, "NodeFX Spring coef. 1");
GVarFloat gvNodeFXSpringCoef2("NodeFXSpringCoef2", 0, 0.6f, "NodeFX Spring coef. 2");
GVarFloat gvNodeFXSpringRot("NodeFXSpringRot", 0, 0.5f, "NodeFX Spring rotation coef.");
GVarFloat gvNodeFXSpringRotX("NodeFXSpringRotX", 0, 0.0f, "NodeFX Spring rotation x (deg)");
GVarFloat gvNodeFXSpringMidP("NodeFXSpringMidP", 0, 0.5f, "NodeFX Spring mid-point");
GVarInt gvNodeFXSpringMSec("NodeFXSpringMSec", 0, 50, "NodeFX Spring calc. period (msec)");
GVarInt gvNodeFXSpringDebug("NodeFXSpringDebug", 0, 0, "NodeFX Spring override (0/1)");

namespace {

constexpr int kNoiseRange = 20000;

struct SpringDefaults {
  const char* name;
  float damping, spring, torsion;
};
// The index is the spring type that Create passes on; its loop and the constructor's check both
// count three entries, so a new row must change them too.
constexpr SpringDefaults kSprings[] = {{"Spring", -0.85f, -0.02f, 0.8f}, {"Cloth", 0.7f, 0.5f, 0.5f}, {"Hair", 0.6f, 0.3f, 0.5f}};

Vector3 Mul(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
Vector3 Translation(const Matrix4& m) { return {m.m[3][0], m.m[3][1], m.m[3][2]}; }
void SetTranslation(Matrix4& m, const Vector3& v) {
  m.m[3][0] = v.x;
  m.m[3][1] = v.y;
  m.m[3][2] = v.z;
}
Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}
// A unit vector, or the zero vector as it is.
Vector3 Unit(const Vector3& v) {
  const float l = v.Length();
  return l > 0 ? Vector3{v.x / l, v.y / l, v.z / l} : v;
}
// `p` at distance `length` from `centre`, in its direction.
Vector3 AtDistance(const Vector3& centre, const Vector3& p, float length) {
  Vector3 d;
  d.Sub(p, centre);
  d = Unit(d);
  return {centre.x + d.x * length, centre.y + d.y * length, centre.z + d.z * length};
}
float Distance(const Vector3& a, const Vector3& b) {
  Vector3 d;
  d.Sub(a, b);
  return d.Length();
}

// In frame 100 a last frame of 99 or 100 passes and 98 fails, which makes the effects restart.
bool TransformedLastFrame(const NodoR* r) { return r->LastFrame3D + 1 >= EngineTime.frame; }

} // namespace

// The caller owns the result. The node needs user properties even when `type` is given, since the
// constructors check for them.
NodeFX* NodeFX::Create(Nodo3D* nodo, const char* type) {
  char tmp[32] = "";
  if (!type) {
    CheckText(nodo && nodo->UserProp && nodo->UserProp->GetString("NodeEffect", "Type", tmp, sizeof tmp) == 0,
              "Node->UserProp->GetString( \"NodeEffect\", \"Type\", tmp, sizeof(tmp) )");
    type = tmp;
  }
  CheckText(type && nodo, "Type && Node");
  CEngineLog::Debug2("NodeFX: [%s] in node: %s", type, nodo->Name());
  if (!strcasecmp(type, "Wheel")) return new CNodeFX_Wheel(nodo, CNodeFX_Wheel::kTypeWheel);
  if (!strcasecmp(type, "Roll")) return new CNodeFX_Wheel(nodo, CNodeFX_Wheel::kTypeRoll);
  for (int i = 0; i < 3; ++i)
    if (!strcasecmp(type, kSprings[i].name)) return new CNodeFX_Spring(nodo, i);
  CEngineLog::Error("Unknown Node Effect: %s", type);
  return nullptr;
}

NodeFX* NodeFX::Clone(const NodeFX* effect) {
  CheckText(effect, "NodeFX");
  switch (effect->Kind()) {
  case kWheel: return new CNodeFX_Wheel(*static_cast<const CNodeFX_Wheel*>(effect));
  case kSpring: return new CNodeFX_Spring(*static_cast<const CNodeFX_Spring*>(effect));
  default: CEngineLog::Error("Unknown Node Effect: %d", effect->Kind()); return nullptr;
  }
}

CNodeFX_Wheel::CNodeFX_Wheel(Nodo3D* nodo, int type) {
  CheckText(nodo && nodo->UserProp, "Node && Node->UserProp");
  CheckText(type == kTypeWheel || type == kTypeRoll, "0");
  const bool wheel = type == kTypeWheel;
  const Vector3 one{1, 1, 1}, zero{0, 0, 0};
  CArchINI* p = nodo->UserProp;
  // Radius 0 switches off turning by distance, so by default a Roll only spins at its steady rate,
  // while a Wheel has no steady rate.
  radius = p->ReadFloat("NodeEffect", "Radius", wheel ? 1.0f : 0.0f);
  p->ReadVector(&rotationAxes, "NodeEffect", "Rotation", wheel ? &one : &zero);
  p->ReadVector(&translationAxes, "NodeEffect", "Translation", wheel ? &one : &zero);
  p->ReadVector(&roll, "NodeEffect", "Roll", wheel ? &zero : &one);
  p->ReadVector(&noiseVel, "NodeEffect", "NoiseVel", &zero);
  p->ReadVector(&noiseAmt, "NodeEffect", "NoiseAmt", &zero);
  CEngineLog::Debug2("CNodeFX_Wheel:  Radius: %f", radius);
  CEngineLog::Debug2("  Rotation: %s  Translation: %s", vector_to_text(rotationAxes, 0, 3), vector_to_text(translationAxes, 1, 3));
  CEngineLog::Debug2("  Roll: %s  NoiseVel: %s  NoiseAmt: %s", vector_to_text(roll, 0, 3), vector_to_text(noiseVel, 1, 3),
                     vector_to_text(noiseAmt, 2, 3));
  Reset();
}

CNodeFX_Wheel::CNodeFX_Wheel(const CNodeFX_Wheel& other)
    : NodeFX(other), radius(other.radius), rotationAxes(other.rotationAxes), translationAxes(other.translationAxes),
      roll(other.roll), noiseVel(other.noiseVel), noiseAmt(other.noiseAmt) {
  Reset();
}

void CNodeFX_Wheel::Reset() {
  noiseBase = static_cast<unsigned>(Random15() % kNoiseRange + EngineTime.scaledTimeMs);
}

int CNodeFX_Wheel::Apply(Matrix4& m, Nodo3D* node, NodoR* r) {
  CheckText(r && node && node->padre, "NodeR && Node && Node->padre");
  // A second call in the same frame must not add the roll and the travel again.
  if (r->LastFrame3D == EngineTime.frame) return 0;
  if (!TransformedLastFrame(r)) Reset();
  NodeRot* rot = r->SetNodeRotation(1);
  Vector3 a = rot->A.angles;
  const float step = EngineTime.scaledStep;
  a.Set(a.x + roll.x * step, a.y + roll.y * step, a.z + roll.z * step);
  const float rr = gvNodeFXWheelRadius.value * radius;
  if (rr != 0.0f) {
    Vector3 move, d;
    move.Sub(Translation(m), Translation(r->world));
    Matrix4 toParent;
    // The transpose undoes a pure rotation, which brings the world movement into the parent's
    // axes; it relies on a parent matrix without scale.
    matrix_transpose(toParent, node->padre->world);
    transform_normal(d, move, toParent);
    const Vector3 rolled = Mul(d, translationAxes);
    const Vector3 rest{1 - translationAxes.x, 1 - translationAxes.y, 1 - translationAxes.z};
    Vector3 slid = Mul(d, rest);
    slid.Scale(slid, gvNodeFXWheelSlide.value);
    // With translation axes (0, 0, 1), a move of (3, 0, 4) rolls 4 and slides 3, so s is 7 at
    // slide factor 1 and 4 at factor 0. Divided by a radius of 2, that turns the wheel 3.5 or 2
    // radians.
    float s = rolled.Length() + slid.Length();
    // Lengths carry no direction, so the sign comes from the sum of the rolled components; a sum
    // of 0 counts as backwards.
    if (!(rolled.x + rolled.y + rolled.z > 0)) s = -s;
    const float turn = s / rr;
    a.Set(a.x + rotationAxes.x * turn, a.y + rotationAxes.y * turn, a.z + rotationAxes.z * turn);
  }
  a.Set(wrap_angle_2pi(a.x), wrap_angle_2pi(a.y), wrap_angle_2pi(a.z));
  rot->A.angles = a;
  rot->A.flags = 0x1 | (a.x == 0 && a.y == 0 && a.z == 0 ? 0x2 : 0);
  if (noiseVel.x != 0 || noiseVel.y != 0 || noiseVel.z != 0) {
    // noiseBase lies up to 19999 ms ahead of the reset time, so the unsigned difference can wrap;
    // adding kNoiseRange brings it back above zero. With a random part of 5000, 100 ms after the
    // reset gives 20000 - 5000 + 100 = 15100. The random part also keeps copies from wobbling in
    // step.
    const float t = static_cast<float>(static_cast<unsigned>(EngineTime.scaledTimeMs) - noiseBase + kNoiseRange);
    const Vector3 w{std::sin(t * noiseVel.x * 0.001f) * noiseAmt.x, std::sin(t * noiseVel.y * 0.001f) * noiseAmt.y,
                    std::sin(t * noiseVel.z * 0.001f) * noiseAmt.z};
    Vector3 turned;
    transform_normal(turned, w, m);
    matrix_translate(m, turned);
  }
  return 0;
}

CNodeFX_Spring::CNodeFX_Spring(Nodo3D* nodo, int type) {
  CheckText(nodo && nodo->UserProp, "Node && Node->UserProp");
  CheckText(type >= 0 && type < 3, "0");
  const SpringDefaults& d = kSprings[type];
  damping = nodo->UserProp->ReadFloat("NodeEffect", "Damping", d.damping);
  spring = nodo->UserProp->ReadFloat("NodeEffect", "Spring", d.spring);
  torsion = nodo->UserProp->ReadFloat("NodeEffect", "Torsion", d.torsion);
  CEngineLog::Debug2("CNodeFX_Spring:  Damping: %f  Spring: %f  Torsion: %f", damping, spring, torsion);
}

CNodeFX_Spring::CNodeFX_Spring(const CNodeFX_Spring& other)
    : NodeFX(other), damping(other.damping), spring(other.spring), torsion(other.torsion) {}

int CNodeFX_Spring::Apply(Matrix4& m, Nodo3D* node, NodoR* r) {
  CheckText(r && node, "NodeR && Node");
  const bool debug = gvNodeFXSpringDebug.value != 0;
  const float k1 = debug ? gvNodeFXSpringCoef1.value : damping;
  const float k2 = debug ? gvNodeFXSpringCoef2.value : spring;
  const float kr = debug ? gvNodeFXSpringRot.value : torsion;
  const Vector3 T = Translation(m);
  // With both times at 0 the interval test below can't hold, so a step runs at once and also moves
  // prevPoint to the animated place.
  if (!TransformedLastFrame(r)) {
    PrevMSec = NextMSec = 0;
    nextPoint = T;
  }
  const unsigned now = static_cast<unsigned>(EngineTime.scaledTimeMs);
  // A period of at least 1 ms keeps the steps apart.
  const unsigned period = static_cast<unsigned>(gvNodeFXSpringMSec.value > 0 ? gvNodeFXSpringMSec.value : 1);
  const bool haveParent = node->padre != nullptr;
  const Vector3 Q = haveParent ? Translation(node->padre->world) : T;
  const float length = Distance(T, Q);
  if (!(PrevMSec <= now && now < NextMSec)) {
    // The sign of k1 decides between lagging and overshooting. With T at 10 and nextPoint at 8,
    // 0.7 gives 8.6, short of T, while -0.85 gives 11.7, beyond it.
    Vector3 C = Lerp(T, nextPoint, k1);
    C.AddTo(velocity);
    // Taken before C is pulled back to the parent's distance and while nextPoint is still the old
    // point, so it measures the free movement of this step.
    velocity.Sub(C, nextPoint);
    velocity.Scale(velocity, k2);
    if (haveParent) C = AtDistance(Q, C, length);
    // Keeps the steps on a fixed grid however late the frame is: with NextMSec 100, period 50 and
    // now 260, e is 10 and the new interval runs from 250 to 300. A long gap still makes just one
    // step.
    const unsigned e = (now - NextMSec) % period;
    prevPoint = nextPoint;
    nextPoint = C;
    PrevMSec = now - e;
    NextMSec = PrevMSec + period;
  }
  const float f = static_cast<float>(now - PrevMSec) / static_cast<float>(NextMSec - PrevMSec);
  const Vector3 X = Lerp(prevPoint, nextPoint, f);
  if (haveParent) {
    // A straight blend between two points on a sphere cuts inside it, so the distance to the
    // parent is restored.
    const Vector3 X2 = AtDistance(Q, X, length);
    const Vector3 P = Lerp(Q, T, gvNodeFXSpringMidP.value);
    Vector3 u, v;
    u.Sub(T, P);
    v.Sub(X2, P);
    u = Unit(u);
    v = Unit(v);
    float c = Vector3::Dot(u, v);
    // Below about 0.8 degrees the turn is skipped, because the cross product of nearly parallel
    // directions gives no dependable axis.
    if (c < 0.9999f) {
      Vector3 axis;
      axis.Cross(u, v);
      axis = Unit(axis);
      c = c < -1 ? -1 : c > 1 ? 1 : c;
      Quaternion q;
      quat_from_axis_angle(q, axis, -(std::acos(c) * kr));
      Matrix4 turn;
      quat_to_matrix_conj(turn, q);
      // Multiplying on the right turns the node about the world origin and swings its translation
      // too; SetTranslation below then puts the position right.
      matrix_multiply(m, m, turn);
    }
    SetTranslation(m, X2);
  }
  if (gvNodeFXSpringRotX.value != 0.0f) {
    Matrix4 rx;
    matrix_rotation_x(rx, gvNodeFXSpringRotX.value * kPi / 180.0f);
    // Multiplying on the left turns the node about its own x axis and leaves its position alone.
    // This applies whether or not the debug override is on.
    matrix_multiply(m, rx, m);
  }
  return 0;
}
