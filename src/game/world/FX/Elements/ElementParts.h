#pragma once
#include "game/engine3d/OlvexEngParticles.h"
#include "game/global/Maths3D.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/world/FX/Frame/FXBase.h"
#include "game/world/FX/Frame/FXShared.h"
#include "game/world/MapElement.h"

class CArchINI;

// What the effect kinds of map elements share: the checked reading of a
// model node's user section, the parsing of element dummy names, the base
// that binds particle systems to nodes of the element's model, and the
// current player's eye.

// One user section of a model node, read key by key. A value that is no
// number (or not a finite one) gives the default and is logged with where it
// was read.
class ElementSection {
public:
  ElementSection(CArchINI* props, const char* section, const char* where);
  ElementSection(const CEngModel& model, int node, const char* section);

  float Float(const char* key, float def) const;
  int Int(const char* key, int def) const;
  // "r g b a", each 0..255, as the word a << 24 | r << 16 | g << 8 | b.
  unsigned Color(const char* key, unsigned def) const;
  Vector3 Vec(const char* key, const Vector3& def) const;

private:
  // The text of the key, or null when the section has none.
  const char* Text(const char* key, char* buffer, int size) const;
  void Refuse(const char* key, const char* text) const;

  CArchINI* props_;
  const char* section_;
  char where_[96];
};
// A buoy's text after "DM_Element_" ("OrbitBoya1_27": kind 1, column 2,
// number 7). False when it has no underscore followed by two characters.
bool ParseBuoyName(const char* text, int* kind, int* column, int* number);
// The controller index of "DM_Element_MentalController_<n>" (decimal, all of
// the rest); false when the rest is no number.
bool ParseControllerIndex(const char* dummy, int* index);

// The eye of the current player as the world keeps it. Inline: an unseen
// element asks it every frame.
inline Vector3 ElementEye() {
  return g_World ? g_World->GetPlayerCamPos(g_World->GetSplitScreenPlayer()) : Vector3{0, 0, 0};
}
// Plays a sound once at a point with a gain: with the sound's own
// attenuation, or with the range given.
void PlayElementSound(const char* name, const Vector3& at, float gain);
void PlayElementSound(const char* name, const Vector3& at, float gain, float attIni, float attEnd);

// An element whose effect needs nodes and particle systems of its model.
// When one is missing, Init logs it and the element stays a plain animated
// model (Ready() false): the level goes on.
class FXElement : public MapElement {
public:
  using MapElement::MapElement;
  bool Ready() const { return ready_; }

protected:
  // The node's index, or -1 after logging the refusal.
  int NeedNode(const char* node);
  // Binds the handle to the node's particle system holding at least
  // `slots` particles and, with an atlas, the sprites below `sprites`;
  // false after logging. Writes within those bounds need no further checks.
  bool NeedSystem(CEngParticles& handle, const char* node, int slots = 0, int sprites = 0);
  // The model must be loaded and hold "DC_Root"; false after logging.
  bool NeedRoot();
  // Whether the element was seen this frame within `maxDist` of the eye;
  // if so, `pos` gets its position and `distSq` its squared distance to the
  // eye (unseen elements skip that work).
  bool SeenWithin(float maxDist, Vector3& pos, float& distSq) const {
    return seen_ && EyeWithin(maxDist, pos, distSq);
  }
  void Refuse(const char* reason);

  int rootNode_ = -1;
  bool ready_ = false;

private:
  bool EyeWithin(float maxDist, Vector3& pos, float& distSq) const;
};

// Vector shorthands and random values of the element effects, drawn in the
// order the callers make them.
namespace element_fx {

inline float F() { return RandomFraction(); }
inline float Between(float p, float q) { return p + RandomFraction() * (q - p); }
inline Vector3 Dir() {
  Vector3 d;
  return RandomDirection(d);
}
inline Vector3 Sum(const Vector3& a, const Vector3& b) { return Vector3{a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector3 Diff(const Vector3& a, const Vector3& b) { return Vector3{a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector3 Scaled(const Vector3& v, float k) { return Vector3{v.x * k, v.y * k, v.z * k}; }
// a + d k.
inline Vector3 Plus(const Vector3& a, const Vector3& d, float k) { return Vector3{a.x + d.x * k, a.y + d.y * k, a.z + d.z * k}; }
inline Vector3 Lerp(const Vector3& a, const Vector3& b, float k) { return Plus(a, Diff(b, a), k); }
inline Vector3 Turned(const Vector3& v, const Vector3& angles) {
  Vector3 out;
  rotate_euler(out, v, angles);
  return out;
}
inline Vector3 Translation(const Matrix4& m) { return Vector3{m.m[3][0], m.m[3][1], m.m[3][2]}; }
// Position, velocity and acceleration of the next particles, minimum and
// maximum alike.
inline void Place(CEngParticles& p, const Vector3& pos, const Vector3& vel, const Vector3& acc) {
  p.InitPosMin = p.InitPosMax = pos;
  p.InitVelMin = p.InitVelMax = vel;
  p.InitAccMin = p.InitAccMax = acc;
}
// The identity frame, for particles emitted at world positions.
const Matrix4& WorldFrame();

} // namespace element_fx
